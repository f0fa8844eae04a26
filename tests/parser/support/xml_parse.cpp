/*
 * Wraps a parser that holds only the XML grammar, prints result elements to strings, and flattens
 * a parse tree for tests.
 */
#include "parser/support/xml_parse.h"

#include <sstream>

#include "parser/yrxmlgrammar.h"

XMLParse::XMLParse() { set.Add("XMLdocument", new YRDTD_XML()); }

std::unique_ptr<YRXMLComplexElement> XMLParse::Parse(const std::string& text) {
  return std::unique_ptr<YRXMLComplexElement>(
      parser.Parse(text, set, "XMLdocument", "Document", 0));
}

std::string printed(YRXMLComplexElement& element) {
  std::ostringstream out;
  element.Print(out);
  return out.str();
}

std::vector<const YRDTDElementStruct*> all_nodes(const YRDTDElementStruct* root) {
  std::vector<const YRDTDElementStruct*> nodes;
  std::vector<const YRDTDElementStruct*> pending{root};
  while (!pending.empty()) {
    const YRDTDElementStruct* node = pending.back();
    pending.pop_back();
    nodes.push_back(node);
    // Children are pushed in reverse so the first child is popped next, which yields pre-order
    // without recursion.
    pending.insert(pending.end(), node->children.rbegin(), node->children.rend());
  }
  return nodes;
}
