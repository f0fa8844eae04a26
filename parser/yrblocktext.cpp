#include "parser/yrblocktext.h"

#include <algorithm>

namespace {

// Big enough that the tail a block wastes when the next part does not fit is
// negligible. One size for every block: blocks of many sizes left holes that
// the heap filled with fresh pages for several checks after the first.
constexpr size_t kBlockBytes = 128 << 10;

}  // namespace

void YRBlockText::Grow(size_t count) {
  const size_t kept = static_cast<size_t>(end_ - partStart_);
  // A part longer than a block gets a block of its own, which doubles.
  const size_t size = std::max(kBlockBytes, 2 * (kept + count));
  std::unique_ptr<char[]> block(new char[size]);
  if (kept > 0) std::memcpy(block.get(), partStart_, kept);
  // A block that held nothing but the part in progress is no longer needed.
  if (!blocks_.empty() && partStart_ == blocks_.back().get()) {
    blocks_.back() = std::move(block);
  } else {
    blocks_.push_back(std::move(block));
  }
  partStart_ = blocks_.back().get();
  end_ = partStart_ + kept;
  limit_ = partStart_ + size;
}
