/*
 * Parses a multipart/x-mixed-replace body as it arrives, passing part bytes to the document sink
 * and keeping each part header. While a part is still owed bytes and nothing unread is pending,
 * Take hands bytes straight to the sink. Otherwise the bytes join _pending, and _read_pending
 * consumes them from _pendingAt, alternating part bytes with part headers. A header is located by
 * _boundary_line_start, checked by read_boundary_line, delimited by the shared YRHeaderSearch and
 * validated by _take_part_header, which sets _left. Once the state leaves Reading, nothing more is
 * read; ClosedAtEnd and WhyUnfinished judge what is left when the answer ends.
 */
#include "net/yrmultipartbody.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "net/yrhttpclientheader.h"

namespace {

/// What the bytes where a boundary line is due come to.
enum class BoundaryLine {
  /// Too few bytes to tell.
  Wait,
  /// The boundary, optionally blanks, and a line end: a part header follows.
  Part,
  /// The closing boundary, optionally blanks, and a line end.
  Close,
  /// The closing boundary and optionally blanks, which the answer's end closes.
  OpenClose,
  // The bytes present differ from the delimiter.
  NotTheBoundary,
  // Something other than blanks and a line end follows the boundary, such as a longer boundary or
  // a single dash.
  MoreThanTheBoundary,
};

/// Reads the boundary line at the start of `bytes`; `delimiter` is "--" and
/// the boundary.
BoundaryLine read_boundary_line(std::string_view bytes, std::string_view delimiter) {
  // Comparing only the bytes present lets a delimiter split across reads wait: with delimiter
  // "--ab", the bytes "--a" match on 3 bytes and give Wait, while "-x" gives NotTheBoundary at
  // once.
  const size_t compared = std::min(bytes.size(), delimiter.size());
  if (bytes.compare(0, compared, delimiter, 0, compared) != 0) return BoundaryLine::NotTheBoundary;
  if (bytes.size() < delimiter.size()) return BoundaryLine::Wait;
  std::string_view rest = bytes.substr(delimiter.size());
  const bool close = !rest.empty() && rest.front() == '-';
  if (close) {
    if (rest.size() < 2) return BoundaryLine::Wait;
    if (rest[1] != '-') return BoundaryLine::MoreThanTheBoundary;
    rest.remove_prefix(2);
  }
  rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
  // A closing boundary may be ended by the answer's end without a line end, so it is OpenClose; an
  // opening boundary must wait for its line end.
  if (rest.empty()) return close ? BoundaryLine::OpenClose : BoundaryLine::Wait;
  if (rest.front() == '\n' || rest.compare(0, 2, "\r\n") == 0) {
    return close ? BoundaryLine::Close : BoundaryLine::Part;
  }
  // A lone carriage return may be the first half of a CRLF that has not come yet.
  return rest == "\r" ? BoundaryLine::Wait : BoundaryLine::MoreThanTheBoundary;
}

}  // namespace

YRMultipartBody::YRMultipartBody(const std::string& boundary) : _delimiter("--" + boundary) {}

YRMultipartBody::State YRMultipartBody::Take(const char* bytes, uint32_t count,
                                             YRBodySink& document) {
  while (_state == State::Reading && count > 0) {
    // The fast path applies only when nothing unread is pending, so part bytes keep their order.
    if (_left > 0 && _pendingAt == _pending.size()) {
      // Part bytes go straight on.
      const uint32_t take = std::min(_left, count);
      document.Take(bytes, take);
      bytes += take;
      count -= take;
      _left -= take;
      continue;
    }
    _pending.erase(0, _pendingAt);
    _pendingAt = 0;
    _pending.append(bytes, count);
    count = 0;
    _read_pending(document);
  }
  return _state;
}

void YRMultipartBody::_read_pending(YRBodySink& document) {
  while (_state == State::Reading) {
    if (_left > 0) {
      const uint32_t take =
          static_cast<uint32_t>(std::min<size_t>(_left, _pending.size() - _pendingAt));
      if (take == 0) return;
      document.Take(_pending.data() + _pendingAt, take);
      _pendingAt += take;
      _left -= take;
      continue;
    }
    if (!_read_part_header(document)) return;
  }
}

