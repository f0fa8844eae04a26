#pragma once
// The node a kind works on: the current node it was given, or a root it makes
// itself when it was given none. A root made here is deleted again unless the
// kind matched, so a kind that does not match, or throws, leaves nothing behind.

#include <cstddef>
#include <cstdint>
#include <string>

#include "parser/yrdtd.h"

class YRWorkNode {
 public:
  YRWorkNode(YRDTDElement& kind, YRDTDElementStruct* current, GrammarStack& stack, uint32_t mode)
      : kind_(kind),
        stack_(stack),
        // Kinds are called with a current node at almost every position;
        // only the first call of a parse makes a root.
        node_(current != nullptr ? current : kind._get_or_create_root(nullptr, stack, mode)),
        ownedRoot_(current == nullptr ? node_ : nullptr) {}
  ~YRWorkNode() { delete ownedRoot_; }
  YRWorkNode(const YRWorkNode&) = delete;
  YRWorkNode& operator=(const YRWorkNode&) = delete;

  YRDTDElementStruct* get() const { return node_; }
  YRDTDElementStruct* operator->() const { return node_; }

  /// The kind's answer. A match (not null) is part of the tree that a root
  /// made here heads, so the root goes with it to the caller.
  YRDTDElementStruct* Answer(YRDTDElementStruct* result) {
    if (result != nullptr) ownedRoot_ = nullptr;
    return result;
  }

  /// Adds a leaf of the kind from the current position up to `end` and answers
  /// as a match; an end of npos is no match.
  YRDTDElementStruct* AddLeaf(size_t end, int32_t levelChange = 0) {
    if (end == std::string::npos) return nullptr;
    return Answer(
        kind_._out_result_structure(node_, stack_, static_cast<uint32_t>(end), levelChange));
  }

 private:
  YRDTDElement& kind_;
  GrammarStack& stack_;
  YRDTDElementStruct* node_;
  YRDTDElementStruct* ownedRoot_;
};
