/*
 * Builds a CSS document either with one framework comment or from a parse tree, and prints only
 * its CSS children.
 */
#include "css/yrcssdocument.h"

#include "foundation/yrstring.h"
#include "parser/yrcssmodel.h"

namespace {
const char kDocumentTag[] = "DocumentCSS";
}  // namespace

YRCSSDocument::YRCSSDocument() : YRXMLComplexElement(kDocumentTag, true) {
  Add(new YRCSSComment("CSS document created using FrimoFrame " + framework_version() +
                       ", release# " + release_number()));
}

YRCSSDocument::YRCSSDocument(const std::string& text, YRDTDElementStruct* root)
    : YRXMLComplexElement(kDocumentTag, true) {
  // With a null root the document stays empty, with not even the framework comment.
  if (root != nullptr) add_children_to_css_model(text, root, this);
}

YRCSSDocument::~YRCSSDocument() = default;

void YRCSSDocument::Print(std::ostream& out) { cssChildren.Print(out); }

YRCSSElement* YRCSSDocument::Add(YRCSSElement* child) { return cssChildren.Add(child); }
