#pragma once
// The attribute objects of an element by name, in byte order of the names.
// A sorted vector rather than a tree: elements have a few attributes or none,
// and a parsed page has an element for every word, so an empty map must cost
// little and a small one a single allocation.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class YRXMLComplexAttribute2;

class YRAttributeMap {
 public:
  using value_type = std::pair<std::string, YRXMLComplexAttribute2*>;
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;

  iterator begin() { return _entries.begin(); }
  iterator end() { return _entries.end(); }
  const_iterator begin() const { return _entries.begin(); }
  const_iterator end() const { return _entries.end(); }
  bool empty() const { return _entries.empty(); }
  std::size_t size() const { return _entries.size(); }

  /// The entry of that name, or end().
  iterator find(const std::string& name);
  const_iterator find(const std::string& name) const;
  std::size_t count(const std::string& name) const { return find(name) != end() ? 1 : 0; }
  /// The entry's object; a missing name is entered with null first.
  YRXMLComplexAttribute2*& operator[](const std::string& name);
  /// Removes the entry (not its object); gives the entry after it.
  iterator erase(const_iterator position) { return _entries.erase(position); }

 private:
  const_iterator LowerBound(const std::string& name) const;

  std::vector<value_type> _entries;  // sorted by name, names unique
};