bool YRMultipartBody::_read_part_header(YRBodySink& document) {
  const std::string_view rest = std::string_view(_pending).substr(_pendingAt);
  size_t start = 0;
  switch (_boundary_line_start(rest, start)) {
    case LineStart::Wrong: return _fail("part not followed by a line end");
    case LineStart::Wait:
      // What stands before the boundary line counts against the header's limit.
      return _refused(_headerSearch.Look({}, rest.size()));
    case LineStart::Known: break;
  }
  const std::string_view header = rest.substr(start);
  const BoundaryLine boundary = read_boundary_line(header, _delimiter);
  switch (boundary) {
    case BoundaryLine::NotTheBoundary: return _fail("part header without the boundary");
    case BoundaryLine::MoreThanTheBoundary:
      return _fail("boundary line with more than the boundary");
    case BoundaryLine::Close:
      _state = State::Closed;
      return false;
    case BoundaryLine::Wait:
    case BoundaryLine::OpenClose:
    case BoundaryLine::Part: break;
  }
  // This is reached for Wait, OpenClose and Part. Only a Part line whose header block is found
  // whole is taken; the others wait, unless the search refuses the bytes.
  const YRHeaderSearch::Outcome found = _headerSearch.Look(header, start);
  if (boundary != BoundaryLine::Part || found != YRHeaderSearch::Outcome::Found) {
    return _refused(found);
  }
  const YRHeaderEnd& end = _headerSearch.End();
  const std::string text(header.substr(0, end.headerBytes));
  // This consumes the line end or preamble before the boundary, the header (which starts with the
  // boundary line itself) and the end that closes it, so _pendingAt lands on the part's first
  // byte.
  _pendingAt += start + end.headerBytes + end.endBytes;
  return _take_part_header(text, document);
}

bool YRMultipartBody::_refused(YRHeaderSearch::Outcome outcome) {
  switch (outcome) {
    case YRHeaderSearch::Outcome::TooLarge:
      return _fail("part header larger than " + std::to_string(yrclient::kMaxHeaderBytes) +
                   " bytes");
    case YRHeaderSearch::Outcome::StrayCarriageReturn:
      return _fail(std::string("part header: ") + yrclient::kStrayCarriageReturn);
    case YRHeaderSearch::Outcome::Wait:
    case YRHeaderSearch::Outcome::Found: break;
  }
  return false;
}

bool YRMultipartBody::_take_part_header(const std::string& text, YRBodySink& document) {
  // The header is recorded before it is checked, so TakePartHeaders also returns a header that
  // then fails.
  _partHeaders.push_back(text);
  YRClientHeader split;
  if (const std::string why = client_split_header(text, split); !why.empty()) {
    return _fail("part header: " + why);
  }
  uint32_t length = 0;
  const YRContentLength announced = client_content_length(split, length);
  if (announced == YRContentLength::Missing) return _fail("part header without Content-Length");
  if (announced != YRContentLength::Read) return _fail("part " + client_length_refusal(announced));
  std::string type;
  if (client_single_field(split, "content-type", type) == YRFieldValue::Differing) {
    return _fail("part Content-Type values differ");
  }
  // A part the sink cannot hold ends the body as TooLarge, not Failed, so Why stays empty.
  if (!document.Fits(length)) {
    _state = State::TooLarge;
    return false;
  }
  if (_partContentType.empty()) _partContentType = type;
  _left = length;
  _beforeFirstPart = false;
  return true;
}

YRMultipartBody::LineStart YRMultipartBody::_boundary_line_start(std::string_view rest,
                                                                 size_t& start) const {
  if (!_beforeFirstPart) {
    // The line end that closes a part's bytes belongs to the boundary after it.
    if (rest.empty() || rest == "\r") return LineStart::Wait;
    // With delimiter "--ab", after a part "\r\n--ab" gives start 2 and "\n--ab" gives start 1,
    // while "x--ab" is Wrong.
    if (rest.compare(0, 2, "\r\n") == 0 || rest.front() == '\n') {
      start = rest.front() == '\n' ? 1 : 2;
      return LineStart::Known;
    }
    return LineStart::Wrong;
  }
  // Before the first part, the lines of a preamble are passed over.
  for (size_t at = 0;;) {
    const std::string_view line = rest.substr(at);
    const size_t compared = std::min(line.size(), _delimiter.size());
    // A line that starts with the delimiter, or is a prefix of it so far, is where the boundary
    // line begins, and read_boundary_line then judges it. For "intro\n--a" the start is 6.
    if (line.compare(0, compared, _delimiter, 0, compared) == 0) {
      start = at;
      return LineStart::Known;
    }
    const size_t lineEnd = line.find('\n');
    if (lineEnd == std::string_view::npos) return LineStart::Wait;
    at += lineEnd + 1;
  }
}

bool YRMultipartBody::ClosedAtEnd() const {
  if (_state != State::Reading || _left > 0) return false;
  const std::string_view rest = std::string_view(_pending).substr(_pendingAt);
  size_t start = 0;
  return _boundary_line_start(rest, start) == LineStart::Known &&
         read_boundary_line(rest.substr(start), _delimiter) == BoundaryLine::OpenClose;
}

std::string YRMultipartBody::WhyUnfinished() const {
  if (_state != State::Reading || ClosedAtEnd()) return "";
  if (_left > 0) return "the answer ended inside a multipart part";
  const std::string_view rest = std::string_view(_pending).substr(_pendingAt);
  // Nothing pending, or only the line end that follows a part, counts as ending between parts.
  if (rest.empty() || (!_beforeFirstPart && (rest == "\r\n" || rest == "\n"))) return "";
  return "the answer ended inside a multipart part header";
}

std::vector<std::string> YRMultipartBody::TakePartHeaders() {
  return std::exchange(_partHeaders, {});
}

bool YRMultipartBody::_fail(std::string why) {
  _state = State::Failed;
  _why = std::move(why);
  return false;
}
