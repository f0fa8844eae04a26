// The result line's texts: the HTML decision, the problem list in the map's
// order with line links, and the escaping of what comes from outside.

#include <gtest/gtest.h>

#include <string>

#include "checker/yrcheckerresult.h"

namespace {

TEST(CheckerResult, HtmlOnlyWhenTheLowerCaseMarkerEndsWithinTheFirst2000Bytes) {
  struct Case {
    std::string text;
    bool html;
  };
  const Case cases[] = {
      {"<html><body>x</body></html>", true},
      {std::string(1995, ' ') + "<html>", true},
      {std::string(1996, ' ') + "<html>", false},
      {"<HTML><BODY>x</BODY></HTML>", false},
      {"p { color: red; }", false},
      {"", false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.text.substr(0, 40) + " of size " + std::to_string(test.text.size()));
    EXPECT_EQ(is_html_document(test.text), test.html);
  }
}

TEST(CheckerResult, ProblemsAreListedInKeyOrderWithLinksToTheirLines) {
  const std::string text = problems_found_text(
      "a.css", {{"around line 9", "bad value"}, {"around line 10", "unknown"}},
      "<li>warning</li>\n");
  EXPECT_EQ(text,
            "&iexcl; document has comments or errors !, (a.css) <ul>\n"
            "<li><a href=\"#aroundline10\">around line 10</a>:  unknown</li>\n"
            "<li><a href=\"#aroundline9\">around line 9</a>:  bad value</li>\n"
            "<li>warning</li>\n</ul>\n");
}

TEST(CheckerResult, KeysWithoutAnyNonDigitGetNoLink) {
  EXPECT_EQ(problems_found_text("", {{"12", "m"}, {"", "e"}}, ""),
            "&iexcl; document has comments or errors !, () <ul>\n<li>:  e</li>\n"
            "<li>12:  m</li>\n</ul>\n");
}

TEST(CheckerResult, AddressesKeysAndMessagesAreShownAsText) {
  const std::string hostile = "<script>alert(1)</script>\"'";
  const std::string escaped = "&lt;script&gt;alert(1)&lt;/script&gt;&quot;&#39;";
  EXPECT_EQ(no_problems_text(hostile), "no errors found. (" + escaped + ") ");
  EXPECT_EQ(parse_failure_text(hostile),
            "&iexcl; document has comments or errors ! (" + escaped + ") ");
  const std::string list = problems_found_text(hostile, {{hostile + " 3", hostile}}, "");
  EXPECT_EQ(list.find("<script"), std::string::npos);
  EXPECT_NE(list.find("<a href=\"#aroundline3\">" + escaped + " 3</a>:  " + escaped),
            std::string::npos);
}

}  // namespace
