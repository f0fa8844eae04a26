#pragma once
// The root kind of the HTML grammar: the document loop, and the page built
// from its tree.

#include <string>

#include "parser/yrdtd.h"

/// "Document" of HTML: at each position whitespace, a processing instruction,
/// one doctype, a comment, a tag or text, until the end of the text. Right
/// after a script or style open tag the content is first offered to the
/// "JSscript" or "CSSstyle" kind. Bytes that none of them accepts end the
/// parse with a YRException1I naming their line, holding their position.
class YRDTDElement_DocumentHTML : public YRDTDElement {
 public:
  YRDTDElement_DocumentHTML();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
  /// The YRHTML_Document2: leading comments and processing instructions,
  /// exactly one doctype ("html" when the text has none), then the top-level
  /// elements, comments, processing instructions and style holders. Text
  /// outside all elements is not part of the page.
  YRXMLComplexElement* CreateResultObject(const std::string& text,
                                          YRDTDElementStruct* node) override;
};
