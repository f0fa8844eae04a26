#pragma once
// The root kind of the XML grammar: the document loop.

#include <string>

#include "parser/yrdtd.h"

/// "Document" of XML: at each position whitespace, a processing instruction,
/// a comment, a tag or text, until the end of the text. Bytes that none of
/// them accepts end the parse with a YRException naming their line. The first
/// second root element, the first text outside the root and the first
/// attribute given twice in one tag get a warning each, as the result does
/// not keep them.
class YRDTDElement_DocumentXML : public YRDTDElement {
 public:
  YRDTDElement_DocumentXML();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
  /// The YRXML_Document2 with the top-level elements, comments and
  /// processing instructions; whitespace and text between them are dropped.
  YRXMLComplexElement* CreateResultObject(const std::string& text,
                                          YRDTDElementStruct* node) override;
};
