/*
 * Makes the record on first write; until then, every read sees one shared empty tree.
 */
#include "model/yrattributemap.h"

YRAttributeMap::Tree& YRAttributeMap::EmptyTree() {
  static Tree empty;
  return empty;
}

YRAttributeMap::Record& YRAttributeMap::Made() {
  if (!_record) _record = std::make_unique<Record>();
  return *_record;
}

YRXMLComplexAttribute2*& YRAttributeMap::operator[](const std::string& name) {
  return Made().entries[name];
}
