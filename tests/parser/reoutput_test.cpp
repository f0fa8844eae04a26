// The coloured re-output of parsed markup: one span per node kind, escaping,
// the warning list with its line anchors, style attributes re-checked.
#include <gtest/gtest.h>

#include "css/yrcssinspector.h"
#include "parser/support/hostile_parse.h"
#include "parser/support/reoutput.h"
#include "parser/support/xml_parse.h"
#include "parser/yrparsemessages.h"
#include "parser/yrreoutput.h"

namespace {

// Compared byte for byte inside the expected spans, so the message text the checker attaches must
// match this string exactly.
const std::string kFuture = "the CSS property will be implemented in the future; the expression might be ok.";

// The parser keeps the tree, whose nodes hold byte positions in the text, so the same text is
// handed to the re-output. The XMLParse lives only for this call, so the result is taken as a
// value.
ReOutputResult xml_reoutput(const std::string& text) {
  XMLParse xml;
  xml.Parse(text);
  return reoutput(xml.parser, text);
}

// A parser that has parsed nothing has no tree. ReOutput returns false, adds no line to the writer
// and leaves the warning list empty.
TEST(ReOutput, WithoutTreeWritesNothing) {
  YRDTDParser parser;
  std::ostringstream code;
  std::ostringstream list;
  YRDTDReOutput writer(&code, &list, 0);
  EXPECT_FALSE(parser.ReOutput("<a/>", writer));
  EXPECT_TRUE(writer.lines.empty());
  EXPECT_EQ(list.str(), "");
}

// The last argument of Parse is 2 here. The expected output is a header line, a rule of 35 dashes,
// then the input text reproduced exactly, then "+++" and 32 dashes. So the tree's nodes together
// cover every byte of the input.
TEST(ReOutput, DumpModeTwoPrintsTheTreesText) {
  const std::string text = "<a k='v'>t u</a>\n";
  XMLParse xml;
  testing::internal::CaptureStdout();
  std::unique_ptr<YRXMLComplexElement> document(
      xml.parser.Parse(text, xml.set, "XMLdocument", "Document", 2));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "geparste Elemente (re-output):\n" + std::string(35, '-') + "\n" + text + "+++" +
                std::string(32, '-') + "\n");
}

// An opening tag splits into an Element span for "<a" and a TagClose span for ">" or "/>", while
// "</a>" is a single Element span. The attribute b has no value, so it gets only a name span. Each
// line ends with an empty S span, and its "\n" is written outside any span. lineNumber is 3
// because the final "\n" opens no fourth prefix.
TEST(ReOutput, OneSpanPerNodeKind) {
  const std::string text = "<?pi x?>\n<a k='v' b>t u<!--c-->\n<b/></a>\n";
  const ReOutputResult out = xml_reoutput(text);
  EXPECT_FALSE(out.flagged);
  EXPECT_TRUE(out.problems.empty());
  EXPECT_EQ(out.list, "");
  EXPECT_EQ(out.lineNumber, 3);
  EXPECT_EQ(out.code,
            plain_prefix("001") + span("frimoProcInst", "&lt;?pi x?&gt;") + span("frimoS", "") +
                "\n" + plain_prefix("002") + span("frimoElement", "&lt;a") +
                span("frimoS", " ") + span("frimoAttributeName", "k") +
                span("frimoAttributeValue", "='v'") + span("frimoS", " ") +
                span("frimoAttributeName", "b") + span("frimoTagClose", "&gt;") +
                span("frimoT", "t") + span("frimoS", " ") + span("frimoT", "u") +
                span("frimoComment", "&lt;!--c--&gt;") + span("frimoS", "") + "\n" +
                plain_prefix("003") + span("frimoElement", "&lt;b") +
                span("frimoTagClose", "/&gt;") + span("frimoElement", "&lt;/a&gt;") +
                span("frimoS", "") + "\n");
}

// Both the attribute value and the text are escaped a second time. "&lt;" comes back as
// "&amp;lt;", so a browser shows the entity as written instead of decoding it.
TEST(ReOutput, DocumentBytesNeverBecomeMarkup) {
  // "&" is escaped too, so an entity is shown as written.
  const std::string text = "<a t=\"&lt;b&gt;\">x&amp;y</a>";
  const ReOutputResult out = xml_reoutput(text);
  EXPECT_EQ(out.code, plain_prefix("001") + span("frimoElement", "&lt;a") + span("frimoS", " ") +
                          span("frimoAttributeName", "t") +
                          span("frimoAttributeValue", "=\"&amp;lt;b&amp;gt;\"") +
                          span("frimoTagClose", "&gt;") + span("frimoT", "x&amp;amp;y") +
                          span("frimoElement", "&lt;/a&gt;"));
}

TEST(ReOutput, WarningsAreListedAndTheirLinesAnchored) {
  // The close tag of b is wrong: a gets the warning, which names lines 2 and 3.
  const std::string text = "<r>\n<a><b>\n</c></a>\n</r>\n";
  const ReOutputResult out = xml_reoutput(text);
  const std::string warning = "WARNING: closing wrong tag (0); originally b" + line_anchor(2) +
                              " vs /c" + line_anchor(3) + "\n";
  EXPECT_EQ(out.list, "<li>" + warning + "</li>");
  EXPECT_FALSE(out.flagged);
  EXPECT_TRUE(out.problems.empty());
  EXPECT_NE(out.code.find(plain_prefix("001")), std::string::npos);
  EXPECT_NE(out.code.find(anchored_prefix("002") + span("frimoElement", "&lt;a")),
            std::string::npos);
  EXPECT_NE(out.code.find(anchored_prefix("003") + span("frimoElement", "&lt;/c&gt;")),
            std::string::npos);
  EXPECT_NE(out.code.find(plain_prefix("004")), std::string::npos);
}

