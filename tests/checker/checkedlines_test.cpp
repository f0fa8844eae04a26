// Where the checker puts a document's lines and problems, as it shows them
// after an upload: the same lines whether the document ends its lines with
// LF, CR LF or CR.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "checker/support/checker_exchange.h"

namespace {

const char kPage[] =
    "<!DOCTYPE html>\n"
    "<html>\n"
    "<head><title>t</title></head>\n"
    "<body>\n"
    "<p>one</p>\n"
    "<p style=\"colr:red\">two</p>\n"
    "<p><b>three</i></p>\n"
    "</body></html>\n";
const char kStyleSheet[] =
    "a {\n"
    "  color: red;\n"
    "}\n"
    "\n"
    "b {\n"
    "  colr: red;\n"
    "}\n"
    "/* end */\n";

struct LineEnd {
  const char* name;
  const char* bytes;
};
const LineEnd kLineEnds[] = {{"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}};

/// The text with each of its line feeds replaced by `lineEnd`.
std::string with_line_ends(const std::string& text, const std::string& lineEnd) {
  std::string converted;
  for (const char byte : text) {
    if (byte == '\n') {
      converted += lineEnd;
    } else {
      converted += byte;
    }
  }
  return converted;
}

/// HTML as a browser reads its line ends: CR LF and a lone CR are each one LF.
std::string read_line_ends(const std::string& html) {
  std::string read;
  for (size_t at = 0; at < html.size(); ++at) {
    if (html[at] != '\r') {
      read += html[at];
    } else if (at + 1 == html.size() || html[at + 1] != '\n') {
      read += '\n';
    }
  }
  return read;
}

bool has(const std::string& text, const std::string& piece) {
  return text.find(piece) != std::string::npos;
}

// Guards: a CR LF document was listed double-spaced (its CR inside a span,
// a line break of its own to a browser), and a CR-only one was one long line
// 001 with every problem "around line 1".
TEST(CheckedLines, EveryLineEndFormIsListedAndCheckedAsLineFeeds) {
  CheckerExchange checker;
  const struct {
    const char* name;
    const char* text;
  } documents[] = {{"page.html", kPage}, {"sheet.css", kStyleSheet}};
  for (const auto& document : documents) {
    SCOPED_TRACE(document.name);
    checker.Upload(document.name, document.text);
    const std::string resultLine = checker.Printed("ctildrslt");
    const std::string listing = checker.Printed("cifrmdsply");
    EXPECT_TRUE(has(resultLine, "<li><a href=\"#aroundline6\">around line 6</a>:  ")) << resultLine;
    EXPECT_TRUE(has(listing, "name=\"aroundline6\">006</a>")) << listing;
    EXPECT_TRUE(has(listing, ">008&nbsp;|&nbsp;")) << listing;
    EXPECT_FALSE(has(listing, ">009&nbsp;|&nbsp;")) << listing;

    for (const LineEnd& lineEnd : kLineEnds) {
      SCOPED_TRACE(lineEnd.name);
      const std::string text = with_line_ends(document.text, lineEnd.bytes);
      checker.Upload(document.name, text);
      EXPECT_EQ(checker.Printed("ctildrslt"), resultLine);
      const std::string shown = checker.Printed("cifrmdsply");
      EXPECT_EQ(read_line_ends(shown), listing);
      // The listing keeps the document's bytes: its CRs are moved out of the
      // spans, never dropped.
      EXPECT_EQ(std::count(shown.begin(), shown.end(), '\r'),
                std::count(text.begin(), text.end(), '\r'));
    }
  }
}

}  // namespace
