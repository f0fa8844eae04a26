#pragma once
// Parse tree and grammar framework: the node of the parse tree, the grammar
// (a map from kind name to kind), the kind base with the tree-building steps
// every recogniser shares, the grammar set and the grammar stack.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <new>
#include <stack>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/yrnodetext.h"
#include "parser/yrkindname.h"
#include "parser/yrnodelist.h"
#include "parser/yrnodeslabs.h"
#include "parser/yrnodetexts.h"
#include "parser/yrparsestate.h"

class YRXMLComplexElement;
class YRCSSElement;
class YRDTD;
class YRDTDElement;
class YRDTDSet;

/// The bytes [start, end) of the text. Parser positions may lie one past the
/// end of the text, so both ends are clamped to it; an end before the start
/// gives the empty text. Signed, so that "posend - 3" of a short node cannot
/// wrap round to the end of the document: compute offsets in int64_t.
std::string source_span(const std::string& text, int64_t start, int64_t end);
/// The same bytes without a copy.
std::string_view source_view(std::string_view text, int64_t start, int64_t end);

/// One node of the parse tree. Owns its children.
struct YRDTDElementStruct final {
  // Nodes made with new come from the parse-tree slabs.
  static void* operator new(std::size_t size) { return yrnodeslabs::Allocate(size); }
  static void operator delete(void* node, std::size_t size) noexcept {
    yrnodeslabs::Release(node, size);
  }

  YRDTDElementStruct();
  /// A node of the kind below `parent` (null for none), not yet one of its
  /// children: it spans the parent's current position (0 without a parent)
  /// up to `end` and takes the parent's level and root mode. Inline, as a
  /// parse makes about one node per byte of dense input.
  YRDTDElementStruct(YRDTDElement* kind, const YRKindName& kindName, YRDTD* grammar,
                     YRDTDElementStruct* parentNode, uint32_t end) noexcept
      : name(kindName),
        posstart(parentNode != nullptr ? parentNode->current : 0),
        posend(end),
        current(end),
        level(parentNode != nullptr ? parentNode->level : 0),
        openclose(0),
        rootmode(parentNode != nullptr ? parentNode->rootmode : 0),
        parent(parentNode),
        element(kind),
        dtd(grammar) {}
  ~YRDTDElementStruct();
  YRDTDElementStruct(const YRDTDElementStruct&) = delete;
  YRDTDElementStruct& operator=(const YRDTDElementStruct&) = delete;

  /// The node's own bytes [posstart, posend), clamped to the text.
  std::string SourceText(const std::string& text) const;
  /// The same bytes without a copy.
  std::string_view SourceView(std::string_view text) const;
  /// Tag name of an element node of a known grammar, else the node's own text.
  std::string GetText(const std::string& text) const;
  /// The result factory of every node: takes the document text and makes no
  /// element. Shared, not stored: a node is one of about one per byte.
  static YRXMLComplexElement* createRTObject(std::string& text);
  /// Debug print of the subtree to standard output.
  void Dump(const std::string& text) const;
  /// The node's own text followed by that of every descendant, to standard output.
  void DumpText(const std::string& text) const;

  YRKindName name;                       // kind name of the node
  uint32_t posstart = 0;                 // first byte of the node's own text
  uint32_t posend = 0;                   // one past its last byte
  uint32_t current = 0;                  // where the next child starts
  // One word for three small numbers. A level needs a node per step, so 29
  // bits outlast any tree that fits in memory.
  int32_t level : 29;                    // nesting depth, 0 for the root
  int32_t openclose : 2;                 // +1 opened a level, -1 closed one, 0 neither
  uint32_t rootmode : 1;                 // mode of the whole tree (0 or 1), copied from the parent
  // Not empty: the node is an error. The node's tag texts (TagName and the
  // others below) are kept behind the same pointer.
  YRNodeTexts errortext;
  YRNodeList children;                        // owned, in text order
  YRDTDElementStruct* parent = nullptr;       // null for the root
  YRDTDElement* element = nullptr;            // the kind that made the node
  YRDTD* dtd = nullptr;                       // grammar on top of the stack at creation

