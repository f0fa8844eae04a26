// Where the checker puts a document's lines, problems and failure marker, as
// it shows them after an upload: the same lines whether the document ends its
// lines with LF, CR LF or CR, and a failure marked at the line of the element
// that could not be built, inside it when the element does not start it; a
// document on one line listed in pieces that a browser lays out one by one.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "checker/support/checker_exchange.h"
#include "checker/support/checker_visit.h"
#include "checker/support/listed_text.h"
#include "framework/support/text_search.h"
#include "net/support/fakehttpserver.h"
#include "parser/yrreoutput.h"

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

/// The listing of a failure display as a reader sees it, without the failure
/// message above it and the two marker links inside it.
std::string listed_around_marker(std::string area) {
  const size_t message = area.find("<a href=\"#here");
  if (message == std::string::npos) return "";
  area.erase(message, area.find("<hr/>", message) + 5 - message);
  const size_t marker = area.find("<a class=\"errorcomment\"");
  const size_t backLinkEnd = area.find("</a>", area.find("errorcommentblue")) + 4;
  return listed_text(area.erase(marker, backLinkEnd - marker));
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
    const std::string listing = without_upload_number(checker.Printed("cifrmdsply"));
    EXPECT_TRUE(has(resultLine, "<li><a href=\"#aroundline6\">around line 6</a>:  ")) << resultLine;
    EXPECT_TRUE(has(listing, "name=\"aroundline6\">006</a>")) << listing;
    EXPECT_TRUE(has(listing, ">008&nbsp;|&nbsp;")) << listing;
    EXPECT_FALSE(has(listing, ">009&nbsp;|&nbsp;")) << listing;

    for (const LineEnd& lineEnd : kLineEnds) {
      SCOPED_TRACE(lineEnd.name);
      const std::string text = with_line_ends(document.text, lineEnd.bytes);
      checker.Upload(document.name, text);
      EXPECT_EQ(checker.Printed("ctildrslt"), resultLine);
      const std::string shown = without_upload_number(checker.Printed("cifrmdsply"));
      EXPECT_EQ(read_line_ends(shown), listing);
      // The listing keeps the document's bytes: its CRs are moved out of the
      // spans, never dropped.
      EXPECT_EQ(std::count(shown.begin(), shown.end(), '\r'),
                std::count(text.begin(), text.end(), '\r'));
    }
  }
}

// Guards: the failure of an element's build split the listing at byte 0, the
// doctype shown as the error; a bare attribute given twice failed as "an
// unknown exception was caught.".
TEST(CheckedLines, AnElementThatCannotBeBuiltIsMarkedAtItsStartTag) {
  CheckerExchange checker;
  const std::string head =
      "<!DOCTYPE html>\n<html>\n<head><title>t</title></head>\n<body>\n<p>one</p>\n";
  const struct {
    std::string element;
    std::string message;
  } cases[] = {
      {"<p style=\"color\">two</p>", "style syntax wrong at: &gt;color&lt; "},
      {"<input type=\"checkbox\" checked checked>", "attribute checked given twice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    for (const LineEnd& lineEnd : kLineEnds) {
      SCOPED_TRACE(lineEnd.name);
      const std::string text =
          with_line_ends(head + c.element + "\n</body></html>\n", lineEnd.bytes);
      checker.Upload("failed.html", text);
      const std::string place = std::to_string(with_line_ends(head, lineEnd.bytes).size());
      const std::string shown = checker.Printed("cifrmdsply");
      EXPECT_TRUE(has(checker.Printed("ctildrslt"), "&iexcl; document has comments or errors ! ("));
      EXPECT_TRUE(has(shown, "<a href=\"#here" + place + "\">" + c.message + "</a>")) << shown;
      // Lines 1 to 5 whole, the marker, then line 6 from the element's start tag on.
      const size_t marker = shown.find("id=\"here" + place + "\"");
      ASSERT_NE(marker, std::string::npos) << shown;
      const std::string before = read_line_ends(shown.substr(0, marker));
      EXPECT_TRUE(has(before, "005&nbsp;|&nbsp;</span>"
                              "<span class=\"frimoBW\" >&lt;p&gt;one&lt;/p&gt;</span>\n"))
          << before;
      EXPECT_FALSE(has(before, "006&nbsp;")) << before;
      const std::string after = shown.substr(shown.find("errorcommentblue", marker));
      EXPECT_TRUE(has(after, "</a><span class=\"frimolinenbr\" >006&nbsp;|&nbsp;</span>"
                             "<span class=\"frimoERROR\" >&lt;" + c.element.substr(1, 4)))
          << after;
      EXPECT_TRUE(has(after, ">007&nbsp;|&nbsp;</span><span class=\"frimoBW\" >&lt;/body&gt;"))
          << after;
    }
  }
}

