#pragma once
// The JavaScript grammar. Script text is never parsed: the "JSscript" kind of
// the HTML grammar takes it whole, and only asks that a set holds this grammar
// under "JSdocument".

#include <string>

#include "parser/yrdtd.h"

/// Grammar "JavaScript", root kind "Document".
class YRDTD_JS : public YRDTD {
 public:
  YRDTD_JS();
};

/// Registered under "Document" but named "DocumentJS"; never matches, so a
/// text cannot be parsed with this grammar as its document grammar.
class YRDTDElement_DocumentJS : public YRDTDElement {
 public:
  YRDTDElement_DocumentJS();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
};
