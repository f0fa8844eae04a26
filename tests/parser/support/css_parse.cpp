/*
 * Parses style sheets with only the CSS grammar registered and renders the resulting tree
 * compactly; Parse gives the caller ownership of the document, and both renderers read each node's
 * text from the same source string the tree was parsed from.
 */
#include "parser/support/css_parse.h"

#include <algorithm>
#include <sstream>

#include "parser/support/xml_parse.h"
#include "parser/yrcssgrammar.h"

CSSParse::CSSParse() { set.Add("CSSdocument", new YRDTD_CSS()); }

std::unique_ptr<YRXMLComplexElement> CSSParse::Parse(const std::string& text) {
  return std::unique_ptr<YRXMLComplexElement>(
      parser.Parse(text, set, "CSSdocument", "DocumentCSS", 0));
}

std::string tree_shape(const std::string& text, const YRDTDElementStruct* node) {
  std::string shape;
  for (const YRDTDElementStruct* child : node->children) {
    if (!shape.empty()) shape += " ";
    // Leaves print their source text and other nodes recurse, so children Ident over "p" and a
    // Block holding Ident over "x" give "Ident[p] Block(Ident[x])"; a node without children gives
    // "".
    if (child->children.empty()) {
      shape += child->name + "[" + child->SourceText(text) + "]";
    } else {
      shape += child->name + "(" + tree_shape(text, child) + ")";
    }
  }
  return shape;
}

std::vector<std::string> texts_of_kinds(const std::string& text, const YRDTDElementStruct* root,
                                        const std::vector<std::string>& kinds) {
  std::vector<std::string> texts;
  for (const YRDTDElementStruct* node : all_nodes(root)) {
    if (std::find(kinds.begin(), kinds.end(), node->name) != kinds.end()) {
      texts.push_back(node->SourceText(text));
    }
  }
  return texts;
}