// Guards: after a marker inside a line, the rest of that line was listed as a
// line of its own, and every later line one higher than in the document.
TEST(CheckedLines, AFailureInsideALineLeavesEveryLineItsNumber) {
  CheckerExchange checker;
  const char* const thirdLines[] = {
      "<p>a</p> <p style=\"color\">x</p>",
      "<p>a</p> <input type=\"checkbox\" checked checked>",
      "<p>a</p><style>a { color: red </style>",
  };
  for (const char* third : thirdLines) {
    SCOPED_TRACE(third);
    const std::string document =
        std::string("<html>\n<body>\n") + third + "\n<p>b</p>\n</body>\n</html>\n";
    for (const LineEnd& lineEnd : kLineEnds) {
      SCOPED_TRACE(lineEnd.name);
      checker.Upload("failed.html", with_line_ends(document, lineEnd.bytes));
      const std::string shown = read_line_ends(checker.Printed("cifrmdsply"));
      const size_t marker = shown.find("<a class=\"errorcomment\"");
      ASSERT_NE(marker, std::string::npos) << shown;
      // The marker stands inside line 3, after its first paragraph.
      const size_t lineThree = shown.rfind(">003&nbsp;|&nbsp;</span>", marker);
      ASSERT_NE(lineThree, std::string::npos) << shown;
      EXPECT_TRUE(has(shown.substr(lineThree, marker - lineThree), "&lt;p&gt;a&lt;/p&gt;"));
      EXPECT_EQ(shown.find('\n', lineThree), shown.find('\n', marker)) << shown;
      EXPECT_TRUE(has(shown, ">004&nbsp;|&nbsp;</span><span class=\"frimoBW\" >&lt;p&gt;b"))
          << shown;
      EXPECT_TRUE(has(shown, ">006&nbsp;|&nbsp;</span><span class=\"frimoBW\" >&lt;/html&gt;"))
          << shown;
      EXPECT_FALSE(has(shown, "007&nbsp;")) << shown;
      EXPECT_EQ(listed_around_marker(shown), document);
    }
  }
}

/// About a megabyte on one line, as minified: `unit(n)` for n = 0, 1, ...
/// between `head` and `tail`, with `problem` halfway.
template <typename Unit>
std::string one_line(const std::string& head, Unit unit, const std::string& problem,
                     const std::string& tail) {
  std::string text = head;
  for (size_t n = 0; text.size() < 1000000; ++n) {
    text += unit(n);
    if (n == 30000) text += problem;
  }
  return text + tail;
}

/// What each block of a listing holds: lines, or a piece of one line.
std::vector<std::string> listing_blocks(const std::string& area) {
  const std::string open = "<span style=\"display:block;";
  std::vector<std::string> blocks;
  for (size_t at = area.find(open); at != std::string::npos;) {
    const size_t begin = area.find("\">", at) + 2;
    const size_t next = area.find(open, begin);
    const size_t blockEnd = next == std::string::npos ? area.find("</pre>") : next;
    const size_t end = area.rfind("</span>", blockEnd);
    blocks.push_back(area.substr(begin, end - begin));
    at = next;
  }
  return blocks;
}

// Guards: the one line of a minified document was one block of some 360,000
// spans, which a browser laid out all at once: minutes for a megabyte.
TEST(CheckedLines, ADocumentOnOneLineIsListedInPiecesOfBoundedSpans) {
  const struct {
    const char* name;
    std::string text;
  } documents[] = {
      {"sheet.css",
       one_line("", [](size_t n) { return "p.c" + std::to_string(n) + "{color:red}"; },
                "b{colr:red}", "")},
      {"page.html",
       one_line("<!DOCTYPE html><html><head><title>t</title></head><body>",
                [](size_t n) { return "<p class=\"c" + std::to_string(n) + "\">x&amp;y</p>"; },
                "<p style=\"colr:red\">z</p>", "</body></html>")},
  };
  for (const auto& document : documents) {
    SCOPED_TRACE(document.name);
    FakeHttpServer server({ClosingAnswer({"HTTP/1.1 200 OK\r\nContent-Length: " +
                                          std::to_string(document.text.size()) + "\r\n\r\n" +
                                          document.text})});
    for (const bool byAddress : {false, true}) {
      SCOPED_TRACE(byAddress ? "by address" : "by upload");
      CheckerExchange checker;
      if (byAddress) {
        const std::string typed = server.Url(std::string("/") + document.name).substr(7);
        checker.Post("/kolvey-http", {{"frimocommand", "loadurl"}, {"urltext", typed}});
      } else {
        checker.Upload(document.name, document.text);
      }
      const std::string area = checker.Printed("cifrmdsply");
      const std::vector<std::string> blocks = listing_blocks(area);
      EXPECT_GT(blocks.size(), 1u);
      for (const std::string& block : blocks) {
        const size_t spans = count_of(block, "<span class=\"") - count_of(block, "frimolinenbr");
        EXPECT_LE(spans, kMaxSpansPerLinePiece);
      }
      // One number, on the first piece, which the problem's link lands on.
      EXPECT_EQ(count_of(area, "&nbsp;|&nbsp;"), 1u);
      ASSERT_FALSE(blocks.empty());
      EXPECT_TRUE(has(blocks.front(), "<a href=\"#\" name=\"aroundline1\">001</a>&nbsp;|&nbsp;"))
          << blocks.front().substr(0, 200);
      EXPECT_TRUE(has(checker.Printed("ctildrslt"), "<a href=\"#aroundline1\">around line 1</a>"));
      EXPECT_EQ(listed_text(area), document.text);
    }
  }
}

}  // namespace
