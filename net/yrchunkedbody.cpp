/*
 * Decodes the chunked transfer coding piece by piece. Take loops over the buffered bytes, going
 * from the size line to the data to the closing CR LF and back, consuming what it uses and handing
 * data to the sink. _due and _left carry over between calls, so More means the caller should
 * append bytes and call again. The failure reason stays in _why.
 */
#include "net/yrchunkedbody.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "net/yrhttpclientheader.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

YRBodyRead YRChunkedBody::Take(YRByteBuffer& input, YRBodySink& sink) {
  for (;;) {
    switch (_due) {
      case Due::SizeLine: {
        const YRBodyRead read = _read_size_line(input, sink);
        // Returns on anything but More; More with _due still SizeLine means no whole line has come
        // yet.
        if (read != YRBodyRead::More || _due == Due::SizeLine) return read;
        break;
      }
      case Due::Data: {
        // Takes as much as both the chunk and the buffer allow: with _left at 10 and 4 bytes held,
        // 4 go to the sink and 6 stay due.
        const uint32_t take = std::min(_left, input.Length());
        if (take == 0) return YRBodyRead::More;
        sink.Take(input.Data(), take);
        input.Consume(take);
        _left -= take;
        if (_left == 0) _due = Due::DataEnd;
        break;
      }
      case Due::DataEnd: {
        // Each byte is judged as it comes, so that a peer's pause changes nothing.
        const std::string_view held(input.Data(), std::min<uint32_t>(input.Length(), 2));
        if (held != kLineEnd.substr(0, held.size())) return _fail("chunk data not followed by CR LF");
        if (held.size() < kLineEnd.size()) return YRBodyRead::More;
        input.Consume(kLineEnd.size());
        _due = Due::SizeLine;
        break;
      }
    }
  }
}

YRBodyRead YRChunkedBody::_read_size_line(YRByteBuffer& input, YRBodySink& sink) {
  const std::string_view held(input.Data(), input.Length());
  const size_t lineEnd = held.find(kLineEnd);
  // A line end found later would begin past the longest line.
  if (lineEnd == std::string_view::npos ? held.size() >= yrclient::kMaxChunkSizeLineBytes + 2
                                        : lineEnd > yrclient::kMaxChunkSizeLineBytes) {
    return _fail("chunk size line longer than " +
                 std::to_string(yrclient::kMaxChunkSizeLineBytes) + " bytes");
  }
  if (lineEnd == std::string_view::npos) return YRBodyRead::More;
  uint32_t size = 0;
  switch (client_chunk_size(held.substr(0, lineEnd), size)) {
    case YRChunkSize::Read: break;
    case YRChunkSize::NoDigit:
      // Not routed through _fail: the reason is kept, but the distinct result lets the caller
      // treat it on its own.
      _why = "chunk size line without a hexadecimal size";
      return YRBodyRead::NoSize;
    case YRChunkSize::NotASize: return _fail("chunk size line that is not a hexadecimal size");
    case YRChunkSize::TooLarge: return _fail("chunk size does not fit");
  }
  input.Consume(static_cast<uint32_t>(lineEnd + kLineEnd.size()));
  // The last chunk ends the reading; its trailer stays in the input.
  if (size == 0) return YRBodyRead::Ended;
  // Asked before any data byte comes; _due stays SizeLine.
  if (!sink.Fits(size)) return YRBodyRead::TooLarge;
  _left = size;
  _due = Due::Data;
  return YRBodyRead::More;
}

YRBodyRead YRChunkedBody::_fail(std::string why) {
  _why = std::move(why);
  return YRBodyRead::Failed;
}
