#include "model/yrattributemap.h"

#include <algorithm>

YRAttributeMap::const_iterator YRAttributeMap::LowerBound(const std::string& name) const {
  return std::lower_bound(_entries.begin(), _entries.end(), name,
                          [](const value_type& entry, const std::string& wanted) {
                            return entry.first < wanted;
                          });
}

YRAttributeMap::const_iterator YRAttributeMap::find(const std::string& name) const {
  const const_iterator found = LowerBound(name);
  return found != _entries.end() && found->first == name ? found : _entries.end();
}

YRAttributeMap::iterator YRAttributeMap::find(const std::string& name) {
  const const_iterator found = std::as_const(*this).find(name);
  return _entries.begin() + (found - _entries.cbegin());
}

YRXMLComplexAttribute2*& YRAttributeMap::operator[](const std::string& name) {
  const const_iterator position = LowerBound(name);
  if (position != _entries.end() && position->first == name) {
    return _entries[position - _entries.cbegin()].second;
  }
  return _entries.emplace(position, name, nullptr)->second;
}
