#include "parser/yrtagparser.h"

#include <memory>
#include <utility>

#include "foundation/yrstring.h"
#include "parser/yrmarkupbytes.h"
#include "parser/yrparselimits.h"
#include "parser/yrparsemessages.h"
#include "parser/yrworknode.h"

using namespace yrmarkup;

namespace {

// The line that holds the position.
uint32_t line_at(GrammarStack& stack, const std::string& text, size_t position) {
  return stack.state.LineOf(text, static_cast<uint32_t>(position));
}

// An element whose end tag may be left out is closed without one; it gets the
// warning. Gives the closed element's parent.
YRDTDElementStruct* close_left_open(YRDTDElement& kind, const std::string& text,
                                    YRDTDElementStruct* element, GrammarStack& stack, size_t p,
                                    const char* what, const std::string& versus) {
  element->SetWarning(what, element->TagName(), line_at(stack, text, element->posstart), versus,
                      line_at(stack, text, p));
  return kind._out_implicit_close(element, stack, static_cast<uint32_t>(p), element->TagName());
}

// "<" and a letter at p, the worked-on node c.
YRDTDElementStruct* parse_open_tag(YRDTDElement& kind, const std::string& text,
                                   YRDTDElementStruct* c, GrammarStack& stack) {
  const size_t p = c->current;
  // An open tag that fails after its name ("<a/<a/...") is tried again at the
  // next "<": the search is remembered, so each byte up to the ">" is read once.
  if (stack.state.FindFrom(text, ">", p + 2) == std::string::npos) return nullptr;
  const size_t nameEnd = FindFirst(text, p + 1, EndsTagName);  // at the latest that ">"
  const std::string tag = to_lower(text.substr(p + 1, nameEnd - p - 1));

  if (c->element->IsAllowedOpenTag(tag) && c->TagName() == tag) {
    c = close_left_open(kind, text, c, stack, p,
                        "trying repair allowed open tag (open new one without closing old one) ",
                        tag);
  }
  check_nesting_depth(c->level + 1, static_cast<uint32_t>(p));
  YRDTDElementStruct* element =
      kind._out_result_structure(c, stack, static_cast<uint32_t>(nameEnd), +1);
  element->SetTagName(tag);
  element->SetTagText(tag);

  const YRDTD* grammar = stack.top();
  YRDTDElement* attribute = grammar->Kind("Attribute");
  while (attribute->Parse(text, element, stack) != nullptr) {
  }
  grammar->Kind("S")->Parse(text, element, stack);
  return grammar->Kind("TagClose")->Parse(text, element, stack);
}

// "</" and a letter at p, the worked-on node c.
YRDTDElementStruct* parse_close_tag(YRDTDElement& kind, const std::string& text,
                                    YRDTDElementStruct* c, GrammarStack& stack) {
  const size_t p = c->current;
  const size_t g = text.find('>', p + 2);
  if (g == std::string::npos) return nullptr;
  std::string closeText = to_lower(text.substr(p + 1, g - p - 1));  // "/" and the name
  const std::string closeName = closeText.substr(1);
  const uint32_t after = static_cast<uint32_t>(g + 1);

  if (c->TagName() != closeName && c->element->IsAllowedOpenTag(c->TagName())) {
    c = close_left_open(kind, text, c, stack, p, "trying repair allowed open tag ", closeText);
  }

  YRDTDElementStruct* result;
  if (c->TagName() == closeName) {
    result = kind._out_result_structure(c, stack, after, -1);
  } else if (c->element->IsForbiddenClosingTag(closeName)) {
    result = kind._out_result_structure(c, stack, after, 0);
    result->SetWarning("WARNING: found forbidden closing tag ", closeText,
                       line_at(stack, text, after), "", 0);
    closeText = "Error";
  } else {
    const bool mayStayOpen = c->element->IsAllowedOpenTag(c->TagName());
    const std::string closedTag = c->TagName();
    const uint32_t closedLine = line_at(stack, text, c->posstart);
    // A surplus close tag at the top level has nothing to close: it stays a
    // leaf of the root, which keeps the warning, and the parse goes on.
    const int32_t levelChange = c->parent == nullptr ? 0 : -1;
    result = kind._out_result_structure(c, stack, after, levelChange);
    result->SetWarning(mayStayOpen ? "WARNING: closing wrong tag (1); originally "
                                   : "WARNING: closing wrong tag (0); originally ",
                       closedTag, closedLine, closeText, line_at(stack, text, after));
  }
  result->SetTagText(std::move(closeText));
  return result;
}

}  // namespace

const YRTagFactories& no_tag_factories() {
  static const YRTagFactories kNone;
  return kNone;
}

YRDTDElement_ElementXML::YRDTDElement_ElementXML(const YRTagFactories& factories)
    : YRDTDElement("Element"), tagFactories(factories) {}

YRDTDElementStruct* YRDTDElement_ElementXML::Parse(const std::string& text,
                                                   YRDTDElementStruct* current,
                                                   GrammarStack& stack) {
  YRWorkNode node(*this, current, stack, 0);
  const size_t p = node->current;
  if (p + 2 < text.size() && StartsAt(text, p, "</") && IsLetter(text[p + 2])) {
    return node.Answer(parse_close_tag(*this, text, node.get(), stack));
  }
  if (p + 1 < text.size() && text[p] == '<' && IsLetter(text[p + 1])) {
    return node.Answer(parse_open_tag(*this, text, node.get(), stack));
  }
  return nullptr;
}

YRDTDElement_AttributeHTML::YRDTDElement_AttributeHTML() : YRDTDElement("Attribute") {}

YRDTDElementStruct* YRDTDElement_AttributeHTML::Parse(const std::string& text,
                                                      YRDTDElementStruct* current,
                                                      GrammarStack& stack) {
  YRWorkNode element(*this, current, stack, 0);
  std::unique_ptr<YRDTDElementStruct> attribute(
      _out_result_structure_step0(element.get(), stack, element->current));
  const YRDTD* grammar = stack.top();
  YRDTDElement* whitespace = grammar->Kind("S");
  YRDTDElement* name = grammar->Kind("AttributeName");
  if (whitespace->Parse(text, attribute.get(), stack) != nullptr) {
    const bool named = name->Parse(text, attribute.get(), stack) != nullptr;
    whitespace->Parse(text, attribute.get(), stack);
    if (!named) return nullptr;
  } else if (name->Parse(text, attribute.get(), stack) == nullptr) {
    return nullptr;
  }
  grammar->Kind("AttributeValue")->Parse(text, attribute.get(), stack);  // bare without one
  YRDTDElementStruct* result =
      _commit_result_structure(attribute.get(), attribute->current, 0);
  attribute.release();  // linked into the element now
  return element.Answer(result);
}
