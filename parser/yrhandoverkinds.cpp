#include "parser/yrhandoverkinds.h"

#include "parser/yrworknode.h"

namespace {

// The grammar the set of the grammar in force holds under the key, or null.
YRDTD* grammar_of_set(const GrammarStack& stack, const char* key) {
  const YRDTDSet* set = stack.empty() ? nullptr : stack.top()->dtdset;
  return set == nullptr ? nullptr : set->Find(key);
}

// Keeps a grammar on the stack while the embedded content is parsed.
class PushedGrammar {
 public:
  PushedGrammar(GrammarStack& stack, YRDTD* grammar) : stack_(stack) { stack_.push(grammar); }
  ~PushedGrammar() { stack_.pop(); }
  PushedGrammar(const PushedGrammar&) = delete;
  PushedGrammar& operator=(const PushedGrammar&) = delete;

 private:
  GrammarStack& stack_;
};

}  // namespace

YRDTDElement_CSSstyleHTML::YRDTDElement_CSSstyleHTML() : YRDTDElement("CSSstyle") {}

YRDTDElementStruct* YRDTDElement_CSSstyleHTML::Parse(const std::string& text,
                                                     YRDTDElementStruct* current,
                                                     GrammarStack& stack) {
  YRWorkNode element(*this, current, stack, 0);
  YRDTD* css = grammar_of_set(stack, "CSSdocument");
  if (element->current >= text.size() || css == nullptr) return nullptr;
  PushedGrammar inForce(stack, css);
  return element.Answer(css->Kind(css->rootname)->Parse(text, element.get(), stack));
}

YRDTDElement_JSscriptHTML::YRDTDElement_JSscriptHTML() : YRDTDElement("JSscript") {}

YRDTDElementStruct* YRDTDElement_JSscriptHTML::Parse(const std::string& text,
                                                     YRDTDElementStruct* current,
                                                     GrammarStack& stack) {
  YRWorkNode element(*this, current, stack, 0);
  const size_t p = element->current;
  // Script text is never parsed; its grammar only has to be known.
  if (p >= text.size() || grammar_of_set(stack, "JSdocument") == nullptr) return nullptr;
  return element.AddLeaf(stack.state.FindFrom(text, "</script>", p));
}
