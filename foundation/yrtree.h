#pragma once
// Freeing trees whose nodes own their children through a `children` list of
// plain pointers and point back through a plain `parent` pointer (elements,
// parse nodes).

#include <cstddef>

/// Deletes the nodes of `roots` with their subtrees and empties `roots`.
/// Called by a node's destructor for its own children. A document may nest
/// far deeper than the stack allows recursion, so only the outermost call
/// deletes: a destructor that runs inside it hands its children to that
/// call's work list and returns. Each destructor still sees its children
/// until it gives them up, and nodes go depth first, a node before its
/// children, in order. The outermost call holds a `Scope` (by default none)
/// while it deletes.
/// It never allocates: it runs in destructors, also while an exception
/// unwinds (often one of exhausted memory), where a throw would end the
/// process. The work list is linked through the waiting nodes' own `parent`
/// pointers, which point at a node already deleted by then.
template <class Node, class Scope = std::nullptr_t, class List>
void delete_trees(List& roots) noexcept {
  if (roots.empty()) return;  // most nodes are leaves
  thread_local Node* waiting = nullptr;  // top of the work list
  thread_local bool running = false;
  for (auto root = roots.rbegin(); root != roots.rend(); ++root) {
    if (*root == nullptr) continue;
    (*root)->parent = waiting;
    waiting = *root;
  }
  roots.clear();
  if (running) return;
  running = true;
  [[maybe_unused]] const Scope scope{};
  while (waiting != nullptr) {
    Node* doomed = waiting;
    waiting = doomed->parent;
    delete doomed;
  }
  running = false;
}
