/*
 * Exercises the tree and attribute operations of YRXMLComplexElement: moving children and keeping
 * parent pointers, depth-limited and attribute-based searches, replacement by key, attribute
 * storage with registered member attributes, parsing of "name=value" text, and destruction with
 * observer calls. SmallTree builds a fixed five-element tree held by a unique_ptr, whose
 * destructor frees the descendants. WithId and Names label elements as name plus id, so results
 * compare as strings. The failure signals are pinned down: YRException for null entries and
 * missing parents, the integer 2 for a repeated attribute name, and std::invalid_argument from a
 * double member's conversion.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/yrexception.h"
#include "model/yrelement.h"

namespace {

using Element = YRXMLComplexElement;

// Returns a raw heap element that the caller hands to AppendChild, which takes it into the tree.
Element* WithId(const std::string& tag, const std::string& id) {
  auto* element = new Element(tag, false);
  element->SetAttribute("id", id);
  return element;
}

std::vector<std::string> Names(const YRXMLElementList& list) {
  std::vector<std::string> names;
  // "a" with id "1" gives "a1"; an element without an id contributes its bare name through the
  // empty default.
  for (Element* element : list) names.push_back(element->Name() + element->GetAttribute("id", ""));
  return names;
}

// root
//   a#1
//     b#2
//       a#3
//   c#4
struct SmallTree {
  SmallTree() : root(new Element("root", false)) {
    Element* a1 = root->AppendChild(WithId("a", "1"));
    Element* b2 = a1->AppendChild(WithId("b", "2"));
    b2->AppendChild(WithId("a", "3"));
    root->AppendChild(WithId("c", "4"));
  }
  std::unique_ptr<Element> root;
};

TEST(ElementChildren, NullIsRefused) {
  Element root("root", false);
  // Each add method returns nullptr for a null argument and leaves the child list untouched.
  EXPECT_EQ(root.AppendChild(nullptr), nullptr);
  EXPECT_EQ(root.PrependChild(nullptr), nullptr);
  EXPECT_EQ(root.AddChild(nullptr), nullptr);
  EXPECT_TRUE(root.children.empty());
}

TEST(ElementChildren, PrependRemoveAdoptWrap) {
  Element root("root", false);
  Element* second = root.AppendChild(new Element("second", false));
  Element* first = root.PrependChild(new Element("first", false));
  EXPECT_EQ(first->parent, &root);

  root.RemoveChild(first);
  EXPECT_EQ(first->parent, &root);  // left as it was; the caller owns it now
  ASSERT_EQ(root.children.size(), 1u);
  // Holding first in a unique_ptr frees it at the end of the test, because root no longer lists
  // it.
  std::unique_ptr<Element> removed(first);

  Element other("other", false);
  other.AppendChild(new Element("x", false));
  other.AppendChild(new Element("y", false));
  // After the removal root holds only second, so appending x and y from other gives three
  // children, and each moved child's parent is reset to root.
  root.AdoptChildren(&other);
  EXPECT_TRUE(other.children.empty());
  ASSERT_EQ(root.children.size(), 3u);
  EXPECT_EQ(root.children[2]->parent, &root);

  auto* wrapper = new Element("wrapper", false);
  // The wrapper takes second's slot (index 0), and second moves beneath it.
  EXPECT_TRUE(root.WrapChild(second, wrapper));
  EXPECT_EQ(root.children[0], wrapper);
  EXPECT_EQ(wrapper->parent, &root);
  EXPECT_EQ(second->parent, wrapper);
}

TEST(ElementChildren, WrapOfANonChildChangesNothing) {
  Element root("root", false);
  Element stranger("stranger", false);
  Element wrapper("wrapper", false);
  // A stranger that is not among root's children makes WrapChild return false before it touches
  // either element, which matters here because all three live on the stack.
  EXPECT_FALSE(root.WrapChild(&stranger, &wrapper));
  EXPECT_TRUE(wrapper.children.empty());
}

TEST(ElementChildren, InsertParentNeedsAParent) {
  Element root("root", false);
  Element* child = root.AppendChild(new Element("child", false));
  // The new element takes child's slot in root and becomes child's parent, so the depth grows by
  // one without reordering root's children.
  Element* inserted = child->InsertParent(new Element("between", false));
  EXPECT_EQ(root.children[0], inserted);
  EXPECT_EQ(child->parent, inserted);

  Element orphan("orphan", false);
  Element unused("unused", false);
  try {
    orphan.InsertParent(&unused);
    FAIL();
  } catch (const YRException& error) {
    EXPECT_STREQ(error.what(), "missing parent.");
  }
}

TEST(ElementCollect, ByNameHonoursDepthAndFindsItself) {
  SmallTree tree;
  Element* a1 = tree.root->children[0];
  YRXMLElementList all;
  // CollectByName includes the element it starts from, and -1 means no depth limit. As traced:
  // depth 1 yields only a1 itself, while depth 2 already reaches a3, which sits under b2.
  a1->CollectByName("a", all, -1);
  EXPECT_EQ(Names(all), (std::vector<std::string>{"a1", "a3"}));

  YRXMLElementList shallow;
  a1->CollectByName("a", shallow, 1);
  EXPECT_EQ(Names(shallow), (std::vector<std::string>{"a1"}));

  YRXMLElementList two;
  a1->CollectByName("a", two, 2);
  EXPECT_EQ(Names(two), (std::vector<std::string>{"a1", "a3"}));

  YRXMLElementList below;
  a1->CollectByName("a", below, -5);  // below -1 behaves like 0
  EXPECT_EQ(below.size(), 1u);
}

TEST(ElementCollect, NullChildEntryThrows) {
  Element root("root", false);
  // Pushing into children directly bypasses AppendChild's null check, so only the traversal can
  // catch the null entry.
  root.children.push_back(nullptr);
  YRXMLElementList list;
  try {
    root.CollectByName("x", list, -1);
    FAIL();
  } catch (const YRException& error) {
    EXPECT_STREQ(error.what(), "Nullelement");
  }
}

TEST(ElementCollect, ByAttributeInPreOrder) {
  SmallTree tree;
  // Marks are set on c4 before b2, yet the result is b2 then c4: the order comes from the
  // pre-order walk, not from when the marks were set.
  tree.root->children[1]->SetAttribute("mark", "");
  tree.root->children[0]->children[0]->SetAttribute("mark", "");
  YRXMLElementList marked;
  tree.root->CollectWithAttribute(marked, "mark");
  EXPECT_EQ(Names(marked), (std::vector<std::string>{"b2", "c4"}));

  // The search descends the whole subtree, so a3, three levels below root, is found. A value that
  // nothing carries gives nullptr.
  EXPECT_EQ(tree.root->FindByAttributeValue("id", "3")->Name(), "a");
  EXPECT_EQ(tree.root->FindByAttributeValue("id", "9"), nullptr);

  // An unset member prints nothing and so equals the empty text.
  YRXMLStringYRAttribute unsetId;
  Element page("page", false);
  page.RegisterMemberAttribute("id", &unsetId);
  // The search also tests the element it is called on, so page itself is returned.
  EXPECT_EQ(page.FindByAttributeValue("id", ""), &page);
}

TEST(ElementChildren, DeleteFirstChildWhereLooksOnlyAtDirectChildren) {
  SmallTree tree;
  // a3 is a grandchild, so nothing is deleted and both "a" elements remain.
  tree.root->DeleteFirstChildWhere("id", "3");
  YRXMLElementList all;
  EXPECT_EQ(tree.root->CollectByName("a", all, -1).size(), 2u);

  // a1 is a direct child, so it goes together with its subtree, leaving only c4.
  tree.root->DeleteFirstChildWhere("id", "1");
  ASSERT_EQ(tree.root->children.size(), 1u);
  EXPECT_EQ(tree.root->children[0]->GetAttribute("id", ""), "4");
}

TEST(ElementChildren, ReplaceOrAppendTestsDirectChildrenBeforeGrandchildren) {
  SmallTree tree;
  tree.root->children[0]->children[0]->SetAttribute("key", "k");  // b2, a grandchild
  tree.root->children[1]->SetAttribute("key", "k");               // c4, a direct child
  auto* fresh = new Element("fresh", false);
  // b2 (a grandchild) and c4 (a direct child) both carry key=k. The direct child wins, so fresh
  // takes c4's index 1 and receives the key attribute itself. The result is true when an element
  // was replaced.
  EXPECT_TRUE(tree.root->ReplaceOrAppendChild(fresh, "key", "k"));
  EXPECT_EQ(tree.root->children[1], fresh);
  EXPECT_EQ(fresh->parent, tree.root.get());
  EXPECT_EQ(fresh->GetAttribute("key", ""), "k");

  auto* appended = new Element("new", false);
  // With no match the element is appended, given id=77, and the result is false; a null element
  // also gives false.
  EXPECT_FALSE(tree.root->ReplaceOrAppendChild(appended, "id", "77"));
  EXPECT_EQ(tree.root->children.back(), appended);
  EXPECT_EQ(appended->GetAttribute("id", ""), "77");
  EXPECT_FALSE(tree.root->ReplaceOrAppendChild(nullptr, "id", "1"));
}

// Guards: an element whose attribute refused the value was once left owned by
// no one (the sanitizer build reports the leak).
TEST(ElementChildren, ReplaceOrAppendDeletesTheElementItCouldNotAppend) {
  SmallTree tree;
  YRXMLDoubleYRAttribute size;
  auto* refusing = new Element("input", false);
  refusing->RegisterMemberAttribute("size", &size);
  // The size member is a double, so "big" fails to convert. The exception reaches the caller and
  // root keeps its two children.
  EXPECT_THROW(tree.root->ReplaceOrAppendChild(refusing, "size", "big"), std::invalid_argument);
  EXPECT_EQ(tree.root->children.size(), 2u);
}

TEST(ElementChildren, FirstChildElementSkipsNodesThatAreNoElements) {
  Element root("root", false);
  EXPECT_EQ(root.FirstChildElement(false), nullptr);
  root.AppendChild(new Element("procinst", false));
  root.AppendChild(new Element("comment", false));
  Element* text = root.AppendChild(new Element("texti", true));
  Element* div = root.AppendChild(new Element("div", false));
  // Elements named procinst and comment are skipped. With false the "texti" element counts and is
  // returned; with true it is skipped as well, and div is returned.
  EXPECT_EQ(root.FirstChildElement(false), text);
  EXPECT_EQ(root.FirstChildElement(true), div);
}

TEST(ElementAttributes, SortedByteWiseAndReadBack) {
  Element element("div", false);
  element.SetAttribute("style", "s");
  element.SetAttribute("id", "i");
  element.SetAttribute("Zed", "z");
  element.InsertAttribute("bare", nullptr);
  std::vector<std::string> order;
  for (const auto& entry : element.attributes) order.push_back(entry.first);
  // The map orders keys byte-wise, so "Zed" (capital Z) sorts before every lowercase name.
  EXPECT_EQ(order, (std::vector<std::string>{"Zed", "bare", "id", "style"}));

  EXPECT_EQ(element.GetAttribute("missing", "dflt"), "dflt");
  // A bare attribute reads back as "" through GetAttribute, yet AttributeEquals with "" is false,
  // so "bare" and "set but empty" stay distinct.
  EXPECT_EQ(element.GetAttribute("bare", "dflt"), "");
  EXPECT_FALSE(element.AttributeEquals("bare", ""));
  EXPECT_TRUE(element.HasAttribute("bare"));

  // AppendToAttribute concatenates onto an existing value ("i" becomes "i2") and creates the
  // attribute when it is absent.
  element.AppendToAttribute("id", "2");
  element.AppendToAttribute("new", "n");
  EXPECT_EQ(element.GetAttribute("id", ""), "i2");
  EXPECT_EQ(element.GetAttribute("new", ""), "n");

  element.SetAttribute("bare", "now");
  EXPECT_EQ(element.GetAttribute("bare", ""), "now");

  // RemoveAttribute reports whether an entry was there, so a second call on the same name returns
  // false.
  EXPECT_TRUE(element.RemoveAttribute("id"));
  EXPECT_FALSE(element.RemoveAttribute("id"));
}

TEST(ElementAttributes, DuplicateInsertThrowsTwoAndKeepsTheOldEntry) {
  Element element("div", false);
  element.SetAttribute("id", "old");
  try {
    element.InsertAttribute("id", new YRXMLGenericAttribute("new"));  // must not leak
    FAIL();
  } catch (int code) {
    EXPECT_EQ(code, 2);
  }
  // After the throw the original entry and its value are kept.
  EXPECT_EQ(element.GetAttribute("id", ""), "old");

  YRXMLStringYRAttribute member;
  // Registering a member under a name already in use throws the same integer type.
  EXPECT_THROW(element.RegisterMemberAttribute("id", &member), int);
}

TEST(ElementAttributes, MemberConvertsByItsOwnRulesAndOutlivesItsProxy) {
  YRXMLDoubleYRAttribute size;
  {
    Element element("input", false);
    element.RegisterMemberAttribute("size", &size);
    // SetAttribute on a registered name goes through the member's conversion, so "80" becomes the
    // number 80 and "big" throws std::invalid_argument.
    element.SetAttribute("size", "80");
    EXPECT_EQ(size.Value(), 80);
    EXPECT_THROW(element.SetAttribute("size", "big"), std::invalid_argument);
    EXPECT_TRUE(element.RemoveAttribute("size"));  // only the proxy goes
  }
  // The member lives outside the element, so it keeps 80 after the element's destruction.
  EXPECT_EQ(size.Value(), 80);
}

TEST(ElementAttributes, AssignAttribute) {
  YRXMLDoubleYRAttribute size;
  Element element("input", false);
  element.RegisterMemberAttribute("size", &size);

  struct Case {
    const char* text;
    const char* name;
    // Quoted values lose their quotes and unquoted ones lose one byte at each end. A name without
    // "=" sets nothing and flags no error, while "short=" flags an error. "one='" yields an empty
    // value.
    const char* value;  // null: attribute absent afterwards
    bool error;
  } cases[] = {
      {"size='80'", "size", "80", false},
      {"title=\"a b\"", "title", "a b", false},
      {"plain=abcd", "plain", "bc", false},  // unquoted: first and last byte go
      {"nothing", "nothing", nullptr, false},
      {"short=", "short", nullptr, true},
      {"empty=''", "empty", "", false},
      {"one='", "one", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh element per case keeps names from earlier cases from colliding with the integer-2
    // duplicate rule.
    Element fresh("input", false);
    fresh.AssignAttribute(c.text);
    EXPECT_EQ(fresh.HasAttribute(c.name), c.value != nullptr);
    if (c.value != nullptr) {
      EXPECT_EQ(fresh.GetAttribute(c.name, "?"), c.value);
    }
    EXPECT_EQ(fresh.hasError, c.error);
    if (c.error) {
      // The message is compared exactly as the element produces it.
      EXPECT_EQ(fresh.ErrorText(), "error catched while assigning attritutes");
    }
  }

  element.AssignAttribute("size='80'");
  EXPECT_EQ(size.Value(), 80);
  element.AssignAttribute("size='big'");  // the member's conversion error is caught
  EXPECT_TRUE(element.hasError);
  // The failed conversion leaves the member's earlier value of 80 in place.
  EXPECT_EQ(size.Value(), 80);
}

class RecordingObserver : public YRWidgetManager_base {
 public:
  // Records each element it is told about and how many children that element still had at the
  // moment of the call.
  void ElementDestroyed(YRXMLComplexElement* element) override {
    seen.push_back(element);
    // Attributes and children are still there when the observer is told.
    childrenAtCall.push_back(element->children.size());
  }
  std::vector<YRXMLComplexElement*> seen;
  std::vector<size_t> childrenAtCall;
};

TEST(ElementLifetime, ObserversAreToldOnceInDocumentOrderBeforeChildrenGo) {
  RecordingObserver observer;
  SmallTree tree;
  Element* root = tree.root.get();
  Element* a1 = root->children[0];
  Element* b2 = a1->children[0];
  Element* a3 = b2->children[0];
  Element* c4 = root->children[1];
  // Each element must have the observer set on it; one set only on root would not be told about
  // the descendants.
  for (Element* element : {root, a1, b2, a3, c4}) element->SetObserver(&observer);
  tree.root.reset();
  EXPECT_EQ(observer.seen, (std::vector<Element*>{root, a1, b2, a3, c4}));
  // Calls come in pre-order (root, a1, b2, a3, c4), and each element still holds its children when
  // told: root 2, a1 1, b2 1, a3 0, c4 0.
  EXPECT_EQ(observer.childrenAtCall, (std::vector<size_t>{2, 1, 1, 0, 0}));
}

// Guards: freeing 200,000 nested elements (600 KB of "<b>") once overflowed
// the stack, as each destructor deleted its children itself.
TEST(ElementLifetime, DeepChainIsFreed) {
  constexpr int kDepth = 200000;
  for (bool allChildren : {false, true}) {
    auto root = std::make_unique<Element>("root", false);
    Element* deepest = root.get();
    // AppendChild returns the new child, so each pass steps one level deeper and builds one chain
    // of 200,000 elements.
    for (int i = 0; i < kDepth; ++i) deepest = deepest->AppendChild(new Element("b", false));
    if (allChildren) {
      // The second pass frees the chain through DeleteAllChildren before the root goes, so both
      // ways of freeing a deep chain are exercised.
      root->DeleteAllChildren();
      EXPECT_TRUE(root->children.empty());
    }
    root.reset();
  }
}

TEST(ElementLifetime, CheckNotNull) {
  // CheckNotNull is static; it throws YRException for null and returns normally for a real
  // element.
  EXPECT_THROW(Element::CheckNotNull(nullptr), YRException);
  Element element("x", false);
  EXPECT_NO_THROW(Element::CheckNotNull(&element));
}

}  // namespace
