#pragma once
// Append-only text kept in blocks that never move, so that a view of a
// finished part stays valid while more text is written. Only the part in
// progress moves, when its block fills. A text of many megabytes thus grows
// without one large buffer doubling its way up (each doubling a fresh
// allocation, a copy and a hole in the heap).

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

class YRBlockText {
 public:
  YRBlockText() = default;
  YRBlockText(const YRBlockText&) = delete;
  YRBlockText& operator=(const YRBlockText&) = delete;

  void Append(std::string_view bytes) {
    if (bytes.empty()) return;  // an empty view may have no data at all
    std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
    end_ += bytes.size();
  }
  void Append(char byte) { *Room(1) = byte, ++end_; }
  /// Where up to `count` more bytes of the part in progress can be written
  /// directly; Advance then takes the end of what was written there.
  char* Room(size_t count) {
    if (static_cast<size_t>(limit_ - end_) < count) Grow(count);
    return end_;
  }
  void Advance(char* end) { end_ = end; }

  /// Ends the part in progress; its view stays valid as long as this text.
  std::string_view FinishPart() {
    const std::string_view part = PartInProgress();
    partStart_ = end_;
    return part;
  }
  std::string_view PartInProgress() const {
    return {partStart_, static_cast<size_t>(end_ - partStart_)};
  }

 private:
  void Grow(size_t count);

  std::vector<std::unique_ptr<char[]>> blocks_;
  char* partStart_ = nullptr;  // the part in progress, in the last block
  char* end_ = nullptr;        // where the next byte goes
  char* limit_ = nullptr;      // end of the last block
};
