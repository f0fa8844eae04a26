#pragma once
// A text that is not changed once made, held once however many hold it: an
// answer that many connections send at once is not copied for each.

#include <cstddef>
#include <memory>
#include <string>

class YRSharedText {
 public:
  YRSharedText() = default;
  /// Takes the text over; moved in, it is not copied.
  explicit YRSharedText(std::string text);

  /// The empty text when nothing is held.
  const std::string& Text() const;
  size_t Size() const { return Text().size(); }
  bool Empty() const { return Text().empty(); }
  /// The same for every holder of one text, whatever its bytes; null when
  /// nothing is held.
  const void* Identity() const { return _text.get(); }

 private:
  std::shared_ptr<const std::string> _text;
};
