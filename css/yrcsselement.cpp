#include "css/yrcsselement.h"

YRCSSElement::~YRCSSElement() = default;

YRCSSElement* YRCSSElement::Add(YRCSSElement* child) {
  delete child;
  return nullptr;
}

void YRCSSElement::Print(std::ostream&) {}
void YRCSSElement::SetValue(const std::string&) {}
void YRCSSElement::AppendValue(const std::string&) {}

YRCSSElement* YRCSSElementList::Add(YRCSSElement* child) {
  if (child != nullptr) _children.emplace_back(child);
  return child;
}

void YRCSSElementList::Print(std::ostream& out) const {
  for (const auto& child : _children) {
    child->Print(out);
    out << "\n";
  }
}

YRCSSComment::YRCSSComment(const std::string& commentText) : text(commentText) {}
YRCSSComment::~YRCSSComment() = default;

void YRCSSComment::Print(std::ostream& out) { out << "/*" << text << "*/"; }

YRCSSSelectorBase::YRCSSSelectorBase(const std::string& selectorText) : selector(selectorText) {}
YRCSSSelectorBase::~YRCSSSelectorBase() = default;

YRCSSSelector::YRCSSSelector() : YRCSSSelectorBase("") {}
YRCSSSelector::YRCSSSelector(const std::string& selectorText) : YRCSSSelectorBase(selectorText) {}
YRCSSSelector::~YRCSSSelector() = default;

YRCSSElement* YRCSSSelector::Add(YRCSSElement* child) { return children.Add(child); }

void YRCSSSelector::Print(std::ostream& out) {
  out << GetSelector() << " {\n";
  children.Print(out);
  out << "}\n";
}

YRCSSMediaSelector::YRCSSMediaSelector() : YRCSSSelectorBase("") {}
YRCSSMediaSelector::YRCSSMediaSelector(const std::string& selectorText)
    : YRCSSSelectorBase(selectorText) {}
YRCSSMediaSelector::~YRCSSMediaSelector() = default;

YRCSSElement* YRCSSMediaSelector::Add(YRCSSElement* child) { return children.Add(child); }

void YRCSSMediaSelector::Print(std::ostream& out) {
  out << "@media all {\n";
  children.Print(out);
  out << "}\n";
}
