#pragma once
// Leaf kinds of the markup grammars (HTML and XML): whitespace, text,
// attribute names and values, the end of an open tag, doctype, processing
// instruction and comment. Each adds one leaf below the node it works on, or
// answers null and leaves the tree as it was.

#include <string>

#include "parser/yrdtd.h"

/// Whether the text holds at least one ASCII letter.
bool has_letter(const std::string& text);

/// "S": a run of blanks, tabs, CR and LF; at the end of the text it ends one past it.
class YRDTDElement_WhitespaceHTML : public YRDTDElement {
 public:
  YRDTDElement_WhitespaceHTML();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
};

/// "WS": a run of blanks only.
class YRDTDElement_Whitespace20HTML : public YRDTDElement {
 public:
  YRDTDElement_Whitespace20HTML();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
};

/// "T": text up to whitespace or "<"; at the end of the text it ends one past it.
class YRDTDElement_TextHTML : public YRDTDElement {
 public:
  YRDTDElement_TextHTML();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
};

/// "AttributeName": a letter, then letters, digits, ":", "-" and "_".
class YRDTDElement_AttributeNameHTML : public YRDTDElement {
 public:
  YRDTDElement_AttributeNameHTML();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
};

/// "AttributeValue": the whitespace before "=", the "=", the whitespace after
/// it and the value, quoted (quotes included) or up to whitespace or ">".
class YRDTDElement_AttributeValueHTML : public YRDTDElement {
 public:
  YRDTDElement_AttributeValueHTML();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
};

/// "TagClose": ">" or "/>" after the attributes of the element worked on.
/// "/>", and ">" of a void element, close the element.
class YRDTDElement_TagCloseHTML : public YRDTDElement {
 public:
  YRDTDElement_TagCloseHTML();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
};

/// "Doctype": "<!DOCTYPE " or "<!doctype " up to the next ">".
class YRDTDElement_DoctypeHTML : public YRDTDElement {
 public:
  YRDTDElement_DoctypeHTML();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
};

/// "ProcInst": "<?" up to the next "?>".
class YRDTDElement_ProcInstXML : public YRDTDElement {
 public:
  YRDTDElement_ProcInstXML();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
  /// A YRXML_ProcInst2 holding the node's text without "<?" and "?>".
  YRXMLComplexElement* CreateResultObject(const std::string& text,
                                          YRDTDElementStruct* node) override;
};

/// "Comment": "<!--" up to the next "-->"; also "<!" followed by anything up
/// to a "-->" (a declaration the grammars do not know is taken as a comment).
class YRDTDElement_CommentXML : public YRDTDElement {
 public:
  YRDTDElement_CommentXML();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
  /// A YRXML_Comment2 holding the node's text without "<!--" and "-->".
  YRXMLComplexElement* CreateResultObject(const std::string& text,
                                          YRDTDElementStruct* node) override;
};
