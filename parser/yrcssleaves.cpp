// The CSS leaves: each matches one piece of text at the current position and
// adds it as a leaf below the node it was given. Most look for the first of a
// few bytes and match only when that is the byte they end at.
#include "css/yrcssstring.h"
#include "css/yrstyledeclarations.h"
#include "foundation/yrstring.h"
#include "parser/yrcsskinds.h"
#include "parser/yrmarkupbytes.h"
#include "parser/yrworknode.h"

using yrmarkup::ByteSet;
using yrmarkup::FindFirst;
using yrmarkup::StartsAt;

namespace {

constexpr size_t kNoMatch = std::string::npos;

// The bytes each leaf looks for first.
constexpr ByteSet kSelectorsEnd("{<}");
constexpr ByteSet kPropertyEnd(":{}<");
constexpr ByteSet kValueStop(";} ,\"'(/");
constexpr ByteSet kStartDefinitionStop("{:;}<");
constexpr ByteSet kAssignStop(":};{<");
constexpr ByteSet kEndElementStop("};:{<");

// The end of a leaf that runs from p through the first of the bytes, when
// that first one is `last`; no match otherwise.
size_t through_first_of(const std::string& text, size_t p, const ByteSet& bytes, char last) {
  const size_t at = FindFirst(text, p, bytes);
  return at != kNoMatch && text[at] == last ? at + 1 : kNoMatch;
}

// One past the position, or no match.
size_t past(size_t at) { return at == kNoMatch ? kNoMatch : at + 1; }

// A call of url() whose address is not a string: as CSS reads it, the
// address runs to the first ")", whatever quotes it holds.
bool is_unquoted_url(const std::string& text, size_t p, size_t open) {
  if (open - p != 3 || to_lower(text.substr(p, 3)) != "url") return false;
  const size_t first = text.find_first_not_of(kCSSWhitespace, open + 1);
  return first == kNoMatch || (text[first] != '"' && text[first] != '\'');
}

// Inside the parentheses of a call: its end, strings and escapes.
constexpr ByteSet kCallStop(")\"'\\");

// One past the ")" that ends the call named from p whose "(" is at `open`.
// A string among the arguments is passed over whole, so a quoted ")" does
// not end the call; a quote that no other closes is an ordinary byte.
size_t call_end(const std::string& text, size_t p, size_t open) {
  if (is_unquoted_url(text, p, open)) return past(text.find(')', open));
  for (size_t at = FindFirst(text, open + 1, kCallStop); at != kNoMatch;
       at = FindFirst(text, at, kCallStop)) {
    if (text[at] == ')') return at + 1;
    if (text[at] == '\\') {
      at += 2;
      continue;
    }
    const size_t end = css_string_end(text, at);
    at = end == kNoMatch ? at + 1 : end;
  }
  return kNoMatch;
}

// An at-statement: its ";", the end of a block or of a style element, and
// strings and escapes; in a string its closing quote and escapes too.
constexpr ByteSet kAtStatementStop(";{}<\"'\\");
constexpr ByteSet kAtSingleQuotedStop("'\\{}<");
constexpr ByteSet kAtDoubleQuotedStop("\"\\{}<");

// The first byte of a name after "@": a letter, "-", "_" or a byte of a
// character beyond ASCII.
bool begins_at_name(char byte) {
  return yrmarkup::IsLetter(byte) || byte == '-' || byte == '_' ||
         static_cast<unsigned char>(byte) >= 0x80;
}

// One past the ";" that ends the at-statement at p. A ";" in a string does
// not end it. Before its ";" a "{" makes it a block, a "}" or "<" (in a
// string too) ends what can hold it: no statement then, and none at the end
// of the text. So a try that fails reads no further than the selector that
// is tried next.
size_t at_statement_end(const std::string& text, size_t p) {
  if (!StartsAt(text, p, "@") || p + 1 >= text.size() || !begins_at_name(text[p + 1])) {
    return kNoMatch;
  }
  char quote = '\0';
  const ByteSet* stops = &kAtStatementStop;
  for (size_t at = FindFirst(text, p + 1, *stops); at != kNoMatch;
       at = FindFirst(text, at + 1, *stops)) {
    const char byte = text[at];
    if (byte == '\\') {
      ++at;  // the escaped byte
    } else if (byte == '{' || byte == '}' || byte == '<') {
      return kNoMatch;
    } else if (quote != '\0') {
      if (byte == quote) {
        quote = '\0';
        stops = &kAtStatementStop;
      }
    } else if (byte == ';') {
      return at + 1;
    } else {
      quote = byte;
      stops = quote == '\'' ? &kAtSingleQuotedStop : &kAtDoubleQuotedStop;
    }
  }
  return kNoMatch;
}

// Whether a comment, closed somewhere after, begins at `at`.
bool comment_at(const std::string& text, size_t at, GrammarStack& stack) {
  return StartsAt(text, at, "/*") && stack.state.FindFrom(text, "*/", at + 2) != kNoMatch;
}

}  // namespace

