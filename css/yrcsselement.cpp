/*
 * Gives the CSS elements their shared behaviour. The base class refuses children: Add deletes them
 * and answers null, and Print, SetValue and AppendValue do nothing. Rules and media blocks pass
 * Add to a YRCSSElementList, which owns the children through unique_ptr and prints them in order.
 */
#include "css/yrcsselement.h"

#include <utility>

YRCSSElement::~YRCSSElement() = default;

YRCSSElement* YRCSSElement::Add(YRCSSElement* child) {
  // The caller has handed over ownership, so a leaf that cannot keep the child frees it; the
  // pointer must not be used afterwards.
  delete child;
  return nullptr;
}

void YRCSSElement::Print(std::ostream&) {}
void YRCSSElement::SetValue(const std::string&) {}
void YRCSSElement::AppendValue(std::string_view) {}

YRCSSElement* YRCSSElementList::Add(YRCSSElement* child) {
  // Null is never stored, so Print never calls through a null child.
  if (child != nullptr) _children.emplace_back(child);
  return child;
}

void YRCSSElementList::Print(std::ostream& out) const {
  for (const auto& child : _children) {
    child->Print(out);
    // For a rule "p" holding a declaration color:red, the rule prints "p {\n  color:red;\n}\n",
    // and the document adds one more line end.
    out << "\n";
  }
}

YRCSSComment::YRCSSComment(const std::string& commentText) : text(commentText) {}
YRCSSComment::~YRCSSComment() = default;

void YRCSSComment::Print(std::ostream& out) { out << "/*" << text << "*/"; }

YRCSSAtStatement::YRCSSAtStatement(std::string statementText) : text(std::move(statementText)) {}
YRCSSAtStatement::~YRCSSAtStatement() = default;

void YRCSSAtStatement::Print(std::ostream& out) { out << text; }

YRCSSSelectorBase::YRCSSSelectorBase(std::string selectorText)
    : selector(std::move(selectorText)) {}
YRCSSSelectorBase::~YRCSSSelectorBase() = default;

YRCSSSelector::YRCSSSelector() : YRCSSSelectorBase("") {}
YRCSSSelector::YRCSSSelector(std::string selectorText)
    : YRCSSSelectorBase(std::move(selectorText)) {}
YRCSSSelector::~YRCSSSelector() = default;

YRCSSElement* YRCSSSelector::Add(YRCSSElement* child) { return children.Add(child); }

void YRCSSSelector::Print(std::ostream& out) {
  out << GetSelector() << " {\n";
  children.Print(out);
  out << "}\n";
}

YRCSSMediaSelector::YRCSSMediaSelector() : YRCSSSelectorBase("") {}
YRCSSMediaSelector::YRCSSMediaSelector(std::string selectorText)
    : YRCSSSelectorBase(std::move(selectorText)) {}
YRCSSMediaSelector::~YRCSSMediaSelector() = default;

YRCSSElement* YRCSSMediaSelector::Add(YRCSSElement* child) { return children.Add(child); }

void YRCSSMediaSelector::Print(std::ostream& out) {
  out << "@media all {\n";
  children.Print(out);
  out << "}\n";
}
