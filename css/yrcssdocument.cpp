#include "css/yrcssdocument.h"

#include "foundation/yrstring.h"
#include "parser/yrdtd.h"

namespace {
const char kDocumentTag[] = "DocumentCSS";
const char kFrameworkVersion[] = "1.13.0";
}  // namespace

YRCSSDocument::YRCSSDocument() : YRXMLComplexElement(kDocumentTag, true) {
  Add(new YRCSSComment(std::string("CSS document created using FrimoFrame ") + kFrameworkVersion +
                       ", release# " + release_number()));
}

YRCSSDocument::YRCSSDocument(const std::string& text, YRDTDElementStruct* root)
    : YRXMLComplexElement(kDocumentTag, true) {
  if (root == nullptr) return;
  for (YRDTDElementStruct* node : root->children) {
    if (node == nullptr || node->dtd == nullptr) continue;
    // The parser only makes nodes of registered kinds; anything else is skipped.
    const auto kind = node->dtd->elements.find(node->name);
    if (kind == node->dtd->elements.end() || kind->second == nullptr) continue;
    kind->second->AddToCSSModel(text, node, this);
  }
}

YRCSSDocument::~YRCSSDocument() = default;

void YRCSSDocument::Print(std::ostream& out) { cssChildren.Print(out); }

YRCSSElement* YRCSSDocument::Add(YRCSSElement* child) { return cssChildren.Add(child); }
