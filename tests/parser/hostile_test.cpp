// Documents a hostile page could be: deep, unterminated, huge, or full of
// mistakes. Each ends with the right answer, within a generous time.
#include <gtest/gtest.h>

#include "parser/support/hostile_parse.h"
#include "parser/support/xml_parse.h"
#include "parser/yrxmlgrammar.h"

namespace {

TEST(HostileXML, DeepNestingEndsAtTheLimit) {
  XMLParse xml;
  const Outcome outcome = parse_within_bound(xml, repeated("<a>", 100000));
  EXPECT_EQ(outcome.message, "document nested too deeply");
  EXPECT_EQ(outcome.position, 3 * 2000);
  EXPECT_EQ(xml.parser.root, nullptr);
}

TEST(HostileXML, UnterminatedMarkupEndsWithTheFatalError) {
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {repeated("<!--", 100000), "ERROR: found an unknown XML object around line 1/400000"},
      {repeated("<?", 100000), "ERROR: found an unknown XML object around line 1/200000"},
      {"<a>\n" + repeated("<!-- x\n", 100000),
       "ERROR: found an unknown XML object around line 2/700004"},
      {"<a x='" + repeated("y", 1 << 20), "ERROR: found an unknown XML object around line 1/1048582"},
      {"<", "ERROR: found an unknown XML object around line 1/1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    XMLParse xml;
    const Outcome outcome = parse_within_bound(xml, c.text);
    EXPECT_EQ(outcome.message, "error while reading element. Hint: " + c.message);
  }
}

// Guards: every warning once counted the lines from the start of the text.
// Only the tree is built: the warnings are made while parsing.
TEST(HostileXML, ThousandsOfWarningsStayLinear) {
  const std::string text = "<a>\n" + repeated("</b>\n", 100000);
  YRDTD_XML grammar;
  GrammarStack stack;
  stack.push(&grammar);
  const double start = thread_cpu_seconds();
  std::unique_ptr<YRDTDElementStruct> root(grammar.Kind("Document")->Parse(text, nullptr, stack));
  EXPECT_LT(thread_cpu_seconds() - start, kGenerousCpuSeconds);
  EXPECT_EQ(root->WarningText(),
            "WARNING: closing wrong tag (0); originally  <a href=\"#aroundline1\">around line "
            "1</a> vs /b <a href=\"#aroundline100001\">around line 100001</a>\n");
}

TEST(HostileXML, LargeDocumentsOfEveryShape) {
  const size_t kSixteenMiB = 16u << 20;
  const std::string cases[] = {
      "<a>" + std::string(kSixteenMiB, 'x') + "</a>",
      "<a v=\"" + std::string(kSixteenMiB, 'x') + "\"/>",
      "<a>" + std::string(kSixteenMiB, ' ') + "</a>",
      "<!--" + std::string(kSixteenMiB, '-') + "-->",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 20));
    XMLParse xml;
    const Outcome outcome = parse_within_bound(xml, text);
    ASSERT_TRUE(outcome.parsed) << outcome.message;
    EXPECT_EQ(outcome.document->children.size(), 1u);
  }
}

}  // namespace
