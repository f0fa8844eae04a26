#pragma once
// The value of one CSS declaration read on its own, as a style sheet's block
// reads the text after a ":": the declarations of style attributes are judged
// by the same value nodes as those of style sheets.

#include <memory>
#include <string>
#include <string_view>

#include "parser/yrdtd.h"

class YRCSSDeclarationValue {
 public:
  /// Reads the text after a declaration's ":" (without its ";").
  explicit YRCSSDeclarationValue(std::string_view value);

  /// The value set that reads the whole value, or null where a style sheet
  /// would refuse it: no value, an unclosed quote or call, or text that no
  /// value kind reads.
  const YRDTDElementStruct* ValueSet() const { return valueSet_; }
  /// The text the nodes' positions refer to: the value and a ";".
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  std::unique_ptr<YRDTDElementStruct> root_;
  const YRDTDElementStruct* valueSet_ = nullptr;
};