YRDTDElement_WhitespaceExtCSS::YRDTDElement_WhitespaceExtCSS()
    : YRDTDElement_TextOnly("whitespaceextcss") {}

YRDTDElementStruct* YRDTDElement_WhitespaceExtCSS::Parse(const std::string& text,
                                                         YRDTDElementStruct* current,
                                                         GrammarStack& stack) {
  YRWorkNode node(*this, current, stack, 0);
  const size_t p = node->current;
  if (StartsAt(text, p, "<!--")) return node.AddLeaf(p + 4);
  if (StartsAt(text, p, "-->")) return node.AddLeaf(p + 3);
  return nullptr;
}

YRDTDElement_StyledefinitionCSS::YRDTDElement_StyledefinitionCSS()
    : YRDTDElement_TextOnly("styledefinition") {}

YRDTDElementStruct* YRDTDElement_StyledefinitionCSS::Parse(const std::string&,
                                                           YRDTDElementStruct*, GrammarStack&) {
  return nullptr;
}

YRDTDElement_CommentCSS::YRDTDElement_CommentCSS() : YRDTDElement_TextOnly("comment") {}

YRDTDElementStruct* YRDTDElement_CommentCSS::Parse(const std::string& text,
                                                   YRDTDElementStruct* current,
                                                   GrammarStack& stack) {
  YRWorkNode node(*this, current, stack, 0);
  const size_t p = node->current;
  if (!StartsAt(text, p, "/*")) return nullptr;
  // Remembered per parse: a text full of unterminated "/*" is read once.
  const size_t close = stack.state.FindFrom(text, "*/", p + 2);
  if (close == kNoMatch) {
    node->errortext = "CSS comment does not terminate";
    return nullptr;
  }
  return node.AddLeaf(close + 2);
}

YRDTDElement_AtStatementCSS::YRDTDElement_AtStatementCSS()
    : YRDTDElement_TextOnly("atselectors") {}

YRDTDElementStruct* YRDTDElement_AtStatementCSS::Parse(const std::string& text,
                                                       YRDTDElementStruct* current,
                                                       GrammarStack& stack) {
  YRWorkNode node(*this, current, stack, 0);
  return node.AddLeaf(at_statement_end(text, node->current));
}

YRDTDElement_SelectorsCSS::YRDTDElement_SelectorsCSS() : YRDTDElement_TextOnly("selectors") {}

YRDTDElementStruct* YRDTDElement_SelectorsCSS::Parse(const std::string& text,
                                                     YRDTDElementStruct* current,
                                                     GrammarStack& stack) {
  YRWorkNode node(*this, current, stack, 0);
  const size_t p = node->current;
  if (p >= text.size()) return nullptr;
  const size_t brace = FindFirst(text, p, kSelectorsEnd);
  if (brace == kNoMatch || brace == p || text[brace] != '{') return nullptr;
  return node.AddLeaf(brace);
}

YRDTDElement_StartDefinitionCSS::YRDTDElement_StartDefinitionCSS()
    : YRDTDElement_TextOnly("startdefinition") {}

YRDTDElementStruct* YRDTDElement_StartDefinitionCSS::Parse(const std::string& text,
                                                           YRDTDElementStruct* current,
                                                           GrammarStack& stack) {
  YRWorkNode node(*this, current, stack, 0);
  if (node->current >= text.size()) return nullptr;
  return node.AddLeaf(through_first_of(text, node->current, kStartDefinitionStop, '{'));
}

YRDTDElement_EndDefinitionCSS::YRDTDElement_EndDefinitionCSS()
    : YRDTDElement_TextOnly("enddefinition") {}

