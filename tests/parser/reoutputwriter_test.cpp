// The re-output writer on its own: spans cut into numbered lines, the line
// prefixes, anchors of error lines and of lines the warnings link to.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "parser/support/reoutput.h"
#include "parser/yrparsemessages.h"
#include "parser/yrreoutput.h"

namespace {

/// Lines as WriteLineBlocks puts `count` of them in one block.
std::string line_block(size_t count, const std::string& lines) {
  return "<span style=\"display:block;content-visibility:auto;contain-intrinsic-block-size:auto " +
         std::to_string(count) + "lh;width:max-content;min-width:100%;\">" + lines + "</span>";
}

struct Writer {
  explicit Writer(int lineNumber = 0) : writer(&code, &list, lineNumber) {}
  void Span(const std::string& cls, const std::string& text, const std::string& title = "") {
    std::string noOneShot;
    writer.WriteSpan(cls, text, 1, title, noOneShot);
  }
  std::string Finish() {
    writer.EndLine();
    writer.WriteLines();
    // The form for a browser appends the same bytes in blocks of lines.
    std::string asText = "before";
    writer.WriteLineBlocks(asText);
    if (writer.lines.size() <= 200) {
      EXPECT_EQ(asText, "before" + line_block(writer.lines.size(), code.str()));
    }
    return code.str();
  }
  std::ostringstream code;
  std::ostringstream list;
  YRDTDReOutput writer;
};

TEST(ReOutputWriter, CutsSpansIntoNumberedLines) {
  struct Case {
    const char* text;
    int firstLine;
    std::string expected;
  } cases[] = {
      {"ab\ncd", 0,
       plain_prefix("001") + span("frimoT", "ab") + "\n" + plain_prefix("002") +
           span("frimoT", "cd")},
      // A text ending in a newline leaves no empty last line.
      {"ab\n", 0, plain_prefix("001") + span("frimoT", "ab") + "\n"},
      // A newline right after another gives a line of one empty span.
      {"a\n\nb", 0,
       plain_prefix("001") + span("frimoT", "a") + "\n" + plain_prefix("002") +
           span("frimoT", "") + "\n" + plain_prefix("003") + span("frimoT", "b")},
      {"x", 40, plain_prefix("041") + span("frimoT", "x")},
      {"x\ny", 999, plain_prefix("1000") + span("frimoT", "x") + "\n" + plain_prefix("1001") +
                        span("frimoT", "y")},
      // Nothing written: one record without a number.
      {"", 0, plain_prefix("")},
      // A CR LF and a CR alone end a line each, written after the span as
      // they stand: a browser reads either as one line break.
      {"ab\r\ncd\r\n", 0,
       plain_prefix("001") + span("frimoT", "ab") + "\r\n" + plain_prefix("002") +
           span("frimoT", "cd") + "\r\n"},
      {"a\rb\r\r\nc\n\rd", 0,
       plain_prefix("001") + span("frimoT", "a") + "\r" + plain_prefix("002") +
           span("frimoT", "b") + "\r" + plain_prefix("003") + span("frimoT", "") + "\r\n" +
           plain_prefix("004") + span("frimoT", "c") + "\n" + plain_prefix("005") +
           span("frimoT", "") + "\r" + plain_prefix("006") + span("frimoT", "d")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Writer out(c.firstLine);
    out.Span("frimoT", c.text);
    EXPECT_EQ(out.Finish(), c.expected);
  }
}

TEST(ReOutputWriter, ACrLfSplitBetweenTwoSpansEndsOneLine) {
  Writer out;
  out.Span("frimoT", "a\r");
  out.Span("frimoS", "\nb\r");
  out.Span("frimoT", "c");
  EXPECT_EQ(out.Finish(), plain_prefix("001") + span("frimoT", "a") + "\r\n" +
                              plain_prefix("002") + span("frimoS", "b") + "\r" +
                              plain_prefix("003") + span("frimoT", "c"));
}

TEST(ReOutputWriter, RecordsHoldEachLinesSpansAndNumber) {
  Writer out(98);
  out.Span("frimoT", "a\nb");
  out.writer.EndLine();
  // Nothing begun since the last line ended: a record without a number.
  out.writer.EndLine();
  struct Expected {
    std::string html;
    std::string number;
  } expected[] = {{span("frimoT", "a") + "\n", "099"}, {span("frimoT", "b"), "100"}, {"", ""}};
  ASSERT_EQ(out.writer.lines.size(), 3u);
  for (size_t n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(out.writer.lines[n].html, expected[n].html);
    EXPECT_EQ(out.writer.lines[n].NumberText(), expected[n].number);
  }
}

TEST(ReOutputWriter, LineNumberCountsLinesBegun) {
  Writer out(5);
  out.Span("frimoT", "a\nb\n");
  EXPECT_TRUE(out.writer.started);
  EXPECT_EQ(out.writer.lineNumber, 7);
  out.Span("frimoT", "c");
  EXPECT_EQ(out.writer.lineNumber, 8);
}

TEST(ReOutputWriter, ErrorSpanAnchorsTheLineItBeginsOn) {
  Writer out;
  out.Span("frimoT", "ok\n");
  out.Span("frimoERROR", "bad\nstill", "a <b> \"quoted\" message");
  out.Span("frimoT", "\nfine");
  const std::string title = "a &lt;b&gt; &quot;quoted&quot; message";
  EXPECT_EQ(out.Finish(), plain_prefix("001") + span("frimoT", "ok") + "\n" +
                              anchored_prefix("002") + span("frimoERROR", "bad", title) + "\n" +
                              plain_prefix("003") + span("frimoERROR", "still", title) +
                              span("frimoT", "") + "\n" + plain_prefix("004") +
                              span("frimoT", "fine"));
}

TEST(ReOutputWriter, AnchorNamesKeepZerosInsideTheNumber) {
  // The anchor name drops only the padding zeros of the shown number.
  for (const int line : {1, 10, 100, 1005, 20000}) {
    SCOPED_TRACE(line);
    Writer out(line - 1);
    out.Span("frimoT", "x", "bad");
    const std::string shown = std::string(line < 10 ? "00" : line < 100 ? "0" : "") +
                              std::to_string(line);
    EXPECT_EQ(out.Finish(), anchored_prefix(shown) + span("frimoT", "x", "bad"));
  }
}

TEST(ReOutputWriter, EachSpanCarriesItsOwnTitle) {
  Writer out;
  for (const char* title : {"a<b", "a<b", "c&d", "", "a<b"}) out.Span("frimoT", "x", title);
  EXPECT_EQ(out.Finish(), anchored_prefix("001") + span("frimoT", "x", "a&lt;b") +
                              span("frimoT", "x", "a&lt;b") + span("frimoT", "x", "c&amp;d") +
                              span("frimoT", "x") + span("frimoT", "x", "a&lt;b"));
}

TEST(ReOutputWriter, DocumentSpansAreEscapedAsTheyAreWritten) {
  // Long lines are escaped in slices (256 bytes, then 4 KiB each): escaped
  // bytes and line feeds on both sides of every slice edge, and a text that
  // ends at one.
  std::string longLines;
  for (const size_t edge : {256, 256 + 4096, 256 + 2 * 4096}) {
    for (size_t length = edge - 2; length <= edge + 2; ++length) {
      longLines += std::string(length, 'x') + "&<\n";
    }
  }
  longLines += std::string(256 + 4096, 'y');
  for (const std::string& text : std::vector<std::string>{
           "", "plain", "a<b>&c\"'\n<x>\n", "\n\n&amp;", "tail&", longLines}) {
    SCOPED_TRACE(text.substr(0, 20));
    Writer escapedFirst;
    escapedFirst.Span("frimoT", escape_document_text(text), "bad <i>");
    Writer escapedWhileWritten;
    escapedWhileWritten.writer.WriteDocumentSpan("frimoT", text, "bad <i>");
    EXPECT_EQ(escapedWhileWritten.Finish(), escapedFirst.Finish());
  }
}

TEST(ReOutputWriter, SpansOfAMadeOpenTagMatchThoseOfTheirClass) {
  // Classes of every length around the sizes that pieces are copied in.
  for (const size_t length : {1, 2, 3, 4, 7, 8, 15, 16, 17, 31, 32, 33, 47, 48, 49, 64, 65, 80}) {
    SCOPED_TRACE(length);
    const std::string cls(length, 'c');
    const std::string text = "a<b\n\n" + std::string(length, 'x');
    Writer byClass;
    byClass.writer.WriteDocumentSpan(cls, text, "");
    Writer byOpenTag;
    byOpenTag.writer.WriteDocumentSpan(YRSpanOpenTag(cls), text);
    const std::string expected = plain_prefix("001") + span(cls, "a&lt;b") + "\n" +
                                 plain_prefix("002") + span(cls, "") + "\n" +
                                 plain_prefix("003") + span(cls, std::string(length, 'x'));
    EXPECT_EQ(byClass.Finish(), expected);
    EXPECT_EQ(byOpenTag.Finish(), expected);
  }
}

TEST(ReOutputWriter, OneShotClassTakesOnlyTheFirstPiece) {
  Writer out;
  std::string oneShot = "frimoERROR";
  out.writer.WriteSpan("frimoBW", "ab\ncd", 1, "", oneShot);
  EXPECT_EQ(oneShot, "");
  EXPECT_EQ(out.Finish(), plain_prefix("001") + span("frimoERROR", "ab") + "\n" +
                              plain_prefix("002") + span("frimoBW", "cd"));
}

TEST(ReOutputWriter, LinesThatWarningsLinkToGetAnchors) {
  Writer out;
  out.writer.WriteErrorItem("trying repair" + line_anchor(2) + " vs" + line_anchor(12) + "\n");
  for (int line = 1; line <= 12; ++line) out.Span("frimoT", "t\n");
  EXPECT_EQ(out.list.str(), "<li>trying repair" + line_anchor(2) + " vs" + line_anchor(12) +
                                "\n</li>");
  EXPECT_EQ(out.writer.referencedLines, (std::set<std::string>{"2", "12"}));
  const std::string code = out.Finish();
  EXPECT_NE(code.find(anchored_prefix("002") + span("frimoT", "t")), std::string::npos);
  EXPECT_NE(code.find(anchored_prefix("012") + span("frimoT", "t")), std::string::npos);
  EXPECT_NE(code.find(plain_prefix("011")), std::string::npos);
  EXPECT_EQ(code.find("aroundline1\""), std::string::npos);
}

TEST(ReOutputWriter, LineBlocksHoldWholeLinesInOrder) {
  // Spans of three lines each: a block ends after a line, never inside a span.
  Writer out;
  for (int span = 0; span < 150; ++span) out.Span(span % 2 ? "frimoT" : "frimoS", "x\ny\nz\n");
  const std::string code = out.Finish();
  std::vector<std::string> lines;
  for (size_t start = 0; start < code.size();) {
    const size_t end = code.find('\n', start) + 1;
    lines.push_back(code.substr(start, end - start));
    start = end;
  }
  ASSERT_EQ(lines.size(), 450u);
  const auto joined = [&lines](size_t first, size_t end) {
    std::string text;
    for (size_t line = first; line < end; ++line) text += lines[line];
    return text;
  };
  std::string blocks;
  out.writer.WriteLineBlocks(blocks);
  EXPECT_EQ(blocks, line_block(200, joined(0, 200)) + line_block(200, joined(200, 400)) +
                        line_block(50, joined(400, 450)));
}

// Guards: the one line of a minified document was one block of all its
// spans, which a browser laid out at once however little of it was in view.
TEST(ReOutputWriter, ALineOfManySpansIsCutBetweenThemIntoBlocksOfItsOwn) {
  constexpr size_t kBound = kMaxSpansPerLinePiece;
  for (const size_t spanCount : {kBound, kBound + 1, 2 * kBound + 1}) {
    SCOPED_TRACE(spanCount);
    Writer out;
    out.Span("frimoT", "a\n");
    std::vector<std::string> spans;
    for (size_t n = 0; n < spanCount; ++n) {
      const std::string cls = n % 2 ? "frimoS" : "frimoT";
      const std::string text = n + 1 == spanCount ? "&lt;y\nb" : "x&amp;" + std::to_string(n);
      out.Span(cls, text);
      spans.push_back(span(cls, text.substr(0, text.find('\n'))));
    }
    out.writer.EndLine();
    out.writer.WriteLines();
    const std::string firstLine = plain_prefix("001") + span("frimoT", "a") + "\n";
    const std::string lastLine = plain_prefix("003") + span("frimoT", "b");
    std::string blocks;
    out.writer.WriteLineBlocks(blocks);
    if (spanCount <= kBound) {
      // Written as before there were pieces.
      EXPECT_EQ(blocks, line_block(3, out.code.str()));
      continue;
    }
    // The first piece has the line's number; the others go on without one,
    // the last with the line's end.
    std::string expected = line_block(1, firstLine);
    for (size_t first = 0; first < spanCount; first += kBound) {
      std::string piece = first == 0 ? plain_prefix("002") : "";
      for (size_t n = first; n < std::min(spanCount, first + kBound); ++n) piece += spans[n];
      if (first + kBound >= spanCount) piece += "\n";
      expected += line_block(1, piece);
    }
    expected += line_block(1, lastLine);
    EXPECT_EQ(blocks, expected);
    // Lines written without blocks stay whole.
    std::string wholeLine = plain_prefix("002");
    for (const std::string& each : spans) wholeLine += each;
    EXPECT_EQ(out.code.str(), firstLine + wholeLine + "\n" + lastLine);
  }
}

}  // namespace
