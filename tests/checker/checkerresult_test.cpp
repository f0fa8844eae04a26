// The result line's texts: the HTML decision, the problem list in the map's
// order with line links, and the escaping of what comes from outside.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "checker/yrcheckerresult.h"

namespace {

// The two padded cases differ by one byte and pin the limit: a marker starting at offset 1995 is
// found, and one starting at 1996 is not. The upper-case page shows the match is case-sensitive.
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
    // The padded texts are about 2000 bytes long, so the trace names a case by its first 40
    // characters and its size.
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

// The empty key sorts first and, like the all-digit key, is printed without a link. An empty name
// still gives "()".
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
  // The anchor is "aroundline" plus the key's number, so the hostile text before " 3" never
  // reaches the href, while the shown key and message are escaped.
  const std::string list = problems_found_text(hostile, {{hostile + " 3", hostile}}, "");
  EXPECT_EQ(list.find("<script"), std::string::npos);
  EXPECT_NE(list.find("<a href=\"#aroundline3\">" + escaped + " 3</a>:  " + escaped),
            std::string::npos);
}

TEST(CheckerResult, ALongListIsCutIntoListsOfWholeItemsInOrder) {
  // 250 problems and 200 warnings, one of which quotes an item end tag.
  std::map<std::string, std::string> problems;
  // Keys 1000 to 1249 all have four digits, so text order equals numeric order.
  for (int line = 1000; line < 1250; ++line) problems["around line " + std::to_string(line)] = "p";
  std::string warnings;
  for (int n = 0; n < 200; ++n) {
    // Warning 7 carries an extra "</li>" followed by "x", so a cut at the first end tag would
    // split that item.
    warnings += "<li>w" + std::to_string(n) + (n == 7 ? "</li>x" : "") + "\n</li>";
  }
  std::string items;
  for (const auto& [key, message] : problems) items += problem_item(key, message);
  items += warnings;
  // Returns the offset just past the count-th item: past its "</li>", past a second one when an
  // "x" shows the first was quoted, and past a following newline, which only problem items have.
  const auto cut_after = [&items](int count) {
    size_t end = 0;
    for (int item = 0; item < count; ++item) {
      end = items.find("</li>", end) + 5;
      if (items.compare(end, 1, "x") == 0) end = items.find("</li>", end) + 5;
      if (items.compare(end, 1, "\n") == 0) ++end;
    }
    return end;
  };
  // The 450 items fall into runs of 200, 200 and 50. The first run holds problems only, and the
  // second holds 50 problems and 150 warnings. Each run's lh size is its item count, and margins
  // vanish where runs meet.
  const size_t first = cut_after(200);
  const size_t second = cut_after(400);
  const auto run = [](const std::string& style, const std::string& runItems) {
    return "<ul style=\"content-visibility:auto;contain-intrinsic-block-size:auto " + style +
           "\">\n" + runItems + "</ul>\n";
  };
  EXPECT_EQ(problems_found_text("a", problems, warnings),
            "&iexcl; document has comments or errors !, (a) " +
                run("200lh;margin-bottom:0;", items.substr(0, first)) +
                run("200lh;margin-top:0;margin-bottom:0;", items.substr(first, second - first)) +
                run("50lh;margin-top:0;", items.substr(second)));
  // Up to one run's worth of items stays one plain list.
  problems.clear();
  // Exactly 200 warnings fill one run, so no style attribute is added.
  EXPECT_EQ(problems_found_text("a", problems, warnings),
            "&iexcl; document has comments or errors !, (a) <ul>\n" + warnings + "</ul>\n");
}

}  // namespace
