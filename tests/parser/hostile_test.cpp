// Documents a hostile page could be: deep, unterminated, huge, or full of
// mistakes. Each ends with the right answer, within a generous time.
#include <gtest/gtest.h>

#include "parser/support/hostile_parse.h"
#include "parser/support/xml_parse.h"
#include "parser/yrhtmlgrammar.h"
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

// The tree that the document kind of the grammar makes of the text; the
// parse's exceptions pass through. Timed parses build only the tree, where
// the searches are made.
std::unique_ptr<YRDTDElementStruct> parse_tree(YRDTD& grammar, const std::string& text) {
  GrammarStack stack;
  stack.push(&grammar);
  return std::unique_ptr<YRDTDElementStruct>(
      grammar.Kind("Document")->Parse(text, nullptr, stack));
}

// Guards: every warning once counted the lines from the start of the text.
TEST(HostileXML, ThousandsOfWarningsStayLinear) {
  const std::string text = "<a>\n" + repeated("</b>\n", 100000);
  YRDTD_XML grammar;
  const double start = thread_cpu_seconds();
  const auto root = parse_tree(grammar, text);
  EXPECT_LT(thread_cpu_seconds() - start, kGenerousCpuSeconds);
  EXPECT_EQ(root->WarningText(),
            "WARNING: closing wrong tag (0); originally  <a href=\"#aroundline1\">around line "
            "1</a> vs /b <a href=\"#aroundline100001\">around line 100001</a>\n");
}

// The two grammars whose "Element" kind is the tag parser.
struct MarkupGrammars {
  YRDTD_XML xml;
  YRDTD_HTML html;
  YRDTD* both[2] = {&xml, &html};
};

// Guards: every open tag once searched the rest of the text for a ">", also
// when it then failed after its name, as each "<a/" does.
TEST(HostileMarkup, OpenTagsFailingAfterTheirNameSearchTheTextOnce) {
  const size_t kTags = (4u << 20) / 3;
  const std::string text = repeated("<a/", kTags) + ">";
  MarkupGrammars grammars;
  for (YRDTD* grammar : grammars.both) {
    SCOPED_TRACE(grammar->name);
    const double start = thread_cpu_seconds();
    const auto root = parse_tree(*grammar, text);
    EXPECT_LT(thread_cpu_seconds() - start, kGenerousCpuSeconds);
    // Each "<a" stays an empty open element and each "/" is text, up to the
    // last "<a/>", which closes itself.
    ASSERT_EQ(root->children.size(), 2 * kTags - 1);
    for (size_t i : {size_t{0}, 2 * kTags - 4}) {
      EXPECT_EQ(root->children[i]->TagName(), "a");
      EXPECT_TRUE(root->children[i]->children.empty());
      EXPECT_EQ(root->children[i + 1]->name, "T");
      EXPECT_EQ(root->children[i + 1]->posend, 3 * (i / 2) + 3);
    }
    const YRDTDElementStruct* last = root->children.back();
    ASSERT_EQ(last->children.size(), 1u);
    EXPECT_EQ(last->children[0]->openclose, -1);
    EXPECT_EQ(root->current, text.size());
  }
}

TEST(HostileMarkup, OpenTagWithAMebibyteOfAttributesAndNoEndIsTheFatalError) {
  const std::string text = "<a " + repeated("x=1 ", (1u << 20) / 4);
  const std::string where = " object around line 1/" + std::to_string(text.size());
  MarkupGrammars grammars;
  for (YRDTD* grammar : grammars.both) {
    SCOPED_TRACE(grammar->name);
    const double start = thread_cpu_seconds();
    try {
      parse_tree(*grammar, text);
      ADD_FAILURE() << "no exception";
    } catch (YRException1I& positioned) {
      EXPECT_EQ(positioned.what(), "ERROR: found an unknown x HTML" + where);
      EXPECT_EQ(positioned.GetValue(), 0);
    } catch (const YRException& plain) {
      EXPECT_EQ(plain.what(), "ERROR: found an unknown XML" + where);
    }
    EXPECT_LT(thread_cpu_seconds() - start, kGenerousCpuSeconds);
  }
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
