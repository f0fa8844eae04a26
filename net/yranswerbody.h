#pragma once
// An answer's body read as its framing says: up to its Content-Length, in
// chunks, or (a multipart body alone) up to its closing boundary. The parts
// of a multipart body reach the document; any other body goes there
// straight. Whichever layer ends the reading, it ends here with one verdict,
// the same however the bytes were split.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/yrbytebuffer.h"
#include "net/yrbodyread.h"
#include "net/yrbodysink.h"
#include "net/yrchunkedbody.h"
#include "net/yrmultipartbody.h"

class YRAnswerBody {
 public:
  enum class Framing { Length, Chunked, None };

  /// `length` is read for Framing::Length. `boundary` names a multipart
  /// body's; only such a body may have Framing::None.
  YRAnswerBody(Framing framing, uint32_t length, const std::optional<std::string>& boundary);

  /// Reads body bytes, passing the document's to `document`. Once the
  /// verdict is no longer More, further bytes are dropped.
  YRBodyRead Take(const char* bytes, uint32_t count, YRBodySink& document);
  /// Why the body failed, for Failed and NoSize.
  const std::string& Why() const { return _why; }
  /// A body cut by the connection's end is whole only when nothing frames it
  /// but its closing boundary, and that has come.
  bool WholeAtConnectionEnd() const;
  bool Multipart() const { return _parts != nullptr; }
  /// The part headers read since the last call, as they came.
  std::vector<std::string> TakePartHeaders();
  /// The Content-Type of the first part that has one; "" without.
  const std::string& PartContentType() const;

 private:
  /// Passes the bytes that the framing holds on to `route`.
  YRBodyRead _read_framing(const char* bytes, uint32_t count, YRBodySink& route);
  /// The body's verdict, once its parts said theirs.
  YRBodyRead _verdict(YRBodyRead framing);

  Framing _framing;
  // Bytes of a Content-Length body still to come.
  uint32_t _remaining;
  // Chunked bytes not read yet.
  YRByteBuffer _pending;
  YRChunkedBody _chunked;
  std::unique_ptr<YRMultipartBody> _parts;
  YRBodyRead _read = YRBodyRead::More;
  std::string _why;
};
