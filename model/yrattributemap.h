#pragma once
// The attribute objects of an element by name, in byte order of the names.
// A parsed page has an element for every word, nearly all without
// attributes: the tree is made only when the first name is entered, so an
// empty map costs one pointer, while a tag with very many attributes still
// costs a logarithmic step per name.

#include <cstddef>
#include <map>
#include <memory>
#include <string>

class YRXMLComplexAttribute2;

class YRAttributeMap {
  using Tree = std::map<std::string, YRXMLComplexAttribute2*>;

 public:
  using value_type = Tree::value_type;
  using iterator = Tree::iterator;
  using const_iterator = Tree::const_iterator;

  iterator begin() { return Entries().begin(); }
  iterator end() { return Entries().end(); }
  const_iterator begin() const { return Entries().begin(); }
  const_iterator end() const { return Entries().end(); }
  bool empty() const { return Entries().empty(); }
  std::size_t size() const { return Entries().size(); }

  /// The entry of that name, or end().
  iterator find(const std::string& name) { return Entries().find(name); }
  const_iterator find(const std::string& name) const { return Entries().find(name); }
  std::size_t count(const std::string& name) const { return Entries().count(name); }
  /// The entry's object; a missing name is entered with null first.
  YRXMLComplexAttribute2*& operator[](const std::string& name);
  /// Removes the entry (not its object); gives the entry after it.
  iterator erase(const_iterator position) { return Entries().erase(position); }

 private:
  /// The tree, or one shared empty tree while nothing was entered; the
  /// shared one is never changed, as only operator[] enters names.
  Tree& Entries() const { return _entries ? *_entries : EmptyTree(); }
  static Tree& EmptyTree();

  std::unique_ptr<Tree> _entries;  // null while empty
};