YRDTDElementStruct* YRDTDElement_EndDefinitionCSS::Parse(const std::string& text,
                                                         YRDTDElementStruct* current,
                                                         GrammarStack& stack) {
  YRWorkNode node(*this, current, stack, 0);
  const size_t p = node->current;
  if (!StartsAt(text, p, "}")) return nullptr;
  return node.AddLeaf(p + 1);
}

YRDTDElement_PropertyCSS::YRDTDElement_PropertyCSS() : YRDTDElement_TextOnly("property") {}

YRDTDElementStruct* YRDTDElement_PropertyCSS::Parse(const std::string& text,
                                                    YRDTDElementStruct* current,
                                                    GrammarStack& stack) {
  YRWorkNode node(*this, current, stack, 0);
  const size_t p = node->current;
  if (p >= text.size()) return nullptr;
  const size_t colon = FindFirst(text, p, kPropertyEnd);
  if (colon == kNoMatch || text[colon] != ':') return nullptr;
  return node.AddLeaf(colon);  // up to the ":", which may be at p
}

YRDTDElement_PropertyAssignCSS::YRDTDElement_PropertyAssignCSS()
    : YRDTDElement_TextOnly("propertyassign") {}

YRDTDElementStruct* YRDTDElement_PropertyAssignCSS::Parse(const std::string& text,
                                                          YRDTDElementStruct* current,
                                                          GrammarStack& stack) {
  YRWorkNode node(*this, current, stack, 0);
  if (node->current >= text.size()) return nullptr;
  return node.AddLeaf(through_first_of(text, node->current, kAssignStop, ':'));
}

YRDTDElement_ValueCSS::YRDTDElement_ValueCSS() : YRDTDElement_TextOnly("value") {}

YRDTDElementStruct* YRDTDElement_ValueCSS::Parse(const std::string& text,
                                                 YRDTDElementStruct* current,
                                                 GrammarStack& stack) {
  YRWorkNode node(*this, current, stack, 0);
  const size_t p = node->current;
  if (p >= text.size()) return nullptr;
  size_t q = FindFirst(text, p, kValueStop);
  // A "/" ends a word only where a comment begins: what a comment holds opens no call.
  while (q != kNoMatch && text[q] == '/' && !comment_at(text, q, stack)) {
    q = FindFirst(text, q + 1, kValueStop);
  }
  if (q == kNoMatch) return nullptr;  // a value must end before the text does
  const char stop = text[q];
  const bool quote = stop == '"' || stop == '\'';
  if (q == p) return quote ? node.AddLeaf(css_string_end(text, p)) : nullptr;
  if (quote) return node.AddLeaf(css_string_end(text, q));  // a word ending in a string
  if (stop == '(') return node.AddLeaf(call_end(text, p, q));  // a call, blanks and all
  return node.AddLeaf(q);
}

YRDTDElement_ValueORCSS::YRDTDElement_ValueORCSS() : YRDTDElement_TextOnly("valueor") {}

YRDTDElementStruct* YRDTDElement_ValueORCSS::Parse(const std::string& text,
                                                   YRDTDElementStruct* current,
                                                   GrammarStack& stack) {
  YRWorkNode node(*this, current, stack, 0);
  const size_t p = node->current;
  if (!StartsAt(text, p, ",")) return nullptr;
  return node.AddLeaf(p + 1);
}

YRDTDElement_ValueTerminatorCSS::YRDTDElement_ValueTerminatorCSS()
    : YRDTDElement_TextOnly("valueterminator") {}

YRDTDElementStruct* YRDTDElement_ValueTerminatorCSS::Parse(const std::string& text,
                                                           YRDTDElementStruct* current,
                                                           GrammarStack& stack) {
  YRWorkNode node(*this, current, stack, 0);
  const size_t p = node->current;
  if (StartsAt(text, p, ";")) return node.AddLeaf(p + 1);
  if (StartsAt(text, p, "}")) return node.AddLeaf(p);  // the "}" is left for the block's end
  return nullptr;
}

YRDTDElement_EndElementCSS::YRDTDElement_EndElementCSS()
    : YRDTDElement_TextOnly("endelement") {}

YRDTDElementStruct* YRDTDElement_EndElementCSS::Parse(const std::string& text,
                                                      YRDTDElementStruct* current,
                                                      GrammarStack& stack) {
  YRWorkNode node(*this, current, stack, 0);
  if (node->current >= text.size()) return nullptr;
  return node.AddLeaf(through_first_of(text, node->current, kEndElementStop, '}'));
}