// The spans that a style attribute's value (after `<p style`) comes back as.
std::string style_spans(const std::string& value) {
  // The value follows "style" directly, so each case begins with its own "=" and any blanks before
  // it.
  const std::string text = "<p style" + value + "></p>";
  const std::string code = xml_reoutput(text).code;
  const std::string name = span("frimoAttributeName", "style");
  const std::string after = span("frimoTagClose", "&gt;") + span("frimoElement", "&lt;/p&gt;");
  const size_t from = code.find(name);
  // rfind takes the last close, so a ">" escaped inside the value cannot end the cut early.
  const size_t to = code.rfind(after);
  // If either marker is missing, or the two overlap, the failure is recorded and the whole code is
  // returned. The caller's comparison then fails too and shows the full output.
  if (from == std::string::npos || to == std::string::npos || to < from + name.size()) {
    ADD_FAILURE() << code;
    return code;
  }
  return code.substr(from + name.size(), to - from - name.size());
}

TEST(ReOutput, StyleAttributeDeclarationsAreChecked) {
  const std::string property = "frimoAttributePropertyStyle";
  const std::string value = "frimoAttributeValueStyle";
  const std::string edge = "frimoAttributeValue";
  struct Case {
    const char* value;
    std::string spans;
  } cases[] = {
      {"=\"color:red;\"", span(edge, "=\"") + span(property, "color:") + span(value, "red") +
                              span(property, ";") + span(edge, "\"")},
      {"=\"\"", span(edge, "=\"\"")},
      {"='  '", span(edge, "='") + span(property, "  ") + span(edge, "'")},
      {"=color:red", span(edge, "=") + span(property, "color:") + span(value, "red")},
      // A blank after "=", quotes inside the value, and a declaration on a new line.
      {"= \"font-family:'a';\n margin: 0 \"",
       span(edge, "= \"") + span(property, "font-family:") + span(value, "'a'") +
           span(property, ";") + span(property, "") + "\n" + plain_prefix("002") +
           span(property, " margin:") + span(value, " 0 ") + span(edge, "\"")},
      {"=\"-webkit-box:x\"", span(edge, "=\"") + span("frimoERROR", "-webkit-box:x", kFuture) +
                                 span(edge, "\"")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(style_spans(c.value), c.spans);
  }
}

TEST(ReOutput, RejectedStyleDeclarationsShareTheAttributesProblem) {
  const std::string text = "<r>\n<p style=\"colr:red;width\"/></r>";
  const ReOutputResult out = xml_reoutput(text);
  EXPECT_TRUE(out.flagged);
  EXPECT_EQ(out.problems,
            (std::map<std::string, std::string>{{"around line 2", kCSSCheckFailedMessage}}));
  EXPECT_NE(out.code.find(anchored_prefix("002") + span("frimoElement", "&lt;p")),
            std::string::npos);
  EXPECT_NE(out.code.find(span("frimoAttributeValue", "=\"") +
                          span("frimoERROR", "colr:red", kCSSCheckFailedMessage) +
                          span("frimoERROR", ";") +
                          span("frimoERROR", "width", kCSSCheckFailedMessage) +
                          span("frimoAttributeValue", "\"")),
            std::string::npos);
}

// The title value looks like a bad declaration but is not checked. It stays one plain
// AttributeValue span and nothing is flagged.
TEST(ReOutput, OnlyTheValueAfterAStyleNameIsChecked) {
  const ReOutputResult out = xml_reoutput("<p title=\"colr:x\" style='color:red'/>");
  EXPECT_FALSE(out.flagged);
  EXPECT_TRUE(out.problems.empty());
  EXPECT_NE(out.code.find(span("frimoAttributeValue", "=\"colr:x\"")), std::string::npos);
}

TEST(ReOutput, ManyWarningsInALargeDocumentAreLinear) {
  // Each unit leaves a warning on its own element: 10,000 warnings in 1 MB.
  std::string text = "<r>\n";
  const std::string filler(70, 'x');
  for (int unit = 0; unit < 10000; ++unit) text += "<a><b>" + filler + "</c></a>\n";
  text += "</r>\n";
  XMLParse xml;
  xml.Parse(text);
  const double start = thread_cpu_seconds();
  const ReOutputResult out = reoutput(xml.parser, text);
  EXPECT_LT(thread_cpu_seconds() - start, kGenerousCpuSeconds);
  EXPECT_EQ(out.lineNumber, 10002);
  size_t items = 0;
  // Each search starts one byte past the last hit, so every "<li>" is counted once.
  for (size_t at = out.list.find("<li>"); at != std::string::npos; at = out.list.find("<li>", at + 1))
    ++items;
  EXPECT_EQ(items, 10000u);
  // The last unit's line number has five digits, so the prefix is wider than the three-digit "001"
  // form.
  EXPECT_NE(out.code.find(anchored_prefix("10001")), std::string::npos);
}

}  // namespace
