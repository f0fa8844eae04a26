// The kinds that hand script and style content to the grammar of its language.
#include <gtest/gtest.h>

#include <memory>

#include "parser/support/xml_parse.h"
#include "parser/yrtextgrammar.h"
#include "parser/yrxmlgrammar.h"

namespace {

// Stands in for the CSS root kind: one node up to the next "<", made below
// the style element with the grammar then in force.
class UpToTag : public YRDTDElement {
 public:
  UpToTag() : YRDTDElement("DocumentCSS") {}
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override {
    const size_t end = text.find('<', current->current);
    if (end == current->current || end == std::string::npos) return nullptr;
    return _out_result_structure(current, stack, static_cast<uint32_t>(end), 0);
  }
};

class StyleGrammar : public YRDTD {
 public:
  StyleGrammar() : YRDTD("CSS", "DocumentCSS") { elements["DocumentCSS"] = new UpToTag(); }
};

class HandOver : public ::testing::Test {
 protected:
  HandOver() {
    xml = new YRDTD_XML();
    set.Add("XMLdocument", xml);
    xml->dtdset = &set;
    stack.push(xml);
  }

  // The element of the open tag at the start of the text, current afterwards.
  YRDTDElementStruct* OpenTag(const std::string& text) {
    root.reset(xml->Kind("Document")->_get_or_create_root(nullptr, stack, 0));
    return xml->Kind("Element")->Parse(text, root.get(), stack);
  }

  YRDTDSet set;
  YRDTD_XML* xml;
  GrammarStack stack;
  std::unique_ptr<YRDTDElementStruct> root;
};

TEST_F(HandOver, ScriptTextIsOneLeafUpToItsCloseTag) {
  set.Add("JSdocument", new YRDTD_Text());
  const std::string text = "<script>if (a<b) x='>';</script>";
  YRDTDElementStruct* script = OpenTag(text);
  EXPECT_EQ(xml->Kind("JSscript")->Parse(text, script, stack), script);
  const YRDTDElementStruct* leaf = script->children.back();
  EXPECT_EQ(leaf->name, "JSscript");
  EXPECT_EQ(leaf->SourceText(text), "if (a<b) x='>';");
  EXPECT_EQ(xml->Kind("Element")->Parse(text, script, stack), root.get());

  std::unique_ptr<YRXMLComplexElement> element(
      xml->Kind("Element")->CreateResultObject(text, root->children[0]));
  // The holder is no text node, so a line end follows the start tag.
  EXPECT_EQ(printed(*element), "<script>\nif (a<b) x='>';</script>");
}

TEST_F(HandOver, ScriptWithoutItsLowerCaseCloseTagOrGrammarIsNoMatch) {
  const std::string text = "<script>x</SCRIPT>";
  YRDTDElementStruct* script = OpenTag(text + "</script>");
  EXPECT_EQ(xml->Kind("JSscript")->Parse(text + "</script>", script, stack), nullptr);
  set.Add("JSdocument", new YRDTD_Text());
  script = OpenTag(text);
  EXPECT_EQ(xml->Kind("JSscript")->Parse(text, script, stack), nullptr);
  EXPECT_EQ(script->children.size(), 1u);  // only the tag's ">"
}

TEST_F(HandOver, StyleContentIsParsedWithTheStyleGrammarOnTop) {
  set.Add("CSSdocument", new StyleGrammar());
  const std::string text = "<style>a{}</style>";
  YRDTDElementStruct* style = OpenTag(text);
  EXPECT_EQ(xml->Kind("CSSstyle")->Parse(text, style, stack), style);
  const YRDTDElementStruct* content = style->children.back();
  EXPECT_EQ(content->name, "DocumentCSS");
  EXPECT_EQ(content->dtd->name, "CSS");
  EXPECT_EQ(stack.size(), 1u);
  EXPECT_EQ(stack.top(), xml);

  // Empty content: nothing consumed, no match.
  const std::string empty = "<style></style>";
  style = OpenTag(empty);
  EXPECT_EQ(xml->Kind("CSSstyle")->Parse(empty, style, stack), nullptr);
  EXPECT_EQ(stack.size(), 1u);
}

TEST(HandOverBuilders, HoldersTakeTheNodesBytes) {
  YRDTD_XML xml;
  const std::string text = "a{b:c}";
  YRDTDElementStruct node;
  node.posstart = 0;
  node.posend = 7;  // one past the end, as leaves at the end of the text are
  std::unique_ptr<YRXMLComplexElement> style(xml.Kind("CSSstyle")->CreateResultObject(text, &node));
  std::unique_ptr<YRXMLComplexElement> script(
      xml.Kind("JSscript")->CreateResultObject(text, &node));
  EXPECT_EQ(style->Name(), "CSS");
  EXPECT_EQ(printed(*style), text);
  EXPECT_EQ(script->Name(), "JavaScript");
  EXPECT_EQ(printed(*script), text);
}

}  // namespace
