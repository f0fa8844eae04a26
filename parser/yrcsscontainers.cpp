// The CSS containers: each makes a zero-width node at the current position,
// runs its cycles of kinds below that node, and keeps the node only when they
// consumed something.
#include <array>
#include <memory>
#include <string_view>

#include "foundation/yrexception.h"
#include "parser/yrcsskinds.h"
#include "parser/yrmarkupbytes.h"
#include "parser/yrparselimits.h"
#include "parser/yrworknode.h"

namespace {

// The first bytes of a mark ("<!--", "-->"), a comment ("/*") and a blank run.
constexpr bool may_begin_mark(char byte) { return byte == '<' || byte == '-'; }
constexpr bool may_begin_comment(char byte) { return byte == '/'; }
constexpr bool may_begin_whitespace(char byte) {
  return yrmarkup::IsWhitespace(byte) || may_begin_mark(byte) || may_begin_comment(byte);
}

// Calls kinds of the container's own grammar with the container node as the
// current node; a kind that matches consumes text below it.
class Cycle {
 public:
  Cycle(const std::string& text, YRDTDElementStruct* node, GrammarStack& stack)
      : text_(text), node_(node), stack_(stack) {}

  template <std::size_t N>
  std::array<YRDTDElement*, N> Kinds(const std::array<std::string_view, N>& names) const {
    return stack_.KindsOf(*node_->dtd, names);
  }
  bool Try(YRDTDElement* kind) { return kind->Parse(text_, node_, stack_) != nullptr; }
  /// Try for the whitespace container, which is tried before almost every
  /// token: where none of its kinds can begin it is not called at all.
  bool TryWhitespace(YRDTDElement* whitespace) {
    return may_begin_whitespace(Byte()) && Try(whitespace);
  }
  uint32_t Position() const { return node_->current; }
  /// The byte at the position, or 0 past the end.
  char Byte() const { return Position() < text_.size() ? text_[Position()] : '\0'; }
  uint32_t Start() const { return node_->posstart; }
  uint32_t LineOf(uint32_t position) { return stack_.state.LineOf(text_, position); }
  const std::string& Text() const { return text_; }

 private:
  const std::string& text_;
  YRDTDElementStruct* node_;
  GrammarStack& stack_;
};

template <typename Cycles>
YRDTDElementStruct* parse_container(YRDTDElement& kind, const std::string& text,
                                    YRDTDElementStruct* current, GrammarStack& stack,
                                    Cycles runCycles) {
  YRWorkNode caller(kind, current, stack, 0);
  const uint32_t p = caller->current;
  if (p >= text.size()) return nullptr;
  // Owned until committed, so an exception from the cycles frees it.
  std::unique_ptr<YRDTDElementStruct> node(kind._out_result_structure_step0(caller.get(), stack, p));
  Cycle cycle(text, node.get(), stack);
  runCycles(cycle);
  if (node->current == p) {
    stack.KeepSpare(std::move(node));
    return nullptr;
  }
  YRDTDElementStruct* result = kind._commit_result_structure(node.get(), node->current, 0);
  node.release();  // linked into the tree now
  return caller.Answer(result);
}

// The kinds each container runs, in the order its cycle names them.
constexpr std::array<std::string_view, 2> kDocumentKinds{"whitespacecss", "selectorset"};
constexpr std::array<std::string_view, 3> kWhitespaceKinds{"whitespaceextcss", "comment", "S"};
constexpr std::array<std::string_view, 3> kValueSetKinds{"whitespacecss", "value", "valueor"};
constexpr std::array<std::string_view, 5> kDefinitionsKinds{
    "whitespacecss", "property", "propertyassign", "valueset", "valueterminator"};
constexpr std::array<std::string_view, 7> kRuleSetKinds{
    "whitespacecss", "atselectors", "selectors",    "startdefinition",
    "selectorset",   "definitions", "enddefinition"};

// One more rule set open for as long as it lives.
class OpenRuleSet {
 public:
  explicit OpenRuleSet(GrammarStack& stack) : depth_(stack.state.cssBlockDepth) { ++depth_; }
  ~OpenRuleSet() { --depth_; }
  OpenRuleSet(const OpenRuleSet&) = delete;
  OpenRuleSet& operator=(const OpenRuleSet&) = delete;

  int32_t Depth() const { return depth_; }

 private:
  int32_t& depth_;
};

[[noreturn]] void throw_at(const std::string& message, uint32_t position) {
  throw YRException1I(message, static_cast<int32_t>(position), __LINE__, "yrcsscontainers");
}

}  // namespace

YRDTDElement_DocumentCSS::YRDTDElement_DocumentCSS() : YRDTDElement("DocumentCSS") {}

YRDTDElementStruct* YRDTDElement_DocumentCSS::Parse(const std::string& text,
                                                    YRDTDElementStruct* current,
                                                    GrammarStack& stack) {
  return parse_container(*this, text, current, stack, [](Cycle& cycle) {
    const auto [whitespace, ruleSet] = cycle.Kinds(kDocumentKinds);
    while (true) {
      const bool blank = cycle.TryWhitespace(whitespace);
      if (!cycle.Try(ruleSet) && !blank) break;
    }
  });
}

