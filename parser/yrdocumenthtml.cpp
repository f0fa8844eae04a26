/*
 * Parses a whole HTML document in one loop: each round tries whitespace, processing instruction,
 * doctype, comment, element and word in that order, and the first node that matches is where the
 * next round starts. After a script or style element, that content's grammar is tried first
 * instead of whitespace. Text that nothing matches raises an exception that gives its line.
 */
#include "parser/yrdocumenthtml.h"

#include "foundation/yrexception.h"
#include "parser/yrparsemessages.h"
#include "parser/yrworknode.h"

namespace {

// Starts the message thrown when no kind matches.
const char kUnknownObjectPrefix[] = "ERROR: found an unknown x ";
// Trees made by the HTML loop keep text in elements that may not hold it,
// marked as an error, instead of failing the build.
constexpr uint32_t kHTMLRootMode = 1;

}  // namespace

YRDTDElement_DocumentHTML::YRDTDElement_DocumentHTML() : YRDTDElement("Document") {}

YRDTDElementStruct* YRDTDElement_DocumentHTML::Parse(const std::string& text,
                                                     YRDTDElementStruct* current,
                                                     GrammarStack& stack) {
  YRWorkNode root(*this, current, stack, kHTMLRootMode);
  const YRDTD* grammar = root->dtd;
  YRDTDElement* const whitespace = grammar->Kind("S");
  YRDTDElement* const procInst = grammar->Kind("ProcInst");
  YRDTDElement* const doctype = grammar->Kind("Doctype");
  YRDTDElement* const comment = grammar->Kind("Comment");
  YRDTDElement* const element = grammar->Kind("Element");
  YRDTDElement* const word = grammar->Kind("T");
  YRDTDElement* const script = grammar->Kind("JSscript");
  YRDTDElement* const style = grammar->Kind("CSSstyle");

  // `at` is the node the next kind parses below, and `pos` is where it stands.
  YRDTDElementStruct* at = root.get();
  size_t pos = at->current;
  YRDTDElement* tryFirst = whitespace;
  bool doctypeSeen = false;
  do {
    YRDTDElementStruct* next = tryFirst->Parse(text, at, stack);
    // Reset right after use, so the script or style grammar gets only the round directly after its
    // element.
    tryFirst = whitespace;
    if (next == nullptr) next = procInst->Parse(text, at, stack);
    if (next == nullptr && !doctypeSeen) {
      next = doctype->Parse(text, at, stack);
      // This line runs only while no doctype has been seen, so once one matches, doctypes are
      // never tried again.
      doctypeSeen = next != nullptr;
    }
    if (next == nullptr) next = comment->Parse(text, at, stack);
    if (next == nullptr) {
      next = element->Parse(text, at, stack);
      // The content of a script or style element goes to its own grammar first.
      if (next != nullptr && next->TagText() == "script") tryFirst = script;
      if (next != nullptr && next->TagText() == "style") tryFirst = style;
    }
    if (next == nullptr) next = word->Parse(text, at, stack);
    if (next == nullptr) {
      // When nothing matches at the end of the text, the loop ends; anywhere else it is an error.
      if (pos >= text.size()) break;
      throw YRException1I(
          unknown_object_message(kUnknownObjectPrefix, at->dtd->name,
                                 stack.state.LineOf(text, static_cast<uint32_t>(pos)),
                                 text.size()),
          static_cast<int32_t>(pos), __LINE__, "yrdocumenthtml");
    }
    at = next;
    pos = at->current;
  } while (pos < text.size());
  return root.Answer(root.get());
}
