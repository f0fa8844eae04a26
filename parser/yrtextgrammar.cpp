/*
 * Splits plain text into a flat row of whitespace and word leaves under the root. The root kind
 * alternates between as many whitespace leaves as match and then a single word. Each leaf is
 * parsed after the node the previous step returned, and parsing stops when no word is produced.
 */
#include "parser/yrtextgrammar.h"

#include "parser/yrmarkupbytes.h"
#include "parser/yrworknode.h"

using namespace yrmarkup;

YRDTD_Text::YRDTD_Text() : YRDTD("", "Document") {
  elements["Document"] = new YRDTDElement_DocumentText();
  elements["S"] = new YRDTDElement_WhitespaceText();
  elements["T"] = new YRDTDElement_TextText();
}

YRDTDElement_DocumentText::YRDTDElement_DocumentText() : YRDTDElement("Document") {}

YRDTDElementStruct* YRDTDElement_DocumentText::Parse(const std::string& text,
                                                     YRDTDElementStruct* current,
                                                     GrammarStack& stack) {
  YRWorkNode root(*this, current, stack, 0);
  // Both kinds are looked up once in the root node's grammar, outside the loop.
  YRDTDElement* const whitespace = root->dtd->Kind("S");
  YRDTDElement* const word = root->dtd->Kind("T");
  YRDTDElementStruct* at = root.get();
  while (true) {
    while (YRDTDElementStruct* next = whitespace->Parse(text, at, stack)) at = next;
    YRDTDElementStruct* next = word->Parse(text, at, stack);
    if (next == nullptr) break;
    at = next;
  }
  return root.Answer(root.get());
}

YRDTDElement_WhitespaceText::YRDTDElement_WhitespaceText() : YRDTDElement("S") {}

YRDTDElementStruct* YRDTDElement_WhitespaceText::Parse(const std::string& text,
                                                       YRDTDElementStruct* current,
                                                       GrammarStack& stack) {
  YRWorkNode node(*this, current, stack, 0);
  const size_t end = RunEnd(text, node->current, IsWhitespace);
  return end > text.size() ? nullptr : node.AddLeaf(end);  // npos, or whitespace at the end
}

YRDTDElement_TextText::YRDTDElement_TextText() : YRDTDElement("T") {}

YRDTDElementStruct* YRDTDElement_TextText::Parse(const std::string& text,
                                                 YRDTDElementStruct* current,
                                                 GrammarStack& stack) {
  YRWorkNode node(*this, current, stack, 0);
  // The word end goes to AddLeaf without the range check that S makes before adding its leaf.
  return node.AddLeaf(TokenEnd(text, node->current, IsWhitespace));
}
