// The coloured re-output of HTML pages: errors found while building the page,
// and pages that try to put their own markup into the checker's page.
#include <gtest/gtest.h>

#include <set>

#include "foundation/yrstring.h"
#include "parser/support/html_parse.h"
#include "parser/support/reoutput.h"
#include "parser/support/xml_parse.h"
#include "parser/yrreoutput.h"
#include "parser/yrreoutputwalk.h"

namespace {

ReOutputResult html_reoutput(const std::string& text) {
  return check_document(text, "HTMLdocument", "Document");
}

TEST(HTMLReOutput, ElementErrorTurnsTheRestIntoErrors) {
  const ReOutputResult out = html_reoutput("<ul>\nword<li>x</li></ul>");
  EXPECT_TRUE(out.flagged);
  EXPECT_TRUE(out.problems.empty());
  const std::string title = "Element &lt;ul&gt; can&#39;t contain plain text ";
  EXPECT_EQ(out.code, anchored_prefix("001") + span("frimoERROR", "&lt;ul", title) +
                          span("frimoERROR", "&gt;") + span("frimoERROR", "") + "\n" +
                          plain_prefix("002") + span("frimoERROR", "word") +
                          span("frimoERROR", "&lt;li") + span("frimoERROR", "&gt;") +
                          span("frimoERROR", "x") + span("frimoERROR", "&lt;/li&gt;") +
                          span("frimoERROR", "&lt;/ul&gt;"));
}

// ReOutput walks the tree once for both passes; the result must be that of
// the list pass followed by the write pass.
TEST(HTMLReOutput, OneWalkWritesWhatTheTwoPassesWrite) {
  const std::string page =
      "<html><head><style>\na{colr:red}\nb{color:red;-moz-x:1}\n</style></head>\n"
      "<body><ul><li>one<li>two</ul>\n<p style=\"color:red;colr:blue\">x<p>y\n"
      "<ul>\ntext<li>z</li></ul></body></html>\n";
  const ReOutputResult once = html_reoutput(page);
  ASSERT_NE(once.list, "");
  ASSERT_FALSE(once.problems.empty());
  ASSERT_TRUE(once.flagged);

  HTMLParse html;
  html.Parse(page);
  std::ostringstream code;
  std::ostringstream list;
  YRDTDReOutput writer(&code, &list, 0);
  bool errorMode = false;
  bool styleError = false;
  int styleNext = 0;
  YRDTDElementStruct* currentProperty = nullptr;
  YRDTDElementStruct* root = html.parser.root;
  reoutput_node(root, page, writer, errorMode, true, styleNext, styleError, currentProperty);
  errorMode = false;
  reoutput_node(root, page, writer, errorMode, false, styleNext, styleError, currentProperty);
  reoutput_unread_tail(root, page, writer);
  writer.EndLine();
  writer.WriteLines();
  EXPECT_EQ(errorMode || styleError, once.flagged);
  EXPECT_EQ(code.str(), once.code);
  EXPECT_EQ(list.str(), once.list);
  std::map<std::string, std::string> problems;
  for (const auto& [key, message] : writer.problems) problems.emplace(key, message);
  EXPECT_EQ(problems, once.problems);
}

TEST(HTMLReOutput, ScriptTextIsOneSpan) {
  const ReOutputResult out = html_reoutput("<script>if (a<b) x=\"</p>\";</script>");
  EXPECT_NE(out.code.find(span("frimoJSscript", "if (a&lt;b) x=\"&lt;/p&gt;\";")),
            std::string::npos);
}

// A declaration's verdict in one of the three places a page can hold it: ""
// when accepted, else the message of its problem, or "no parse" when the
// parse fails. The sheet's byte counts are not the attribute's, so only the
// messages are compared, not their line keys.
struct Verdict {
  std::string message;
  ReOutputResult out;
};

Verdict verdict_of(const std::string& text, const std::string& key, const std::string& root) {
  Verdict verdict;
  try {
    verdict.out = check_document(text, key, root);
  } catch (...) {
    verdict.message = "no parse";
    return verdict;
  }
  EXPECT_LE(verdict.out.problems.size(), 1u);
  if (!verdict.out.problems.empty()) {
    verdict.message = verdict.out.problems.begin()->second;
  } else if (verdict.out.flagged) {
    verdict.message = "flagged";
  }
  return verdict;
}

// Guards: a style attribute once handed its value to the property check as
// written (a list without blanks after its commas was one word, two blanks
// made an empty word, an unclosed quote passed), so a declaration that a
// style sheet took was rejected there, and one a sheet refused was taken.
TEST(HTMLReOutput, StyleAttributesJudgeEachDeclarationAsStyleSheetsDo) {
  const std::string check = "CSS property is not well assigned or has an syntax error.";
  const std::string future =
      "the CSS property will be implemented in the future; the expression might be ok.";
  const struct {
    std::string declarations;
    std::string attributeVerdict;  // the sheets may fail to parse instead
    std::string firstDeclaration = "";  // when not the whole text
    std::string sheetDeclarations = "";  // when the attribute writes references
  } cases[] = {
      {"font-family:Arial,serif", ""},
      {"font-family:'A B','C D'", ""},
      {"font-family: 'A B' , 'C D'", ""},
      {"font-family:\"Times New Roman\" , serif", ""},
      {"margin: 0  1px", ""},
      {"color : red ; margin:0", "", "color : red "},
      {"font-family:'A B", check},
      {"font-family:'A B; color:red", check},  // the quote holds the rest
      {"font-family:'A B'", ""},
      {"font-family:\"Times New Roman\", serif", ""},
      {"background-image:url('a b.png')", ""},
      {"background:url('a b.png')", future},  // a property left for later
      {"width:'1 px'", check},
      {"colr:red", check},
      {"-moz-x:1;color:red", future, "-moz-x:1"},
      // A ":" or ";" inside a call, a quote or a comment neither ends the name
      // nor the declaration; the whole check once stopped at the first.
      {"background-image:url(https://example.com/a.png)", ""},
      {"background:url('data:image/png;base64,iVBORw0KGgo=')", future},
      {"font-family:'A;B', serif", ""},
      {"font-family:\"A;B\"", ""},
      {"color:red /* note: x */", ""},
      {"/*c*/color:red", ""},
      // Quotes written as character references are read as quotes, as a
      // browser reads the attribute: the ";" of a "&quot;" once stopped the check.
      {"font-family: &quot;Segoe UI&quot;, sans-serif; color: red", "",
       "font-family: &quot;Segoe UI&quot;, sans-serif",
       "font-family: \"Segoe UI\", sans-serif; color: red"},
      {"font-family:&quot;A;B&quot;; colr: red", check, " colr: red",
       "font-family:\"A;B\"; colr: red"},
      {"font-family:&#34;A;B&#34;, &#x27;C D&#x27;", "", "",
       "font-family:\"A;B\", 'C D'"},
      // A backslash escapes a quote inside a string; a string in a call may hold ")".
      {"font-family:'x\\';y'", ""},
      {"font-family:\"a\\\"b\"", ""},
      {"background-image:url('a).png')", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.declarations);
    const std::string quote = c.declarations.find('"') == std::string::npos ? "\"" : "'";
    const Verdict attribute = verdict_of("<html><body>\n<p style=" + quote + c.declarations +
                                             quote + ">x</p>\n</body></html>",
                                         "HTMLdocument", "Document");
    const std::string sheetDeclarations =
        c.sheetDeclarations.empty() ? c.declarations : c.sheetDeclarations;
    const Verdict sheet = verdict_of("p{" + sheetDeclarations + "}", "CSSdocument", "DocumentCSS");
    const Verdict styleElement = verdict_of(
        "<html><head><style>p{" + sheetDeclarations + "}</style></head>\n<body></body></html>",
        "HTMLdocument", "Document");
    EXPECT_EQ(attribute.message, c.attributeVerdict);
    EXPECT_EQ(sheet.message, styleElement.message);
    if (sheet.message != "no parse") {
      EXPECT_EQ(attribute.message, sheet.message);
    } else {
      EXPECT_NE(attribute.message, "");
    }
    // The bytes shown are the document's own.
    const std::string first =
        c.firstDeclaration.empty() ? c.declarations : c.firstDeclaration;
    const size_t colon = first.find(':');
    EXPECT_NE(attribute.out.code.find(
                  c.attributeVerdict.empty()
                      ? span("frimoAttributeValueStyle",
                             escape_document_text(first.substr(colon + 1)))
                      : span("frimoERROR", escape_document_text(first), c.attributeVerdict)),
              std::string::npos)
        << attribute.out.code;
  }
}

// Guards: a checked page must not get its own elements, attributes or script
// into the checker's page through its text, attribute values, comments, close
// tags, style attributes or style sheets, nor through the warnings that quote it.
TEST(HTMLReOutput, DocumentMarkupNeverBecomesLive) {
  const std::string page =
      "<html><body title=\"&quot;><script>alert(0)</script>\">\n"
      "<p>text \"><script>alert(1)</script> &lt;b&gt;</p>\n"
      "<img src=x alt='\"><iframe src=y>' onerror=alert(2)>\n"
      "<!-- \"><script>alert(3)</script> -->\n"
      "<div style='color:red;x:\"><script>alert(4)</script>'></div>\n"
      "<span></p onerror=alert(5)></span>\n"
      "<style>a{color:red}/* </style><script>alert(6)</script> */\n"
      "b{x:'\"><embed src=w>'}</style>\n"
      "<ul>\"><object data=z></ul>\n"
      "</body></html>\n";
  const ReOutputResult out = html_reoutput(page);
  EXPECT_TRUE(out.flagged);
  EXPECT_NE(out.list.find("/p onerror=alert(5)"), std::string::npos);  // a warning quotes it
  EXPECT_NE(out.code.find(span("frimoComment",
                               "/* &lt;/style&gt;&lt;script&gt;alert(6)&lt;/script&gt; */")),
            std::string::npos);

  // The output as the checker's page holds it, parsed again with our own parser.
  const std::string shown =
      "<html><body><pre>" + out.code + "</pre><ul>" + out.list + "</ul></body></html>";
  HTMLParse again;
  again.Parse(shown);
  ASSERT_NE(again.parser.root, nullptr);
  const std::set<std::string> ourTags = {"html", "body", "pre", "ul", "li", "span", "a"};
  const std::set<std::string> ourAttributes = {"class", "title", "href", "name"};
  for (const YRDTDElementStruct* node : all_nodes(again.parser.root)) {
    if (node->name == "Element" && node->openclose == 1) {
      EXPECT_EQ(ourTags.count(node->TagName()), 1u) << node->TagName();
    }
    if (node->name == "AttributeName") {
      const std::string attribute = node->SourceText(shown);
      EXPECT_EQ(ourAttributes.count(attribute), 1u) << attribute;
    }
    EXPECT_NE(node->name, "JSscript");
  }
}

}  // namespace
