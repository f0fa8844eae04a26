#pragma once
// Parsing XML texts through the front door, as the store and the settings
// reader do, and printing what comes back.

#include <memory>
#include <string>

#include "model/yrelement.h"
#include "parser/yrdtdparser.h"

/// A parser with a set that holds only the XML grammar.
struct XMLParse {
  XMLParse();
  /// The result document of the text; the parse's exceptions pass through.
  std::unique_ptr<YRXMLComplexElement> Parse(const std::string& text);

  YRDTDSet set;
  YRDTDParser parser;
};

/// What Print writes.
std::string printed(YRXMLComplexElement& element);

/// Every node of the tree in pre-order.
std::vector<const YRDTDElementStruct*> all_nodes(const YRDTDElementStruct* root);
