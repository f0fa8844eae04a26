#pragma once
// Parsing style sheets through the front door, and compact forms of what
// comes back.

#include <memory>
#include <string>
#include <vector>

#include "model/yrelement.h"
#include "parser/yrdtdparser.h"

/// A parser with a set that holds only the CSS grammar.
struct CSSParse {
  CSSParse();
  /// The result document of a whole style sheet; the parse's exceptions pass through.
  std::unique_ptr<YRXMLComplexElement> Parse(const std::string& text);

  YRDTDSet set;
  YRDTDParser parser;
};

/// The subtree below the node on one line: a leaf as name[text], a node with
/// children as name(child child ...).
std::string tree_shape(const std::string& text, const YRDTDElementStruct* node);

/// The texts of the nodes of the given kinds, in pre-order.
std::vector<std::string> texts_of_kinds(const std::string& text, const YRDTDElementStruct* root,
                                        const std::vector<std::string>& kinds);
