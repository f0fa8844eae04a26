#pragma once
// A parsed style sheet: an element of the element tree (so a CSS parse result
// stands wherever the parser delivers elements) holding a tree of CSS elements.

#include <ostream>
#include <string>

#include "css/yrcsselement.h"
#include "model/yrelement.h"

struct YRDTDElementStruct;

/// The root of a CSS tree, named "DocumentCSS". Its XML children and its CSS
/// children are separate; only the CSS ones are printed.
class YRCSSDocument : public YRXMLComplexElement, public YRCSSElement {
 public:
  /// A document holding only a comment naming the framework.
  YRCSSDocument();
  /// Hands every top-level parse node to the grammar kind it was parsed with,
  /// which adds the CSS elements it makes through Add.
  YRCSSDocument(const std::string& text, YRDTDElementStruct* root);
  ~YRCSSDocument() override;

  /// Prints the CSS children, each followed by a line end; replaces the markup form.
  void Print(std::ostream& out) override;
  YRCSSElement* Add(YRCSSElement* child) override;
  const std::vector<std::unique_ptr<YRCSSElement>>& CSSChildren() const { return cssChildren.Children(); }

 private:
  YRCSSElementList cssChildren;
};
