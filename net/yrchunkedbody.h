#pragma once
// The chunked transfer coding, read as it arrives: each chunk's size line,
// its data and the CR LF that closes it, up to the last chunk. Whatever else
// stands there ends the reading, so no chunk ends where its sender did not
// mean it to.

#include <cstdint>
#include <string>

#include "foundation/yrbytebuffer.h"
#include "net/yrbodyread.h"
#include "net/yrbodysink.h"

namespace yrclient {
/// Longest chunk-size line (size plus extensions) that is read.
constexpr uint32_t kMaxChunkSizeLineBytes = 1024;
}  // namespace yrclient

class YRChunkedBody {
 public:
  /// Reads what `input` holds, removing it, and passes chunk data to `sink`.
  /// Ended once the last chunk came (its trailer is not read); after any
  /// result but More nothing more is to be read.
  YRBodyRead Take(YRByteBuffer& input, YRBodySink& sink);
  const std::string& Why() const { return _why; }

 private:
  enum class Due { SizeLine, Data, DataEnd };

  YRBodyRead _read_size_line(YRByteBuffer& input, YRBodySink& sink);
  YRBodyRead _fail(std::string why);

  Due _due = Due::SizeLine;
  // Data bytes of the current chunk still to come.
  uint32_t _left = 0;
  std::string _why;
};
