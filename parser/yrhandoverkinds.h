#pragma once
// The kinds that hand the content of a style or script element over to the
// grammar of its language. The HTML loop calls them right after the open tag;
// the XML grammar registers them too but its loop never asks for them.

#include <string>

#include "parser/yrdtd.h"

/// "CSSstyle": the content parsed by the root kind of the set's "CSSdocument"
/// grammar, which adds its own node below the style element.
class YRDTDElement_CSSstyleHTML : public YRDTDElement {
 public:
  YRDTDElement_CSSstyleHTML();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
  /// A YRCSSHandler holding the node's bytes.
  YRXMLComplexElement* CreateResultObject(const std::string& text,
                                          YRDTDElementStruct* node) override;
};

/// "JSscript": everything up to the next "</script>" as one leaf (needs the
/// set's "JSdocument" grammar). Without that close tag it does not match.
class YRDTDElement_JSscriptHTML : public YRDTDElement {
 public:
  YRDTDElement_JSscriptHTML();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
  /// A YRJavaScriptHandler holding the node's bytes.
  YRXMLComplexElement* CreateResultObject(const std::string& text,
                                          YRDTDElementStruct* node) override;
};
