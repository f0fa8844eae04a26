#pragma once
// Freeing trees whose nodes own their children through a `children` list of
// plain pointers (elements, parse nodes).

#include <cstddef>
#include <vector>

/// Deletes the nodes of `roots` with their subtrees and empties `roots`.
/// Called by a node's destructor for its own children. A document may nest
/// far deeper than the stack allows recursion, so only the outermost call
/// deletes: a destructor that runs inside it hands its children to that
/// call's work list and returns. Each destructor still sees its children
/// until it gives them up, and nodes go depth first, a node before its
/// children, in order. The outermost call holds a `Scope` (by default none)
/// while it deletes.
template <class Node, class Scope = std::nullptr_t, class List>
void delete_trees(List& roots) {
  if (roots.empty()) return;  // most nodes are leaves
  thread_local std::vector<Node*>* running = nullptr;
  if (running != nullptr) {
    running->insert(running->end(), roots.rbegin(), roots.rend());
    roots.clear();
    return;
  }
  [[maybe_unused]] const Scope scope{};
  std::vector<Node*> pending(roots.rbegin(), roots.rend());
  roots.clear();
  running = &pending;
  while (!pending.empty()) {
    Node* doomed = pending.back();
    pending.pop_back();
    delete doomed;
  }
  running = nullptr;
}
