/*
 * Checks that YRCSSDocument turns a hand-built tree of parse nodes into CSS elements, prints them,
 * and deletes each element once through either of its base classes. The tests' grammar maps the
 * node names "rule" and "note" to kinds whose AddToCSSModel adds counted selectors, declarations
 * and comments under the element it is given. Each counted class raises gDeaths in its destructor,
 * so a test resets the counter, frees the document and compares the total with the number of
 * counted elements it made.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "css/yrcssdocument.h"
#include "css/yrcssproperty.h"
#include "parser/yrdtd.h"

namespace {

// A tiny grammar of the tests' own: a "rule" node becomes a selector holding
// one declaration per "decl" child ("name:value"); a "note" node becomes a comment.

std::string Printed(YRCSSDocument& document) {
  std::ostringstream out;
  document.Print(out);
  return out.str();
}

// One counter for all three counted classes; each test sets it to zero before making the elements
// it measures.
int gDeaths = 0;

/// Counts its destructions, to show the document deletes each element once.
class CountedSelector : public YRCSSSelector {
 public:
  using YRCSSSelector::YRCSSSelector;
  ~CountedSelector() override { ++gDeaths; }
};

class CountedComment : public YRCSSComment {
 public:
  using YRCSSComment::YRCSSComment;
  ~CountedComment() override { ++gDeaths; }
};

class CountedProperty : public YRCSSBaseclassProperty {
 public:
  // A null inspector and an empty grammar: the property only keeps its name and whatever value is
  // appended later.
  explicit CountedProperty(const std::string& name) : YRCSSBaseclassProperty(nullptr, name, "") {}
  ~CountedProperty() override { ++gDeaths; }
};

class TestKind : public YRDTDElement {
 public:
  explicit TestKind(const std::string& kindName) : YRDTDElement(kindName) {}
  // Never reached here, since the tests build the parse nodes themselves; only AddToCSSModel is
  // used.
  YRDTDElementStruct* Parse(const std::string&, YRDTDElementStruct*, GrammarStack&) override {
    return nullptr;
  }
};

class RuleKind : public TestKind {
 public:
  RuleKind() : TestKind("rule") {}
  // Adds a selector holding the node's source text to the parent, then one property per child,
  // split at the first colon: "color:red" gives name "color" and value "red". Returns the
  // selector.
  YRCSSElement* AddToCSSModel(const std::string& text, YRDTDElementStruct* node,
                              YRCSSElement* parent) override {
    YRCSSElement* rule = parent->Add(new CountedSelector(node->SourceText(text)));
    for (YRDTDElementStruct* child : node->children) {
      const std::string declaration = child->SourceText(text);
      const auto colon = declaration.find(':');
      auto* property = new CountedProperty(declaration.substr(0, colon));
      property->AppendValue(declaration.substr(colon + 1));
      rule->Add(property);
    }
    return rule;
  }
};

class NoteKind : public TestKind {
 public:
  NoteKind() : TestKind("note") {}
  YRCSSElement* AddToCSSModel(const std::string& text, YRDTDElementStruct* node,
                              YRCSSElement* parent) override {
    return parent->Add(new CountedComment(node->SourceText(text)));
  }
};

class TestGrammar : public YRDTD {
 public:
  TestGrammar() : YRDTD("TESTcss", "sheet") {
    elements["rule"] = new RuleKind();
    elements["note"] = new NoteKind();
  }
  ~TestGrammar() override = default;
};

// Links a new node under the parent; start and end are byte offsets into the text read as a
// half-open range, so the rule at 0..2 below reads "h1" and the note at 21..24 reads " x ".
YRDTDElementStruct* Node(YRDTDElementStruct* parent, YRDTD* grammar, const std::string& kind,
                         uint32_t start, uint32_t end) {
  auto* node = new YRDTDElementStruct();
  node->name = kind;
  node->posstart = start;
  node->posend = end;
  node->dtd = grammar;
  node->parent = parent;
  parent->children.push_back(node);
  return node;
}

TEST(CSSDocument, BuildsFromParseNodesAndPrints) {
  TestGrammar grammar;
  //                        0123456789012345678901
  const std::string text = "h1 color:red margin:0 x ";
  YRDTDElementStruct root;
  root.name = "sheet";
  root.dtd = &grammar;
  YRDTDElementStruct* rule = Node(&root, &grammar, "rule", 0, 2);
  Node(rule, &grammar, "decl", 3, 12);
  Node(rule, &grammar, "decl", 13, 21);
  // No kind is registered under this name, and the document expects only two elements, so this
  // node adds nothing.
  Node(&root, &grammar, "unregistered", 0, 2);
  Node(&root, &grammar, "note", 21, 24);

  gDeaths = 0;
  {
    YRCSSDocument document(text, &root);
    EXPECT_EQ(document.Name(), "DocumentCSS");
    EXPECT_TRUE(document.IsSelfClosing());
    EXPECT_EQ(document.CSSChildren().size(), 2u);
    EXPECT_TRUE(document.children.empty());
    EXPECT_EQ(Printed(document), "h1 {\n  color:red;\n  margin:0;\n}\n\n/* x */\n");
  }
  // The selector, its two properties and the comment, each destroyed once when the document leaves
  // scope.
  EXPECT_EQ(gDeaths, 4);
}

TEST(CSSDocument, DeletesEveryElementOnceThroughEitherBase) {
  gDeaths = 0;
  auto* document = new YRCSSDocument(std::string(), nullptr);
  YRCSSElement* asCSS = document;
  // Not a counted class, so the four deaths are the rule, its property, its comment and the
  // top-level comment.
  auto* media = new YRCSSMediaSelector("@media screen");
  auto* rule = new CountedSelector("a");
  rule->Add(new CountedProperty("p"));
  rule->Add(new CountedComment("c"));
  media->Add(rule);
  asCSS->Add(media);
  asCSS->Add(new CountedComment("top"));
  EXPECT_EQ(asCSS->Add(nullptr), nullptr);
  // Deleting through the XML base must still free the whole CSS subtree; the second document
  // checks the same through the CSS base.
  delete static_cast<YRXMLComplexElement*>(document);
  EXPECT_EQ(gDeaths, 4);

  gDeaths = 0;
  YRCSSElement* other = new YRCSSDocument(std::string(), nullptr);
  other->Add(new CountedComment("x"));
  delete other;
  EXPECT_EQ(gDeaths, 1);
}

TEST(CSSDocument, EmptyDocumentsPrintNothingOrTheirBanner) {
  YRDTDElementStruct root;
  // Text but no child nodes: nothing is printed, not even the banner a default-made document
  // prints.
  YRCSSDocument empty("a{}", &root);
  EXPECT_EQ(Printed(empty), "");

  YRCSSDocument made;
  EXPECT_EQ(Printed(made), "/*CSS document created using FrimoFrame 1.13.0, release# 63*/\n");
  std::ostringstream viaElement;
  static_cast<YRXMLComplexElement&>(made).Print(viaElement);
  EXPECT_EQ(viaElement.str(), Printed(made));
}

}  // namespace
