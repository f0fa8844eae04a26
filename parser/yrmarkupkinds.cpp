/*
 * Implements the leaf kinds of the markup grammars: whitespace, text, attribute names and values,
 * tag ends, doctypes, processing instructions and comments. Each Parse opens a work node at the
 * current position and hands its end to AddLeaf, where npos means no match. The byte scanners
 * decide where each token stops.
 */
#include "parser/yrmarkupkinds.h"

#include "parser/yrmarkupbytes.h"
#include "parser/yrworknode.h"

using namespace yrmarkup;

namespace {

constexpr size_t kNoMatch = std::string::npos;

// End of the node that starts with `opening` at p and ends after `closing`;
// the search for the closing bytes begins after the opening ones.
size_t delimited_end(const std::string& text, size_t p, const char* opening,
                     const char* closing) {
  // For "<?x?>" at 0, the search starts at 2 and finds "?>" at 3, giving 5. Starting past the
  // opening keeps "<?>" from closing on its own "?".
  if (!StartsAt(text, p, opening)) return kNoMatch;
  const size_t at = text.find(closing, p + std::char_traits<char>::length(opening));
  return at == kNoMatch ? kNoMatch : at + std::char_traits<char>::length(closing);
}

}  // namespace

bool has_letter(const std::string& text) { return FindFirst(text, 0, IsLetter) != kNoMatch; }

YRDTDElement_WhitespaceHTML::YRDTDElement_WhitespaceHTML() : YRDTDElement("S") {}

YRDTDElementStruct* YRDTDElement_WhitespaceHTML::Parse(const std::string& text,
                                                       YRDTDElementStruct* current,
                                                       GrammarStack& stack) {
  YRWorkNode node(*this, current, stack, 0);
  // At 0 of " \tx" the run ends at 2; when no whitespace stands at the position, npos leaves no
  // node.
  return node.AddLeaf(RunEnd(text, node->current, IsWhitespace));
}

YRDTDElement_Whitespace20HTML::YRDTDElement_Whitespace20HTML() : YRDTDElement("WS") {}

YRDTDElementStruct* YRDTDElement_Whitespace20HTML::Parse(const std::string& text,
                                                         YRDTDElementStruct* current,
                                                         GrammarStack& stack) {
  YRWorkNode node(*this, current, stack, 0);
  // Only blanks count here, so tabs and line breaks end a "WS" run, though "S" takes them.
  return node.AddLeaf(RunEnd(text, node->current, [](char byte) { return byte == ' '; }));
}

YRDTDElement_TextHTML::YRDTDElement_TextHTML() : YRDTDElement("T") {}

YRDTDElementStruct* YRDTDElement_TextHTML::Parse(const std::string& text,
                                                 YRDTDElementStruct* current,
                                                 GrammarStack& stack) {
  YRWorkNode node(*this, current, stack, 0);
  // A text token stops at whitespace or "<"; at either byte itself there is no token.
  return node.AddLeaf(TokenEnd(text, node->current, EndsText));
}

YRDTDElement_AttributeNameHTML::YRDTDElement_AttributeNameHTML()
    : YRDTDElement("AttributeName") {}

YRDTDElementStruct* YRDTDElement_AttributeNameHTML::Parse(const std::string& text,
                                                          YRDTDElementStruct* current,
                                                          GrammarStack& stack) {
  YRWorkNode node(*this, current, stack, 0);
  const size_t p = node->current;
  // The first byte must be a letter; digits, ":", "-" and "_" may only follow it.
  if (p >= text.size() || !IsLetter(text[p])) return nullptr;
  // A name that runs to the end of the text belongs to no complete tag.
  return node.AddLeaf(FindFirstNot(text, p, IsAttributeNameByte));
}

YRDTDElement_AttributeValueHTML::YRDTDElement_AttributeValueHTML()
    : YRDTDElement("AttributeValue") {}