YRDTDElement_WhitespaceCSS::YRDTDElement_WhitespaceCSS()
    : YRDTDElement_TextOnly("whitespacecss") {}

YRDTDElementStruct* YRDTDElement_WhitespaceCSS::Parse(const std::string& text,
                                                      YRDTDElementStruct* current,
                                                      GrammarStack& stack) {
  // Tried before almost every token: where none of its kinds can begin it
  // answers at once, without making and dropping a node.
  const auto mayBegin = [&text](uint32_t p) {
    return p < text.size() && may_begin_whitespace(text[p]);
  };
  if (!mayBegin(current != nullptr ? current->current : 0)) return nullptr;
  return parse_container(*this, text, current, stack, [&mayBegin](Cycle& cycle) {
    const auto [marks, comment, blanks] = cycle.Kinds(kWhitespaceKinds);
    // A kind is tried only where it can begin: most runs are blanks alone.
    bool matched;
    do {
      matched = may_begin_mark(cycle.Byte()) && cycle.Try(marks);
      matched = (may_begin_comment(cycle.Byte()) && cycle.Try(comment)) || matched;
      matched = (yrmarkup::IsWhitespace(cycle.Byte()) && cycle.Try(blanks)) || matched;
    } while (matched && mayBegin(cycle.Position()));
  });
}

YRDTDElement_ValueSetCSS::YRDTDElement_ValueSetCSS() : YRDTDElement_TextOnly("valueset") {}

YRDTDElementStruct* YRDTDElement_ValueSetCSS::Parse(const std::string& text,
                                                    YRDTDElementStruct* current,
                                                    GrammarStack& stack) {
  return parse_container(*this, text, current, stack, [](Cycle& cycle) {
    const auto [whitespace, value, comma] = cycle.Kinds(kValueSetKinds);
    bool matched;
    do {
      cycle.TryWhitespace(whitespace);
      matched = cycle.Try(value);
      cycle.TryWhitespace(whitespace);
      // The comma kind matches a comma alone: elsewhere it is not called.
      matched = (cycle.Byte() == ',' && cycle.Try(comma)) || matched;
      cycle.TryWhitespace(whitespace);
    } while (matched);
  });
}

YRDTDElement_DefinitionsCSS::YRDTDElement_DefinitionsCSS()
    : YRDTDElement_TextOnly("definitions") {}

YRDTDElementStruct* YRDTDElement_DefinitionsCSS::Parse(const std::string& text,
                                                       YRDTDElementStruct* current,
                                                       GrammarStack& stack) {
  return parse_container(*this, text, current, stack, [](Cycle& cycle) {
    const auto [whitespace, property, assign, values, terminator] =
        cycle.Kinds(kDefinitionsKinds);
    while (true) {
      const bool blank = cycle.TryWhitespace(whitespace);
      if (!cycle.Try(property)) {
        if (blank) continue;
        break;
      }
      cycle.TryWhitespace(whitespace);
      if (!cycle.Try(assign)) {
        throw YRException("CSS property must be proceed by :", __LINE__, "yrcsscontainers");
      }
      cycle.TryWhitespace(whitespace);
      // Value sets until one is terminated.
      do {
        const uint32_t tried = cycle.Position();
        if (!cycle.Try(values)) {
          throw_at("CSS property must have at least one value " + std::to_string(tried),
                   cycle.Start());
        }
      } while (!cycle.Try(terminator));
    }
  });
}

YRDTDElement_AtSelectorsCSS::YRDTDElement_AtSelectorsCSS()
    : YRDTDElement_TextOnly("selectorset") {}

YRDTDElementStruct* YRDTDElement_AtSelectorsCSS::Parse(const std::string& text,
                                                       YRDTDElementStruct* current,
                                                       GrammarStack& stack) {
  const OpenRuleSet ruleSet(stack);
  return parse_container(*this, text, current, stack, [&ruleSet](Cycle& cycle) {
    const auto [whitespace, statement, selectors, open, nested, definitions, close] =
        cycle.Kinds(kRuleSetKinds);
    while (true) {
      const bool before = cycle.TryWhitespace(whitespace);
      // "@import ...;" and its like: a rule without a block.
      if (cycle.Byte() == '@' && cycle.Try(statement)) continue;
      const uint32_t ruleStart = cycle.Position();
      if (!cycle.Try(selectors)) {
        const bool after = cycle.TryWhitespace(whitespace);
        if (before || after) continue;
        break;
      }
      check_nesting_depth(ruleSet.Depth(), ruleStart);
      if (!cycle.Try(open)) {
        throw_at("around line " + std::to_string(cycle.LineOf(cycle.Start())) +
                     ", CSS selectors must be proceeded by {",
                 cycle.Start());
      }
      cycle.TryWhitespace(whitespace);
      if (!cycle.Try(nested)) cycle.Try(definitions);  // an empty block matches neither
      if (!cycle.Try(close)) {
        const uint32_t at = cycle.Position();
        throw_at("around line " + std::to_string(cycle.LineOf(at)) +
                     ", CSS selectors must end by } " + source_span(cycle.Text(), at, int64_t{at} + 5) +
                     "  " + std::to_string(at),
                 cycle.Start());
      }
      cycle.TryWhitespace(whitespace);
    }
  });
}
