#include "parser/yrcssdeclarationvalue.h"

#include "parser/yrcssgrammar.h"

namespace {

// Kinds hold no state between calls, so one grammar serves every thread.
YRDTD& css_grammar() {
  static YRDTD_CSS grammar;
  return grammar;
}

}  // namespace

YRCSSDeclarationValue::YRCSSDeclarationValue(std::string_view value) : text_(value) {
  // In a sheet a value ends at its terminator: a last word needs the byte it ends at.
  text_ += ';';
  YRDTD& grammar = css_grammar();
  // A stack of its own: what a parse remembers of its text must not outlive it.
  GrammarStack stack;
  stack.push(&grammar);
  YRDTDElement* values = grammar.Kind("valueset");
  root_.reset(values->_get_or_create_root(nullptr, stack, 0));
  // As after a sheet's ":": white space and comments, then one value set,
  // which must end at the terminator; a sheet refuses anything else there.
  grammar.Kind("whitespacecss")->Parse(text_, root_.get(), stack);
  if (values->Parse(text_, root_.get(), stack) != nullptr && root_->current + 1 == text_.size()) {
    valueSet_ = root_->children.back();
  }
}