YRDTDElementStruct* YRDTDElement_AttributeValueHTML::Parse(const std::string& text,
                                                           YRDTDElementStruct* current,
                                                           GrammarStack& stack) {
  YRWorkNode node(*this, current, stack, 0);
  // Whitespace may stand on both sides of "="; with no "=" there is no value node.
  const size_t equals = FindFirstNot(text, node->current, IsWhitespace);
  if (equals == kNoMatch || text[equals] != '=') return nullptr;
  const size_t value = FindFirstNot(text, equals + 1, IsWhitespace);
  if (value == kNoMatch) return nullptr;
  const char first = text[value];
  size_t end;
  if (first == '"' || first == '\'') {
    // A quoted value ends after the same quote byte, so a ' inside double quotes stays in the
    // value; an unclosed quote means no match.
    const size_t closingQuote = text.find(first, value + 1);
    end = closingQuote == kNoMatch ? kNoMatch : closingQuote + 1;
  } else {
    // An unquoted value runs to whitespace or ">" and, unlike a name, may run to the end of the
    // text. In "x=ab>" the value starts at 2 and ends at 4.
    end = FindFirst(text, value + 1, EndsUnquotedValue);
    if (end == kNoMatch) end = text.size();
  }
  return node.AddLeaf(end);
}

YRDTDElement_TagCloseHTML::YRDTDElement_TagCloseHTML() : YRDTDElement("TagClose") {}

YRDTDElementStruct* YRDTDElement_TagCloseHTML::Parse(const std::string& text,
                                                     YRDTDElementStruct* current,
                                                     GrammarStack& stack) {
  YRWorkNode node(*this, current, stack, 0);
  const size_t p = node->current;
  if (StartsAt(text, p, ">")) {
    // The ">" of a void element ends the element; any other leaves it open.
    const bool isVoid = node->element->IsForbiddenClosingTag(node->TagText());
    return node.AddLeaf(p + 1, isVoid ? -1 : 0);
  }
  // "/>" ends any element, void or not, with the same -1 as a void tag's ">".
  if (StartsAt(text, p, "/>")) return node.AddLeaf(p + 2, -1);
  return nullptr;
}

YRDTDElement_DoctypeHTML::YRDTDElement_DoctypeHTML() : YRDTDElement("Doctype") {}

YRDTDElementStruct* YRDTDElement_DoctypeHTML::Parse(const std::string& text,
                                                    YRDTDElementStruct* current,
                                                    GrammarStack& stack) {
  // The keyword matches only in all upper or all lower case, followed by a blank, so "<!Doctype"
  // is no doctype.
  YRWorkNode node(*this, current, stack, 1);
  const size_t p = node->current;
  size_t end = delimited_end(text, p, "<!DOCTYPE ", ">");
  if (end == kNoMatch) end = delimited_end(text, p, "<!doctype ", ">");
  return node.AddLeaf(end);
}

YRDTDElement_ProcInstXML::YRDTDElement_ProcInstXML() : YRDTDElement("ProcInst") {}

YRDTDElementStruct* YRDTDElement_ProcInstXML::Parse(const std::string& text,
                                                    YRDTDElementStruct* current,
                                                    GrammarStack& stack) {
  YRWorkNode node(*this, current, stack, 0);
  // The node ends after the first "?>" that follows "<?"; without one there is no node.
  return node.AddLeaf(delimited_end(text, node->current, "<?", "?>"));
}

YRDTDElement_CommentXML::YRDTDElement_CommentXML() : YRDTDElement("Comment") {}

YRDTDElementStruct* YRDTDElement_CommentXML::Parse(const std::string& text,
                                                   YRDTDElementStruct* current,
                                                   GrammarStack& stack) {
  YRWorkNode node(*this, current, stack, 0);
  const size_t p = node->current;
  size_t end = delimited_end(text, p, "<!--", "-->");
  // An unclosed "<!--" stays unmatched and is not retried; any other "<!" that reaches a "-->"
  // becomes a comment too.
  if (end == kNoMatch && !StartsAt(text, p, "<!--")) end = delimited_end(text, p, "<!", "-->");
  return node.AddLeaf(end);
}
