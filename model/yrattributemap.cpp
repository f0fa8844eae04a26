#include "model/yrattributemap.h"

YRAttributeMap::Tree& YRAttributeMap::EmptyTree() {
  static Tree empty;
  return empty;
}

YRXMLComplexAttribute2*& YRAttributeMap::operator[](const std::string& name) {
  if (!_entries) _entries = std::make_unique<Tree>();
  return (*_entries)[name];
}
