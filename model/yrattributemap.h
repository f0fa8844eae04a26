#pragma once
// The attribute objects of an element by name, in byte order of the names,
// and the few other things that some elements have: an error text, an
// observer, and the members that a subclass makes on first use. A parsed
// page has an element for every word, nearly all without any of these: the
// record is made only when one of them is first set, so such an element
// costs one pointer for all of them, while a tag with very many attributes
// still costs a logarithmic step per name.

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "foundation/yrnodetext.h"

class YRXMLComplexAttribute2;
class YRWidgetManager_base;

/// Members that a subclass of the element keeps in the record.
class YRElementMembers {
 public:
  virtual ~YRElementMembers() = default;
};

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

  /// What the element keeps beside its attributes when it has it.
  struct Rare {
    YRNodeText errorText;
    YRWidgetManager_base* observer = nullptr;
    std::unique_ptr<YRElementMembers> members;
  };
  /// The element's rare parts, or null while none was set.
  Rare* FindRare() const { return _record ? &_record->rare : nullptr; }
  Rare& MakeRare() { return Made().rare; }

 private:
  struct Record {
    Tree entries;
    Rare rare;
  };
  Record& Made();
  /// The tree, or one shared empty tree while nothing was set; the shared
  /// one is never changed, as only operator[] enters names.
  Tree& Entries() const { return _record ? _record->entries : EmptyTree(); }
  static Tree& EmptyTree();

  std::unique_ptr<Record> _record;  // null while empty
};
