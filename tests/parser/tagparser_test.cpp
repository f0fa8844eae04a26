// The tag parser: the tree it keeps balanced, the repairs it makes, the
// warnings it leaves, and the nesting limit.
#include <gtest/gtest.h>

#include <set>

#include "foundation/yrexception.h"
#include "parser/support/xml_parse.h"
#include "parser/yrparselimits.h"
#include "parser/yrtagparser.h"
#include "parser/yrxmlgrammar.h"

namespace {

std::string anchor(int line) {
  const std::string n = std::to_string(line);
  return " <a href=\"#aroundline" + n + "\">around line " + n + "</a>";
}

// The XML grammar with an element kind that knows, as HTML does, tags whose
// end tag may be left out and void tags.
class RepairingElement : public YRDTDElement_ElementXML {
 public:
  bool IsAllowedOpenTag(std::string tag) override { return tag == "li" || tag == "p"; }
  bool IsForbiddenClosingTag(std::string tag) override { return tag == "br"; }
};

struct RepairingParse : XMLParse {
  RepairingParse() {
    YRDTD* grammar = set.Find("XMLdocument");
    delete grammar->elements["Element"];
    grammar->elements["Element"] = new RepairingElement();
  }
};

const YRDTDElementStruct* child(const YRDTDElementStruct* node, size_t index) {
  return node->children.at(index);
}

TEST(TagParser, OpenAndCloseTagsBalanceTheTree) {
  XMLParse xml;
  xml.Parse("<Doc a=\"1\" b><x/>t</DOC>");
  const YRDTDElementStruct* root = xml.parser.root;
  ASSERT_EQ(root->children.size(), 1u);
  const YRDTDElementStruct* doc = child(root, 0);
  EXPECT_EQ(doc->name, "Element");
  EXPECT_EQ(doc->TagName(), "doc");
  EXPECT_EQ(doc->level, 1);
  EXPECT_EQ(doc->openclose, 1);
  EXPECT_EQ(doc->posstart, 0u);
  EXPECT_EQ(doc->posend, 4u);  // "<Doc"
  std::vector<std::string> kinds;
  for (const YRDTDElementStruct* node : doc->children) kinds.push_back(node->name);
  EXPECT_EQ(kinds, (std::vector<std::string>{"Attribute", "Attribute", "TagClose", "Element",
                                             "T", "Element"}));
  // An attribute: whitespace, name, value; a bare one: whitespace and name.
  std::vector<std::string> parts;
  for (const YRDTDElementStruct* node : child(doc, 0)->children) parts.push_back(node->name);
  EXPECT_EQ(parts, (std::vector<std::string>{"S", "AttributeName", "AttributeValue"}));
  EXPECT_EQ(child(doc, 1)->children.size(), 2u);
  // "<x/>" opens and closes x; the end tag closes doc and has its level.
  const YRDTDElementStruct* x = child(doc, 3);
  EXPECT_EQ(x->level, 2);
  EXPECT_EQ(x->children.back()->name, "TagClose");
  EXPECT_EQ(x->children.back()->openclose, -1);
  const YRDTDElementStruct* end = doc->children.back();
  EXPECT_EQ(end->openclose, -1);
  EXPECT_EQ(end->level, 1);
  EXPECT_EQ(end->GetText("<Doc a=\"1\" b><x/>t</DOC>"), "DOC");
  EXPECT_EQ(root->TagText(), "/doc");
}

TEST(TagParser, MismatchesLeaveWarningsWithTheirLines) {
  struct Case {
    const char* text;
    std::vector<int> path;  // child indices from the root to the warned node
    std::string warning;
  } cases[] = {
      {"<a>\n<span>\n</div></a>", {0},
       "WARNING: closing wrong tag (0); originally span" + anchor(2) + " vs /div" + anchor(3) +
           "\n"},
      // Blanks before ">" are part of the close name, which then never matches.
      {"<a>x</a >", {},
       "WARNING: closing wrong tag (0); originally a" + anchor(1) + " vs /a " + anchor(1) + "\n"},
      // A surplus close tag at the top level: a leaf of the root, the warning
      // on the root, and the parse goes on.
      {"<html><body><div></div></div></body></html>", {},
       "WARNING: closing wrong tag (0); originally " + anchor(1) + " vs /html" + anchor(1) +
           "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    XMLParse xml;
    ASSERT_NE(xml.Parse(c.text), nullptr);
    const YRDTDElementStruct* node = xml.parser.root;
    for (int index : c.path) node = child(node, index);
    EXPECT_EQ(node->WarningText(), c.warning);
  }
}

TEST(TagParser, SurplusCloseTagsAtTheTopAreLeavesOfTheRoot) {
  XMLParse xml;
  auto document = xml.Parse("<a></a>\n</b></br>");
  ASSERT_NE(document, nullptr);
  const YRDTDElementStruct* root = xml.parser.root;
  ASSERT_EQ(root->children.size(), 4u);
  for (int i : {2, 3}) {
    EXPECT_EQ(child(root, i)->name, "Element");
    EXPECT_EQ(child(root, i)->openclose, 0);
    EXPECT_EQ(child(root, i)->level, 0);
  }
  EXPECT_EQ(root->WarningText(), "WARNING: closing wrong tag (0); originally " + anchor(1) +
                                   " vs /br" + anchor(2) + "\n");
  EXPECT_EQ(root->TagText(), "/br");
}

TEST(TagParser, RepairsElementsWhoseEndTagMayBeLeftOut) {
  RepairingParse html;
  const std::string text = "<ul><li>a\n<li>b</ul><div>x</br>y</div>";
  ASSERT_NE(html.Parse(text), nullptr);
  const YRDTDElementStruct* ul = child(html.parser.root, 0);
  const YRDTDElementStruct* first = child(ul, 1);
  const YRDTDElementStruct* second = child(ul, 2);
  EXPECT_EQ(first->WarningText(),
            "trying repair allowed open tag (open new one without closing old one) li" +
                anchor(1) + " vs li" + anchor(2) + "\n");
  // The implicit close is zero-width, at the place of the next li.
  const YRDTDElementStruct* implicit = first->children.back();
  EXPECT_EQ(implicit->openclose, -1);
  EXPECT_EQ(implicit->posstart, implicit->posend);
  EXPECT_EQ(implicit->TagText(), "li");
  EXPECT_EQ(second->TagName(), "li");
  EXPECT_EQ(second->level, first->level);
  EXPECT_EQ(second->WarningText(),
            "trying repair allowed open tag li" + anchor(2) + " vs /ul" + anchor(2) + "\n");
  EXPECT_EQ(ul->children.back()->openclose, -1);  // closed by its own end tag

  // A close tag of a void element: a leaf, the div stays open.
  const YRDTDElementStruct* div = child(html.parser.root, 1);
  EXPECT_EQ(div->WarningText(), "WARNING: found forbidden closing tag /br" + anchor(2) + "\n");
  EXPECT_EQ(child(div, 2)->openclose, 0);
  EXPECT_EQ(child(div, 3)->name, "T");
  EXPECT_EQ(div->children.back()->openclose, -1);
}

TEST(TagParser, WarningsQuoteTheDocumentEscaped) {
  XMLParse xml;
  xml.Parse("<a<img src=x onerror=alert(1)>t</b'\"&<script>");
  const std::string& warning = xml.parser.root->WarningText();
  EXPECT_EQ(warning, "WARNING: closing wrong tag (0); originally a&lt;img" + anchor(1) +
                         " vs /b&#39;&quot;&amp;&lt;script" + anchor(1) + "\n");
}

TEST(TagParser, NestingIsLimited) {
  for (int depth : {kMaxNestingDepth, kMaxNestingDepth + 1}) {
    SCOPED_TRACE(depth);
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<e>";
    for (int i = 0; i < depth; ++i) text += "</e>";
    XMLParse xml;
    std::unique_ptr<YRXMLComplexElement> document;
    testing::internal::CaptureStdout();
    try {
      document = xml.Parse(text);
    } catch (YRException1I& failure) {
      EXPECT_EQ(depth, kMaxNestingDepth + 1);
      EXPECT_EQ(failure.what(), std::string("document nested too deeply"));
      EXPECT_EQ(failure.GetValue(), 3 * kMaxNestingDepth);  // the element one too deep
      EXPECT_EQ(xml.parser.root, nullptr);
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(document != nullptr, depth == kMaxNestingDepth);
    if (depth == kMaxNestingDepth) {
      std::string expected;
      for (int i = 1; i < depth; ++i) expected += "<e>\n";
      expected += "<e></e>";
      for (int i = 1; i < depth; ++i) expected += "</e>";
      ASSERT_NE(document, nullptr);
      EXPECT_EQ(printed(*document), expected);
    }
  }
}

}  // namespace
