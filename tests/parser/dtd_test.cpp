/*
 * Drives the tree-building steps that grammar kinds share directly, without matching any text. A
 * test grammar supplies three kinds that never match, and a fixture pushes that grammar on the
 * stack each step receives. Roots come from _get_or_create_root. _out_result_structure opens a
 * node with +1, adds a leaf with 0 and closes with -1, moving the parent's current position to the
 * given end. The other tests cover node text reading, span clamping, dumps, spare-node reuse, kind
 * lookup and the grammar set's ownership of its grammars.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string_view>

#include "foundation/yrexception.h"
#include "parser/yrdtd.h"

namespace {

// A kind that matches nothing by itself; tests drive its tree-building steps.
class StepKind : public YRDTDElement {
 public:
  explicit StepKind(const std::string& kindName) : YRDTDElement(kindName) {}
  // Always no match, so a test only ever runs the inherited building steps it calls itself.
  YRDTDElementStruct* Parse(const std::string&, YRDTDElementStruct*, GrammarStack&) override {
    return nullptr;
  }
};

class TestGrammar : public YRDTD {
 public:
  // Kinds go into the grammar's elements map, which Kind() searches; these three names are all the
  // tests look up.
  explicit TestGrammar(const std::string& grammarName) : YRDTD(grammarName, "Document") {
    elements["Document"] = new StepKind("Document");
    elements["Element"] = new StepKind("Element");
    elements["T"] = new StepKind("T");
  }
};

class ParseTree : public ::testing::Test {
 protected:
  // Pushed once here, since every building step below takes the stack and reads the grammar on
  // top.
  ParseTree() : grammar("HTML") { stack.push(&grammar); }

  YRDTDElement* Kind(const std::string& kindName) { return grammar.Kind(kindName); }

  TestGrammar grammar;
  GrammarStack stack;
};

TEST_F(ParseTree, RootIsMadeOnlyWithoutCurrentNode) {
  std::unique_ptr<YRDTDElementStruct> root(Kind("Document")->_get_or_create_root(nullptr, stack, 1));
  EXPECT_EQ(root->name, "Document");
  EXPECT_EQ(root->level, 0);
  EXPECT_EQ(root->rootmode, 1u);
  EXPECT_EQ(root->dtd, &grammar);
  EXPECT_EQ(root->parent, nullptr);
  // With a current node given, no new root is made and the same node comes back, whatever kind
  // asks.
  EXPECT_EQ(Kind("T")->_get_or_create_root(root.get(), stack, 0), root.get());
}

TEST_F(ParseTree, OpenThenCloseMakesParentCurrentAgain) {
  std::unique_ptr<YRDTDElementStruct> root(Kind("Document")->_get_or_create_root(nullptr, stack, 1));
  // +1 appends a child one level down, copies the root's rootmode into it and returns it as the
  // new current node; the root's current moves to 5.
  YRDTDElementStruct* opened = Kind("Element")->_out_result_structure(root.get(), stack, 5, +1);
  ASSERT_NE(opened, root.get());
  EXPECT_EQ(opened->openclose, 1);
  EXPECT_EQ(opened->level, 1);
  EXPECT_EQ(opened->rootmode, 1u);
  EXPECT_EQ(root->current, 5u);

  // A leaf (0) keeps the current node; it spans from where the opened element stood, 5, to the
  // given end, 9.
  YRDTDElementStruct* leaf = Kind("T")->_out_result_structure(opened, stack, 9, 0);
  EXPECT_EQ(leaf, opened);
  ASSERT_EQ(opened->children.size(), 1u);
  EXPECT_EQ(opened->children[0]->posstart, 5u);
  EXPECT_EQ(opened->children[0]->posend, 9u);
  EXPECT_EQ(opened->children[0]->level, 1);

  // -1 appends a closer at the closed element's own level from 9 to 15, then returns that
  // element's parent with its current moved to 15.
  YRDTDElementStruct* after = Kind("Element")->_out_result_structure(opened, stack, 15, -1);
  EXPECT_EQ(after, root.get());
  EXPECT_EQ(root->current, 15u);
  const YRDTDElementStruct* closer = opened->children.back();
  EXPECT_EQ(closer->openclose, -1);
  EXPECT_EQ(closer->level, opened->level);
  EXPECT_EQ(closer->posstart, 9u);
}

TEST_F(ParseTree, ClosingDirectlyBelowRootGivesNull) {
  std::unique_ptr<YRDTDElementStruct> root(Kind("Document")->_get_or_create_root(nullptr, stack, 0));
  // The root has no parent to return, so the step gives null, yet the closer is still appended.
  EXPECT_EQ(Kind("Element")->_out_result_structure(root.get(), stack, 3, -1), nullptr);
  EXPECT_EQ(root->children.size(), 1u);
}

// Guards: a reused room once kept what the failed container had written on its node.
TEST_F(ParseTree, SpareRoomIsReusedForACleanNode) {
  std::unique_ptr<YRDTDElementStruct> root(Kind("Document")->_get_or_create_root(nullptr, stack, 1));
  // Values set on the parent show whether a reused node inherits anything.
  root->current = 7;
  root->level = 2;

  std::unique_ptr<YRDTDElementStruct> failed(Kind("T")->_out_result_structure_step0(root.get(), stack, 7));
  failed->errortext = "CSS comment does not terminate";
  // This leaf belongs to the failed node and goes with it when that node is recycled.
  Kind("T")->_out_result_structure(failed.get(), stack, 9, 0);  // freed with the failed node
  YRDTDElementStruct* const kept = failed.get();
  stack.KeepSpare(std::move(failed));

  // The spare must come back reset: with no parent it spans 0 to 3 at level 0, with no error text
  // or children.
  std::unique_ptr<YRDTDElementStruct> reused(Kind("Element")->_out_result_structure_step0(nullptr, stack, 3));
  ASSERT_EQ(reused.get(), kept);
  EXPECT_EQ(reused->name, "Element");
  EXPECT_EQ(reused->parent, nullptr);
  EXPECT_EQ(reused->posstart, 0u);
  EXPECT_EQ(reused->posend, 3u);
  EXPECT_EQ(reused->level, 0);
  EXPECT_EQ(reused->rootmode, 0u);
  EXPECT_TRUE(reused->errortext.empty());
  EXPECT_TRUE(reused->children.empty());
  // A spare is handed out only once.
  EXPECT_EQ(stack.TakeSpare(), nullptr);
}

TEST_F(ParseTree, UnlinkedNodeIsReturnedUnchangedByCommit) {
  YRDTDElementStruct* orphan = Kind("T")->_out_result_structure_step0(nullptr, stack, 4);
  // Commit leaves a node without a parent as it is, and such a node makes no runtime object, so
  // the test deletes it itself.
  EXPECT_EQ(Kind("T")->_commit_result_structure(orphan, 4, 0), orphan);
  EXPECT_EQ(orphan->createRTObject(grammar.name), nullptr);
  delete orphan;
}

TEST_F(ParseTree, ImplicitCloseIsZeroWidthAndReturnsParentOfClosedElement) {
  std::unique_ptr<YRDTDElementStruct> root(Kind("Document")->_get_or_create_root(nullptr, stack, 1));
  YRDTDElementStruct* li = Kind("Element")->_out_result_structure(root.get(), stack, 4, +1);
  // The closer takes the given tag text and has zero width at the element's start, 4; the root
  // becomes current with its current at 12.
  YRDTDElementStruct* after = Kind("Element")->_out_implicit_close(li, stack, 12, "li");
  EXPECT_EQ(after, root.get());
  const YRDTDElementStruct* closer = li->children.back();
  EXPECT_EQ(closer->TagText(), "li");
  EXPECT_EQ(closer->posstart, 4u);
  EXPECT_EQ(closer->posend, 4u);
  EXPECT_EQ(closer->openclose, -1);
  EXPECT_EQ(root->current, 12u);
}

// Guards: freeing the tree of 200,000 nested elements once overflowed the
// stack, as each node deleted its children itself.
TEST_F(ParseTree, DeepTreeIsFreed) {
  constexpr uint32_t kDepth = 200000;
  std::unique_ptr<YRDTDElementStruct> root(Kind("Document")->_get_or_create_root(nullptr, stack, 0));
  YRDTDElementStruct* current = root.get();
  for (uint32_t i = 0; i < kDepth; ++i) {
    // Ends of 3(i+1) and 3(i+1)+1 keep every position increasing, and each level gets one leaf
    // below its element.
    current = Kind("Element")->_out_result_structure(current, stack, 3 * (i + 1), +1);
    Kind("T")->_out_result_structure(current, stack, 3 * (i + 1) + 1, 0);
  }
  EXPECT_EQ(current->level, static_cast<int32_t>(kDepth));
  // Freeing 200,000 levels must finish without recursion deep enough to exhaust the stack.
  root.reset();
}

TEST(SourceSpan, ClampsToTheText) {
  const std::string text = "abcdef";
  // Start and end are clamped to 0 through the text's size, and an empty span results when start
  // reaches end: {4,7} gives "ef", and {-2,2} gives "ab".
  struct Case {
    int64_t start, end;
    const char* expected;
  } cases[] = {{0, 6, "abcdef"}, {2, 4, "cd"}, {4, 7, "ef"},  {6, 7, ""},
               {7, 9, ""},       {4, 2, ""},   {3, -1, ""},   {-2, 2, "ab"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.end));
    EXPECT_EQ(source_span(text, c.start, c.end), c.expected);
  }
}

TEST_F(ParseTree, GetTextGivesTagNamesOfElementNodes) {
  const std::string text = "<DIV>x</DIV>";
  // For an HTML "Element" node, GetText yields the tag name: 0 to 4 covers "<DIV", and 6 to 12
  // covers "</DIV>".
  YRDTDElementStruct open;
  open.name = "Element";
  open.dtd = &grammar;
  open.openclose = 1;
  open.posstart = 0;
  open.posend = 4;
  EXPECT_EQ(open.GetText(text), "DIV");

  YRDTDElementStruct close;
  close.name = "Element";
  close.dtd = &grammar;
  close.openclose = -1;
  close.posstart = 6;
  close.posend = 12;
  EXPECT_EQ(close.GetText(text), "DIV");

  // Guards: a close node whose end is 0 once read back as the rest of the document.
  close.posstart = 0;
  close.posend = 0;
  EXPECT_EQ(close.GetText(text), "");
}

TEST_F(ParseTree, GetTextOfAnUnknownGrammarWarnsAndGivesOwnText) {
  // A grammar with an empty name is unknown to GetText, which warns on stderr and returns the
  // node's own span, 1 to 99 clamped to "b>".
  TestGrammar plain("");
  YRDTDElementStruct node;
  node.name = "Element";
  node.dtd = &plain;
  node.posstart = 1;
  node.posend = 99;  // one past the end and beyond: clamped
  testing::internal::CaptureStderr();
  EXPECT_EQ(node.GetText("<b>"), "b>");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "warning: unknown DTD\n");
}

TEST_F(ParseTree, DumpReportsAStartBeyondTheText) {
  YRDTDElementStruct node;
  node.name = "T";
  node.dtd = &grammar;
  node.posstart = 5;
  node.posend = 7;
  // A start of 5 past the 3-byte text makes Dump print the PROBLEM line with start 5 and length 2
  // instead of a substring.
  testing::internal::CaptureStdout();
  node.Dump("abc");
  const std::string dumped = testing::internal::GetCapturedStdout();
  EXPECT_NE(dumped.find("HTML:T: current: 0\nposstart: 5\nposend: 7\nlevel: 0, 0\n"
                        "PROBLEM with writing substring: 5, 2 and a string with length: 3\n"),
            std::string::npos)
      << dumped;

  testing::internal::CaptureStdout();
  node.posstart = 1;
  node.posend = 3;
  // DumpText prints only the span, 1 to 3, with no line end.
  node.DumpText("abc");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "bc");
}

// Names are shared copies, not the grammar's: a tree kept beyond its grammar
// still reads them.
TEST(ParseTreeNames, OutliveTheGrammarThatMadeTheNode) {
  std::unique_ptr<YRDTDElementStruct> root;
  {
    TestGrammar grammar("HTML");
    GrammarStack stack;
    stack.push(&grammar);
    // The grammar and its stack are destroyed at the end of this block, while the root outlives
    // them.
    root.reset(grammar.Kind("Document")->_get_or_create_root(nullptr, stack, 0));
  }
  EXPECT_EQ(root->name, "Document");
  EXPECT_EQ("Document" + root->name, "DocumentDocument");
}

TEST_F(ParseTree, KindListsAreTheGrammarsOwnAndMissingKindsThrow) {
  static constexpr std::array<std::string_view, 2> kNames{"Element", "T"};
  // The kinds come back in the order of the names, taken from the grammar passed in.
  const auto [element, word] = stack.KindsOf(grammar, kNames);
  EXPECT_EQ(element, Kind("Element"));
  EXPECT_EQ(word, Kind("T"));
  TestGrammar other("XML");
  // Each grammar gives its own kinds, and a later call for the first grammar still gives the first
  // grammar's kinds.
  EXPECT_EQ(stack.KindsOf(other, kNames)[1], other.Kind("T"));
  EXPECT_EQ(stack.KindsOf(grammar, kNames)[1], Kind("T"));
  static constexpr std::array<std::string_view, 2> kOneMissing{"T", "Nothing"};
  // One missing name makes the whole lookup throw.
  EXPECT_THROW(stack.KindsOf(grammar, kOneMissing), YRException);
}

TEST(Grammar, UnknownKindThrows) {
  TestGrammar grammar("XML");
  EXPECT_EQ(grammar.Kind("T")->name, "T");
  // Unknown names throw instead of giving null.
  EXPECT_THROW(grammar.Kind("Nope"), YRException);
}

TEST(GrammarSet, OwnsItsGrammarsAndReplacesByKey) {
  YRDTDSet set;
  auto* first = new TestGrammar("XML");
  set.Add("XMLdocument", first);
  set.Add("XMLdocument", new TestGrammar("XML"));  // the first is deleted
  EXPECT_NE(set.Find("XMLdocument"), nullptr);
  EXPECT_EQ(set.Find("CSSdocument"), nullptr);
  // Adding under an existing key replaces the entry, so only one entry remains.
  EXPECT_EQ(set.grammars.size(), 1u);
}

}  // namespace