  /// Lower-cased tag name (element nodes).
  const std::string& TagName() const { return errortext.Tags().tagname; }
  /// Text of the last tag seen.
  const std::string& TagText() const { return errortext.Tags().tagtext; }
  /// Warning in HTML form; empty for none.
  std::string WarningText() const { return errortext.Tags().warning.Text(); }
  bool HasWarning() const { return errortext.Tags().warning.what != nullptr; }
  void SetTagName(std::string text);
  void SetTagText(std::string text);
  /// The warning's parts (see YRTagWarning); `versus` empty for none.
  void SetWarning(const char* what, const std::string& tag, uint32_t line,
                  const std::string& versus, uint32_t versusLine);
};
static_assert(alignof(YRDTDElementStruct) <= alignof(void*), "slabs align for pointers only");
// A node fills a 72-byte slot of its slab; the tree is read several times
// per document, so each byte more costs cache misses.
static_assert(sizeof(YRDTDElementStruct) <= 72, "a node keeps to a 72-byte slot");

/// Grammars in force during a parse; the top is the one used for new nodes.
/// One stack serves one parse of one text and carries that parse's state.
class GrammarStack : public std::stack<YRDTD*, std::deque<YRDTD*>> {
 public:
  /// Frees a node that was never linked and keeps its room for the next node
  /// to be made: containers that match nothing are tried at almost every
  /// position, and their room need not go back to the slabs.
  void KeepSpare(std::unique_ptr<YRDTDElementStruct> node);
  /// The kept room, or null; the caller makes a node in it.
  void* TakeSpare() { return spare_.release(); }

  /// The grammar's kinds under the names, looked up when a parse first asks
  /// for that list in that grammar: containers are tried at almost every
  /// position, so the search of the kept lists is inline. Throws
  /// YRException, as YRDTD::Kind, for a name without a kind.
  template <std::size_t N>
  std::array<YRDTDElement*, N> KindsOf(const YRDTD& grammar,
                                       const std::array<std::string_view, N>& names) {
    YRDTDElement* const* found = nullptr;
    for (const FoundKinds& list : foundKinds_) {
      if (list.grammar == &grammar && list.names == names.data()) {
        found = list.kinds.data();
        break;
      }
    }
    if (found == nullptr) found = LookUpKinds(grammar, names.data(), N);
    std::array<YRDTDElement*, N> kinds;
    std::copy(found, found + N, kinds.begin());
    return kinds;
  }

  YRParseState state;

 private:
  /// Looks the list up in the grammar and keeps it.
  YRDTDElement* const* LookUpKinds(const YRDTD& grammar, const std::string_view* names,
                                   std::size_t count);

  // One looked-up list; the names' address tells lists apart.
  struct FoundKinds {
    const YRDTD* grammar;
    const std::string_view* names;
    std::vector<YRDTDElement*> kinds;
  };

  // Gives the room of a node back to the slabs.
  struct ReleaseRoom {
    void operator()(void* room) const noexcept {
      YRDTDElementStruct::operator delete(room, sizeof(YRDTDElementStruct));
    }
  };

  std::unique_ptr<void, ReleaseRoom> spare_;
  std::vector<FoundKinds> foundKinds_;  // a few: one per container kind and grammar
};

/// One recogniser of a grammar. Kinds hold no state between calls.
class YRDTDElement {
 public:
  virtual bool IsAllowedOpenTag(std::string tag);
  virtual bool IsForbiddenClosingTag(std::string tag);
  /// Recognises this kind at current->current (or 0 without a current node);
  /// gives the node current afterwards, or null for no match.
  virtual YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                                    GrammarStack& stack) = 0;
  virtual ~YRDTDElement();
  virtual YRXMLComplexElement* CreateResultObject(const std::string& text,
                                                  YRDTDElementStruct* node);
  virtual YRCSSElement* AddToCSSModel(const std::string& text, YRDTDElementStruct* node,
                                      YRCSSElement* parent);

  /// The current node, or a new root made by this kind at position 0.
  YRDTDElementStruct* _get_or_create_root(YRDTDElementStruct* current, GrammarStack& stack,
                                          uint32_t mode);
  /// A new unlinked child of parent spanning [parent->current, position).
  YRDTDElementStruct* _out_result_structure_step0(YRDTDElementStruct* parent,
                                                  GrammarStack& stack, uint32_t position);
  /// Links a node made by step 0; gives the node that is current afterwards.
  YRDTDElementStruct* _commit_result_structure(YRDTDElementStruct* child, uint32_t position,
                                               int32_t levelChange);
  YRDTDElementStruct* _out_result_structure(YRDTDElementStruct* current, GrammarStack& stack,
                                            uint32_t position, int32_t levelChange);
  /// Zero-width close of an element left open; gives the closed element's parent.
  YRDTDElementStruct* _out_implicit_close(YRDTDElementStruct* current, GrammarStack& stack,
                                          uint32_t position, const std::string& tag);

  std::string name;

 protected:
  explicit YRDTDElement(std::string kindName);

  // The heap block a node of this kind takes when its second child comes.
  // Markup nodes mostly have two or three (a tag's close, its text, the end
  // tag; an attribute's blank, name and value).
  uint32_t firstChildBlock_ = 3;

 private:
  YRKindName nodeName_;  // `name` as the nodes of this kind carry it
};

