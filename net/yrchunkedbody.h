#pragma once
// The chunked transfer coding, read as it arrives: each chunk's size line,
// its data and the CR LF that closes it, up to the last chunk. Whatever else
// stands there ends the reading, so no chunk ends where its sender did not
// mean it to.

#include <cstdint>
#include <string>

#include "foundation/yrbytebuffer.h"
#include "net/yrbodysink.h"

namespace yrclient {
/// Longest chunk-size line (size plus extensions) that is read.
constexpr uint32_t kMaxChunkSizeLineBytes = 1024;
}  // namespace yrclient

class YRChunkedBody {
 public:
  enum class Read {
    /// More bytes are needed.
    More,
    /// The last chunk came; its trailer is not read.
    Ended,
    /// The coding cannot be read on; Why() says why.
    Failed,
    /// A size line without a hexadecimal digit; Why() says so.
    NoSize,
    /// A chunk that the sink has no room for.
    TooLarge,
  };

  /// Reads what `input` holds, removing it, and passes chunk data to `sink`.
  /// After any result but More nothing more is to be read.
  Read Take(YRByteBuffer& input, YRBodySink& sink);
  const std::string& Why() const { return _why; }

 private:
  enum class Due { SizeLine, Data, DataEnd };

  Read _read_size_line(YRByteBuffer& input, YRBodySink& sink);
  Read _fail(std::string why);

  Due _due = Due::SizeLine;
  // Data bytes of the current chunk still to come.
  uint32_t _left = 0;
  std::string _why;
};
