#pragma once
// The tag parser ("Element") and the attribute kind ("Attribute") of the
// markup grammars. An open tag opens a level of the tree and a close tag
// closes one; mismatches are repaired and reported as warnings on tree
// nodes, never as failures. The HTML element kind derives from the XML one
// and only answers which tags may stay open and which are void.

#include <functional>
#include <map>
#include <string>

#include "parser/yrdtd.h"

/// Makes the page-model element of one tag; the caller owns it.
using YRTagFactory = std::function<YRXMLComplexElement*(std::string)>;
using YRTagFactories = std::map<std::string, YRTagFactory>;
/// The XML grammar's: none, every tag becomes a generic element.
const YRTagFactories& no_tag_factories();

class YRDTDElement_ElementXML : public YRDTDElement {
 public:
  /// The factories are never changed and must outlive the kind.
  explicit YRDTDElement_ElementXML(const YRTagFactories& factories = no_tag_factories());
  /// An open tag with its attributes, or a close tag, at the current position.
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
  /// The element of an open-tag node with its attributes and content.
  YRXMLComplexElement* CreateResultObject(const std::string& text,
                                          YRDTDElementStruct* node) override;

  /// Tag name to factory; a tag without one becomes a generic element.
  const YRTagFactories& tagFactories;
};

/// One attribute of an open tag: optional whitespace, a name, and "=" with a
/// value when one follows. Answers the element, or null when no name follows.
class YRDTDElement_AttributeHTML : public YRDTDElement {
 public:
  YRDTDElement_AttributeHTML();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
};
