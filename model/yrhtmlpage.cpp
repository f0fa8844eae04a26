/*
 * Builds and finds the doctype, html, head and body frame of a page on demand. Each accessor
 * searches the whole subtree for the first element of its name and creates one only when none is
 * found, so repeated calls reuse the same frame. HtmlHead and HtmlBody go through Html first, so
 * adding to the head or body also makes sure a doctype and an html element exist. The page root
 * prints only its children, and the doctype prints its text, which can be cut from parsed source
 * bytes.
 */
#include "model/yrhtmlpage.h"

#include "parser/yrdtd.h"

namespace {

/// The first element of that name in the subtree, the root included; null when none.
YRXMLComplexElement* FindFirst(YRXMLComplexElement& root, const std::string& name) {
  // Collects every match and keeps the first; an empty list gives null.
  YRXMLElementList found;
  root.CollectByName(name, found, -1);
  return found.empty() ? nullptr : found.front();
}

YRXMLComplexElement* HeadOf(YRXMLComplexElement& root) {
  if (YRXMLComplexElement* head = FindFirst(root, "head")) return head;
  // A new head goes in front of the root's other children, while a new body (below) is appended
  // after them.
  return root.PrependChild(new YRHTML_head2);
}

YRXMLComplexElement* BodyOf(YRXMLComplexElement& root) {
  if (YRXMLComplexElement* body = FindFirst(root, "body")) return body;
  return root.AppendChild(new YRHTML_body2);
}

}  // namespace

YRXMLComplexElement* YRHTML_BaseElement2::Html() {
  // Prepending keeps the doctype before an html element that already exists.
  if (!FindFirst(*this, "HTMLDoctype")) PrependChild(new YRHTML_Doctype2);
  if (YRXMLComplexElement* html = FindFirst(*this, "html")) return html;
  return AppendChild(new YRHTML_html2);
}

YRXMLComplexElement* YRHTML_BaseElement2::Head() { return HeadOf(*this); }

YRXMLComplexElement* YRHTML_BaseElement2::Body() { return BodyOf(*this); }

// The head is searched for inside the html element, not from this element, so a head lying outside
// html is not found and a new one is made inside html.
YRXMLComplexElement* YRHTML_BaseElement2::HtmlHead(YRXMLComplexElement* element) {
  return HeadOf(*Html())->AppendChild(element);
}

YRXMLComplexElement* YRHTML_BaseElement2::HtmlBody(YRXMLComplexElement* element) {
  return BodyOf(*Html())->AppendChild(element);
}

// Also updates meta elements anywhere in the subtree; a meta matching both tests gets both values.
void YRHTML_BaseElement2::SetLanguage(const std::string& language) {
  SetAttribute("lang", language);
  YRXMLElementList metas;
  CollectByName("meta", metas, -1);
  for (YRXMLComplexElement* meta : metas) {
    if (meta->AttributeEquals("http-equiv", "language")) meta->SetAttribute("content", language);
    if (meta->AttributeEquals("name", "description")) meta->SetAttribute("lang", language);
  }
}

YRHTML_Document2::YRHTML_Document2() : YRHTML_BaseElement2("HTMLDocument", false) {}

// No tag of its own is written, only the children in order.
void YRHTML_Document2::Print(std::ostream& out) {
  PrePrint(out);
  for (YRXMLComplexElement* child : children) child->Print(out);
}

YRHTML_Doctype2::YRHTML_Doctype2() : YRXMLComplexElement("HTMLDoctype", false) {}

void YRHTML_Doctype2::Print(std::ostream& out) {
  PrePrint(out);
  out << "<!DOCTYPE " << text << ">\n";
  out.flush();
}

void YRHTML_Doctype2::SetFromSource(const std::string& source, const YRDTDElementStruct* token) {
  static constexpr int64_t kOpening = 10;  // "<!DOCTYPE "
  static constexpr int64_t kClosing = 1;   // ">"
  // The marks are cut from the token's bytes as they lie inside the source,
  // so a token running past the end cannot keep its last byte.
  const std::string declaration = token->SourceText(source);
  // For a 15-byte "<!DOCTYPE html>", the bounds are 10 and 14, which leaves "html".
  text = source_span(declaration, kOpening, static_cast<int64_t>(declaration.size()) - kClosing);
}