// Node making is inline: every kind makes its nodes through these.

inline YRDTDElementStruct* YRDTDElement::_out_result_structure_step0(YRDTDElementStruct* parent,
                                                                     GrammarStack& stack,
                                                                     uint32_t position) {
  stack.state.stopPoint.Step();
  void* room = stack.TakeSpare();
  if (room == nullptr) room = YRDTDElementStruct::operator new(sizeof(YRDTDElementStruct));
  YRDTD* grammar = stack.empty() ? nullptr : stack.top();
  return ::new (room) YRDTDElementStruct(this, nodeName_, grammar, parent, position);
}

inline YRDTDElementStruct* YRDTDElement::_commit_result_structure(YRDTDElementStruct* child,
                                                                  uint32_t position,
                                                                  int32_t levelChange) {
  YRDTDElementStruct* parent = child->parent;
  if (parent == nullptr) return child;
  parent->current = position;
  parent->children.push_back(child, parent->element->firstChildBlock_);
  child->level = parent->level;
  if (levelChange > 0) {
    child->level += 1;
    child->openclose = 1;
    return child;
  }
  if (levelChange == 0) return parent;
  // A close: the closed element's parent becomes current.
  child->openclose = -1;
  YRDTDElementStruct* grandparent = parent->parent;
  if (grandparent != nullptr) grandparent->current = position;
  return grandparent;
}

inline YRDTDElementStruct* YRDTDElement::_out_result_structure(YRDTDElementStruct* current,
                                                               GrammarStack& stack,
                                                               uint32_t position,
                                                               int32_t levelChange) {
  std::unique_ptr<YRDTDElementStruct> node(_out_result_structure_step0(current, stack, position));
  YRDTDElementStruct* result = _commit_result_structure(node.get(), position, levelChange);
  node.release();  // linked into the tree now
  return result;
}

/// Base of the kinds whose nodes are plain text runs (the CSS kinds).
class YRDTDElement_TextOnly : public YRDTDElement {
 public:
  /// Builds nothing; writes a rule of 76 "t" to standard output. No builder asks for it.
  YRXMLComplexElement* CreateResultObject(const std::string& text,
                                          YRDTDElementStruct* node) override;

 protected:
  explicit YRDTDElement_TextOnly(std::string kindName) : YRDTDElement(std::move(kindName)) {
    // Containers of CSS declarations and value sets mostly hold five to
    // eight, but many hold ten to twelve (a declaration's blanks and
    // terminator count), and each growth is a heap block more.
    firstChildBlock_ = 12;
  }
};

/// One document grammar; owns its kinds.
class YRDTD {
 public:
  virtual ~YRDTD() = 0;
  YRDTD(const YRDTD&) = delete;
  YRDTD& operator=(const YRDTD&) = delete;

  /// The kind registered under the name; throws YRException when there is none.
  YRDTDElement* Kind(std::string_view kindName) const;

  YRDTDSet* dtdset = nullptr;
  std::string name;
  std::string rootname;
  std::map<std::string, YRDTDElement*, std::less<>> elements;  // found by views too

 protected:
  YRDTD(std::string grammarName, std::string rootKindName);
};

/// Grammars by document-kind key ("HTMLdocument", "XMLdocument", ...); owns them.
class YRDTDSet {
 public:
  YRDTDSet() = default;
  ~YRDTDSet();
  YRDTDSet(const YRDTDSet&) = delete;
  YRDTDSet& operator=(const YRDTDSet&) = delete;

  /// Stores the grammar under the key, deleting one stored there before.
  void Add(const std::string& key, YRDTD* grammar);
  /// The grammar under the key, or null.
  YRDTD* Find(const std::string& key) const;

  std::map<std::string, YRDTD*> grammars;
};
