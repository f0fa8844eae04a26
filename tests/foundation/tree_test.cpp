// Freeing trees: depth first and in order, without recursion, and without
// allocating, since a destructor may free a subtree while an exception of
// exhausted memory unwinds (a throw there would end the process).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/support/failing_allocator.h"
#include "foundation/yrtree.h"
#include "model/yrelement.h"
#include "parser/yrdtdparser.h"
#include "parser/yrstandardgrammars.h"

namespace {

using failing_allocator::Failing;

struct Node {
  Node(int id, std::vector<int>& freed) : id(id), freed(freed) {}
  ~Node() {
    freed.push_back(id);
    delete_trees<Node>(children);
  }
  Node* Add(int childId) {
    children.push_back(new Node(childId, freed));
    children.back()->parent = this;
    return children.back();
  }

  int id;
  std::vector<int>& freed;
  std::vector<Node*> children;
  Node* parent = nullptr;
};

TEST(DeleteTrees, NodesGoDepthFirstInOrderWithoutAllocating) {
  std::vector<int> freed;
  freed.reserve(16);  // the record of the order must not allocate either
  auto root = std::make_unique<Node>(1, freed);
  Node* two = root->Add(2);
  two->Add(3)->Add(4);
  two->Add(5);
  root->Add(6)->Add(7);
  {
    const Failing failing;
    root.reset();
    EXPECT_EQ(failing.Counted(), 0u);
  }
  EXPECT_EQ(freed, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

// Guards: the work list of the walk was once a vector made in the
// destructor; freeing a half-built element while a build unwound from a
// failed allocation then ended the process.
TEST(DeleteTrees, ElementAndParseTreesAreFreedWhileEveryAllocationFails) {
  auto pair = std::make_unique<YRXMLComplexElement>("p", false);
  pair->AppendChild(new YRXMLComplexElement("b", false));
  auto chain = std::make_unique<YRXMLComplexElement>("root", false);
  YRXMLComplexElement* deepest = chain.get();
  for (int i = 0; i < 100000; ++i) deepest = deepest->AppendChild(new YRXMLComplexElement("b", false));

  YRDTDSet set;
  add_standard_grammars(set);
  auto parser = std::make_unique<YRDTDParser>();
  std::unique_ptr<YRXMLComplexElement> sheet(
      parser->Parse("a { color: red }\n@media print { b { margin: 0 } }\n", set, "CSSdocument",
                   "DocumentCSS", 0));
  ASSERT_NE(parser->root, nullptr);

  const Failing failing;
  pair.reset();
  chain.reset();
  sheet.reset();
  parser.reset();  // with its parse tree
  EXPECT_EQ(failing.Counted(), 0u);
}

}  // namespace
