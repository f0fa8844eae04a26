/*
 * Builds the shared immutable text and reads it, giving empty text when nothing is held.
 */
#include "foundation/yrsharedtext.h"

#include <utility>

YRSharedText::YRSharedText(std::string text)
    : _text(std::make_shared<const std::string>(std::move(text))) {}

const std::string& YRSharedText::Text() const {
  static const std::string kNothing;
  return _text != nullptr ? *_text : kNothing;
}
