// Printing of elements as markup, as text, and as a script that builds them.
#include <sstream>

#include "foundation/yrstring.h"
#include "model/yrelement.h"

// Visits each attribute once. The deferred list is in byte order of names, so each deferred member
// is slipped in before the first stored name greater than its own. With stored href and title and
// deferred class, id and style, the order is class, href, id, style, title.
template <typename Visit>
void YRXMLComplexElement::VisitAttributes(Visit visit) {
  // Once members are entered they sit in attributes as proxies, so an empty list keeps them from
  // being visited twice. Reading with false makes no members.
  const DeferredMemberList deferred =
      membersDeferred ? DeferredMembers(false) : DeferredMemberList{};
  size_t next = 0;
  for (const auto& [attributeName, attribute] : attributes) {
    for (; next < deferred.count && attributeName.compare(deferred.members[next].name) > 0; ++next) {
      visit(std::string(deferred.members[next].name), deferred.members[next].attribute);
    }
    visit(attributeName, attribute);
  }
  for (; next < deferred.count; ++next) {
    visit(std::string(deferred.members[next].name), deferred.members[next].attribute);
  }
}

void YRXMLComplexElement::Print(std::ostream& out) {
  PrePrint(out);
  out << "<" << name;
  // A null value prints the bare name, since a valueless attribute was kept. An unset one, such as
  // an unmade member, prints nothing.
  VisitAttributes([&out](const std::string& attributeName, YRXMLComplexAttribute2* attribute) {
    if (attribute == nullptr) {
      out << " " << attributeName;
    } else if (attribute->IsSet()) {
      out << " " << attributeName << "=\"";
      attribute->Print(out);
      out << "\"";
    }
  });
  if (selfClosing) {
    out << " />";
    if (!keepWhitespace && !mayHoldText) out << "\n";
    return;
  }
  out << ">";
  if (!children.empty()) {
    // A line break follows the start tag only when the first child is not text, so text stays
    // against its tag.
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
  VisitAttributes([&script](const std::string& attributeName, YRXMLComplexAttribute2* attribute) {
    if (attribute == nullptr || !attribute->IsSet()) return;
    // Names and values go into the script as printed.
    script += "newelem.setAttribute('" + attributeName + "','" + PrintedValue(attribute) + "');\n";
  });
  std::ostringstream inner;
  for (YRXMLComplexElement* child : children) {
    if (child != nullptr) child->Print(inner);
  }
  script += "newelem.innerHTML=\"" + escape_js(inner.str()) + "\";\n";
  // The page's body: a document takes no second element child.
  script += "document.body.appendChild(newelem);\n }";
  return script;
}
