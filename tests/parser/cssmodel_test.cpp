// The CSS model built from a parse tree: the same document whether the sheet
// is parsed on its own or as the content of a style element.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "css/yrcssdocument.h"
#include "css/yrcssproperty.h"
#include "parser/support/css_parse.h"
#include "parser/support/xml_parse.h"
#include "parser/yrcssgrammar.h"
#include "parser/yrxmlgrammar.h"

namespace {

// The element that the markup grammars build of <style>css</style>: the style
// hand-over parses the content, the element builder adds its CSS document.
std::unique_ptr<YRXMLComplexElement> style_element(const std::string& css) {
  YRDTDSet set;
  auto* xml = new YRDTD_XML();
  set.Add("XMLdocument", xml);
  set.Add("CSSdocument", new YRDTD_CSS());
  for (auto& entry : set.grammars) entry.second->dtdset = &set;
  GrammarStack stack;
  stack.push(xml);
  const std::string text = "<style>" + css + "</style>";
  std::unique_ptr<YRDTDElementStruct> root(
      xml->Kind("Document")->_get_or_create_root(nullptr, stack, 0));
  YRDTDElementStruct* style = xml->Kind("Element")->Parse(text, root.get(), stack);
  EXPECT_EQ(xml->Kind("CSSstyle")->Parse(text, style, stack), style);
  EXPECT_EQ(xml->Kind("Element")->Parse(text, style, stack), root.get());  // its close tag
  return std::unique_ptr<YRXMLComplexElement>(
      xml->Kind("Element")->CreateResultObject(text, root->children.at(0)));
}

YRCSSDocument& css_document_of(YRXMLComplexElement& style) {
  EXPECT_EQ(style.children.size(), 1u);
  auto* document = dynamic_cast<YRCSSDocument*>(style.children.front());
  EXPECT_NE(document, nullptr);
  return *document;
}

TEST(CSSModel, SheetsOnTheirOwnAndInStyleElementsGiveTheSameDocument) {
  struct Case {
    const char* css;
    const char* printed;
  } cases[] = {
      {"a{color:red}", "a {\n  color:red;\n}\n\n"},
      // "@media" blocks nest their rules (and print as "@media all").
      {"@media screen{a{color:red}}", "@media all {\na {\n  color:red;\n}\n\n}\n\n"},
      {"a {color:red}", "a  {\n  color:red;\n}\n\n"},
      {"a{color :red}", "a {\n  color :red;\n}\n\n"},
      {"a{font-family:Arial,serif}", "a {\n  font-family:Arial, serif;\n}\n\n"},
      {"a{margin:0  auto;padding:1px 2px}", "a {\n  margin:0 auto;\n  padding:1px 2px;\n}\n\n"},
      {"a{content:'x y';background:url(a b.png)}",
       "a {\n  content:'x y';\n  background:url(a b.png);\n}\n\n"},
      // Comments before a selector belong to the level around, right after
      // "{" to the rule; inside the declarations they are not kept.
      {"/* one */ a{/* two */color:red;/* three */}",
       "/* one */\na {\n/* two */\n  color:red;\n}\n\n"},
      {"a{} b{color:red}", "a {\n}\n\nb {\n  color:red;\n}\n\n"},
      // Guards: a comment after an empty block once went into that block's rule.
      {"a{} /* b */ b{}", "a {\n}\n\n/* b */\nb {\n}\n\n"},
      {"@media print{} /* x */", "@media all {\n}\n\n/* x */\n"},
      // At-statements stand as written, on their own or before rules.
      {"@charset \"utf-8\";", "@charset \"utf-8\";\n"},
      {"@import 'a.css';\n@import url(b.css) screen;a{color:red}",
       "@import 'a.css';\n@import url(b.css) screen;\na {\n  color:red;\n}\n\n"},
      {"  \n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.css);
    CSSParse sheet;
    auto document = sheet.Parse(c.css);
    ASSERT_NE(dynamic_cast<YRCSSDocument*>(document.get()), nullptr);
    EXPECT_EQ(document->Name(), "DocumentCSS");
    EXPECT_EQ(printed(*document), c.printed);

    auto style = style_element(c.css);
    EXPECT_EQ(printed(css_document_of(*style)), c.printed);
  }
}

TEST(CSSModel, RulesKeepTheirSelectorTextAndKind) {
  CSSParse sheet;
  auto document = sheet.Parse("@media screen {\n a, b\n{color:red}}");
  const auto& rules = dynamic_cast<YRCSSDocument&>(*document).CSSChildren();
  ASSERT_EQ(rules.size(), 1u);
  auto* media = dynamic_cast<YRCSSMediaSelector*>(rules[0].get());
  ASSERT_NE(media, nullptr);
  EXPECT_EQ(media->GetSelector(), "@media screen ");
  ASSERT_EQ(media->Children().size(), 1u);
  auto* rule = dynamic_cast<YRCSSSelector*>(media->Children()[0].get());
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(rule->GetSelector(), "a, b\n");
  auto* property = dynamic_cast<YRCSSBaseclassProperty*>(rule->Children().at(0).get());
  ASSERT_NE(property, nullptr);
  EXPECT_EQ(property->GetName(), "color");
  EXPECT_EQ(property->GetValue(), "red");
}

// Values are gathered in a few hundred bytes before they reach the property:
// long values, and values that fill that room part way, keep every byte.
TEST(CSSModel, LongValuesKeepEveryByte) {
  const std::string word250(250, 'w');
  const std::string word300(300, 'v');
  std::string manyWords;  // 200 two-letter values, 599 bytes
  for (int i = 0; i < 200; ++i) manyWords += (i == 0 ? "ab" : " ab");
  struct Case {
    std::string declared;
    std::string value;
  } cases[] = {
      {word300, word300},
      {manyWords, manyWords},
      {word250 + "  " + word250 + "," + word300, word250 + " " + word250 + ", " + word300},
      {"a," + word250 + ",b", "a, " + word250 + ", b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.size());
    CSSParse sheet;
    auto document = sheet.Parse("a{font-family:" + c.declared + "}");
    const auto& rules = dynamic_cast<YRCSSDocument&>(*document).CSSChildren();
    ASSERT_EQ(rules.size(), 1u);
    const auto& declarations = dynamic_cast<YRCSSSelector&>(*rules[0]).Children();
    ASSERT_EQ(declarations.size(), 1u);
    EXPECT_EQ(dynamic_cast<YRCSSBaseclassProperty&>(*declarations[0]).GetValue(), c.value);
  }
}

TEST(CSSModel, StyleElementPrintsItsSheetFromTheModel) {
  auto style = style_element("a{color:red}");
  EXPECT_EQ(printed(*style), "<style>\na {\n  color:red;\n}\n\n</style>");
}

std::string read_fixture(const std::string& name) {
  std::ifstream in(std::string(YR_TEST_SOURCE_DIR) + "/fixtures/" + name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

TEST(CSSModel, RealWorldSheetParsesWhole) {
  const std::string text = read_fixture("site.css");
  ASSERT_FALSE(text.empty());
  CSSParse sheet;
  auto document = sheet.Parse(text);
  // Nothing was left over: the tree reaches the end of the text.
  EXPECT_GE(sheet.parser.root->children.at(0)->current, text.size());
  for (const YRDTDElementStruct* node : all_nodes(sheet.parser.root)) {
    EXPECT_EQ(node->errortext, "") << node->name << " at " << node->posstart;
  }

  int rules = 0, comments = 0, media = 0;
  for (const auto& child : dynamic_cast<YRCSSDocument&>(*document).CSSChildren()) {
    if (dynamic_cast<YRCSSSelector*>(child.get()) != nullptr) ++rules;
    if (dynamic_cast<YRCSSComment*>(child.get()) != nullptr) ++comments;
    if (auto* block = dynamic_cast<YRCSSMediaSelector*>(child.get())) {
      ++media;
      EXPECT_GE(block->Children().size(), 2u);
    }
  }
  EXPECT_EQ(rules, 8);
  EXPECT_EQ(comments, 2);
  EXPECT_EQ(media, 2);
  const std::string out = printed(*document);
  EXPECT_NE(out.find("  font-family:\"Helvetica Neue\", Arial, sans-serif;\n"), std::string::npos);
  EXPECT_NE(out.find("  background-image:url(\"images/logo small.png\");\n"), std::string::npos);
  EXPECT_NE(out.find("@media all {\n/* narrow screens */\n#header .logo  {\n  width:100px;\n}\n"),
            std::string::npos);
}

}  // namespace
