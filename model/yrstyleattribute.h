#pragma once
// The value of the "style" attribute of every HTML element: the declarations
// of the assigned text as CSS property objects, printed back normalised.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "model/yrattribute.h"

class YRCSSBaseclassProperty;

class YRStyleAttribute : public YRXMLComplexAttribute2 {
 public:
  YRStyleAttribute();
  ~YRStyleAttribute() override;

  /// True once it holds a declaration.
  bool IsSet() override;
  /// "name:value; " per declaration, in the order assigned.
  void Print(std::ostream& out) override;
  /// Appends the declarations of a "name:value;..." text, cut as CSS cuts
  /// them once the text's character references are read; values keep their
  /// bytes as written. Names the global CSS inspector does not know are
  /// dropped; a declaration without a ":" throws YRException and ends the
  /// assignment (earlier ones stay).
  const std::string& Assign(const std::string& text) override;
  /// Null or empty changes nothing.
  const char* Assign(const char* text) override;

 private:
  std::vector<std::unique_ptr<YRCSSBaseclassProperty>> _properties;
};
