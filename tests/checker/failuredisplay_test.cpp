// The display of a failed parse: the text split at the failure position,
// each line under its own number across the marker, the first piece after
// it marked.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "checker/yrfailuredisplay.h"
#include "model/yrhtmlelements.h"

namespace {

std::string display(const std::string& content, uint32_t position,
                    const std::string& log = "GET / <x>") {
  YRHTML_pre2 block;
  append_parse_failure(block, log, content, "bad <thing>", position);
  std::ostringstream printed;
  block.Print(printed);
  return printed.str();
}

/// Where `piece` starts, failing the test when it is missing.
size_t at(const std::string& text, const std::string& piece) {
  const size_t found = text.find(piece);
  EXPECT_NE(found, std::string::npos) << "missing: " << piece << "\nin: " << text;
  return found;
}

// Guards: the rest of a cut line was numbered as a line of its own, and every
// later line one higher than in the document.
TEST(FailureDisplay, AFailureInsideLineFiveGoesOnWithItAfterTheMarker) {
  const std::string content = "l1\nl2\nl3\nl4\nfirst half|second half\nl6\n";
  const uint32_t position = static_cast<uint32_t>(content.find('|'));
  const std::string shown = display(content, position);

  const size_t log = at(shown, "GET / &lt;x&gt;<hr/>");
  const size_t link = at(shown, "<a href=\"#here" + std::to_string(position) +
                                    "\">bad &lt;thing&gt;</a><hr/>");
  const size_t line5 = at(shown, "first half");
  const size_t mark = at(shown, "id=\"here" + std::to_string(position) + "\"");
  const size_t back = at(shown, "&lt;!--back to top--&gt;");
  EXPECT_LT(log, link);
  EXPECT_LT(link, line5);
  EXPECT_LT(line5, mark);
  EXPECT_LT(mark, back);
  EXPECT_NE(shown.rfind("005", line5), std::string::npos);
  // The rest of line 5 follows the marker without a number; line 6 is 006.
  const std::string after = shown.substr(shown.find("</a>", back) + 4);
  EXPECT_EQ(after.rfind("<span class=\"frimoERROR\" >|second half</span>\n"
                        "<span class=\"frimolinenbr\" >006&nbsp;|&nbsp;</span>"
                        "<span class=\"frimoBW\" >l6</span>\n",
                        0),
            0u)
      << after;
  EXPECT_EQ(after.find("007"), std::string::npos);
}

// A position between the CR and the LF of a CR LF is inside its line too.
TEST(FailureDisplay, APositionInsideACarriageReturnLineFeedKeepsTheNumbers) {
  const std::string shown = display("l1\r\nl2\r\nl3\r\n", 3);
  const std::string after = shown.substr(at(shown, "errorcommentblue"));
  EXPECT_EQ(shown.substr(0, at(shown, "errorcomment")).find("002"), std::string::npos);
  EXPECT_LT(at(after, "frimoERROR"),
            at(after, "002&nbsp;|&nbsp;</span><span class=\"frimoBW\" >l2"));
  EXPECT_EQ(after.find("004"), std::string::npos);
}

TEST(FailureDisplay, AFailureAtTheStartShowsEverythingAfterTheMarker) {
  const std::string shown = display("a { color: red }\nb {", 0, "");
  const std::string after = shown.substr(at(shown, "errorcommentblue"));
  EXPECT_EQ(shown.substr(0, at(shown, "errorcomment")).find("001"), std::string::npos);
  EXPECT_LT(at(after, "001"), at(after, "frimoERROR"));
  EXPECT_LT(at(after, "frimoERROR"), at(after, "a { color: red }"));
  EXPECT_NE(after.find("002"), std::string::npos);
}

TEST(FailureDisplay, APositionBeyondTheTextLeavesTheSecondPartEmpty) {
  const std::string shown = display("x\ny", 99);
  EXPECT_NE(shown.find("002"), std::string::npos);
  EXPECT_EQ(shown.find("frimoERROR"), std::string::npos);
}

TEST(FailureDisplay, DocumentTextIsShownAsText) {
  const std::string shown = display("<script>alert(1)</script> &amp;", 3);
  EXPECT_EQ(shown.find("<script"), std::string::npos);
  EXPECT_NE(shown.find("&amp;amp;"), std::string::npos);
}

}  // namespace
