#pragma once
// A multipart/x-mixed-replace body read as it arrives: each part's header
// (its boundary line and fields, Content-Length among them) and its bytes, up
// to the closing boundary. Only the parts' bytes reach the document, in
// order. A part's bytes are followed by a line end and the boundary line, and
// a preamble may stand before the first; the boundary is followed by blanks
// and a line end, the closing one ("--" after the boundary) by blanks and a
// line end or the answer's end. Anything else there is refused, as it would
// be document text that no part holds, or a close that is not one.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/yrbodysink.h"
#include "net/yrhttpclientheader.h"

class YRMultipartBody {
 public:
  enum class State {
    Reading,
    /// The closing boundary came: the parts are whole.
    Closed,
    /// A part header cannot be read; Why() says why.
    Failed,
    /// A part that the document has no room for.
    TooLarge,
  };

  /// `boundary` as the answer's Content-Type names it.
  explicit YRMultipartBody(const std::string& boundary);

  /// Reads body bytes, passing the parts' bytes to `document`. Once the
  /// state is no longer Reading, further bytes are dropped.
  State Take(const char* bytes, uint32_t count, YRBodySink& document);
  State Current() const { return _state; }
  const std::string& Why() const { return _why; }
  /// For a body that its framing has ended: "" when it ended between parts
  /// or at the closing boundary, else why its parts are not whole.
  std::string WhyUnfinished() const;
  /// The bytes so far end with the closing boundary, which the answer's end
  /// would make whole.
  bool ClosedAtEnd() const;
  /// The part headers read since the last call, as they came.
  std::vector<std::string> TakePartHeaders();
  /// The Content-Type of the first part that has one; "" without.
  const std::string& PartContentType() const { return _partContentType; }

 private:
  /// Reads part bytes and part headers from the pending bytes.
  void _read_pending(YRBodySink& document);
  enum class LineStart { Wait, Known, Wrong };

  /// Reads a part header; false while it has not come whole (or when the
  /// body closed or failed).
  bool _read_part_header(YRBodySink& document);
  /// Fails for a header search that refused the bytes; false in any case.
  bool _refused(YRHeaderSearch::Outcome outcome);
  /// Reads a part header that has come whole; false when it failed.
  bool _take_part_header(const std::string& text, YRBodySink& document);
  /// Where the next boundary line begins in `rest`: after the line end that
  /// closes a part, or after the lines of a preamble. Wrong when a part's
  /// bytes are followed by anything but a line end.
  LineStart _boundary_line_start(std::string_view rest, size_t& start) const;
  bool _fail(std::string why);

  std::string _delimiter;
  // Bytes received and not yet read, from _pendingAt on.
  std::string _pending;
  size_t _pendingAt = 0;
  YRHeaderSearch _headerSearch;
  // Bytes of the current part still to come.
  uint32_t _left = 0;
  bool _beforeFirstPart = true;
  State _state = State::Reading;
  std::string _why;
  std::string _partContentType;
  std::vector<std::string> _partHeaders;
};
