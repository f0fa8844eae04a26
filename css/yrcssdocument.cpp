#include "css/yrcssdocument.h"

#include "foundation/yrstring.h"
#include "parser/yrcssmodel.h"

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
  if (root != nullptr) add_children_to_css_model(text, root, this);
}

YRCSSDocument::~YRCSSDocument() = default;

void YRCSSDocument::Print(std::ostream& out) { cssChildren.Print(out); }

YRCSSElement* YRCSSDocument::Add(YRCSSElement* child) { return cssChildren.Add(child); }
