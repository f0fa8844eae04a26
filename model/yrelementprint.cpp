// Printing of elements as markup, as text, and as a script that builds them.
#include <sstream>

#include "foundation/yrstring.h"
#include "model/yrelement.h"

void YRXMLComplexElement::Print(std::ostream& out) {
  PrePrint(out);
  out << "<" << name;
  for (const auto& [attributeName, attribute] : attributes) {
    if (attribute == nullptr) {
      out << " " << attributeName;
    } else if (attribute->IsSet()) {
      out << " " << attributeName << "=\"";
      attribute->Print(out);
      out << "\"";
    }
  }
  if (selfClosing) {
    out << " />";
    if (!keepWhitespace && !mayHoldText) out << "\n";
    return;
  }
  out << ">";
  if (!children.empty()) {
    if (children.front() != nullptr && !children.front()->IsText()) out << "\n";
    for (YRXMLComplexElement* child : children) {
      if (child != nullptr) child->Print(out);
    }
  }
  out << "</" << name << ">";
}

void YRXMLComplexElement::PrintText(std::ostream& out) {
  for (YRXMLComplexElement* child : children) {
    if (child != nullptr) child->PrintText(out);
  }
}

std::string YRXMLComplexElement::ToJavaScript() {
  std::string script = "{\nvar newelem = document.createElement('" + Name() + "');\n";
  for (const auto& [attributeName, attribute] : attributes) {
    if (attribute == nullptr || !attribute->IsSet()) continue;
    script += "newelem.setAttribute('" + attributeName + "','" + PrintedValue(attribute) + "');\n";
  }
  std::ostringstream inner;
  for (YRXMLComplexElement* child : children) {
    if (child != nullptr) child->Print(inner);
  }
  script += "newelem.innerHTML=\"" + escape_js(inner.str()) + "\";\n";
  // The page's body: a document takes no second element child.
  script += "document.body.appendChild(newelem);\n }";
  return script;
}
