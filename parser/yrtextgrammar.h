#pragma once
// The plain-text grammar: a flat run of whitespace and word leaves under the
// root. Its root kind builds no result object.

#include <string>

#include "parser/yrdtd.h"

/// Grammar without a name, root kind "Document".
class YRDTD_Text : public YRDTD {
 public:
  YRDTD_Text();
};

/// "Document": whitespace as often as it matches, then one word, until no word follows.
class YRDTDElement_DocumentText : public YRDTDElement {
 public:
  YRDTDElement_DocumentText();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
};

/// "S": whitespace that something else follows; trailing whitespace stays outside the tree.
class YRDTDElement_WhitespaceText : public YRDTDElement {
 public:
  YRDTDElement_WhitespaceText();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
};

/// "T": a word up to the next whitespace; at the end of the text it ends one past it.
class YRDTDElement_TextText : public YRDTDElement {
 public:
  YRDTDElement_TextText();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
};
