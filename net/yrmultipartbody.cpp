#include "net/yrmultipartbody.h"

#include <algorithm>
#include <utility>

#include "foundation/yrstring.h"
#include "net/yrhttpclientheader.h"

YRMultipartBody::YRMultipartBody(const std::string& boundary) : _delimiter("--" + boundary) {}

YRMultipartBody::State YRMultipartBody::Take(const char* bytes, uint32_t count,
                                             YRBodySink& document) {
  while (_state == State::Reading && count > 0) {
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
  const bool startKnown = _boundary_line_start(rest, start);
  const std::string_view header = rest.substr(startKnown ? start : rest.size());
  if (startKnown && header.compare(0, _delimiter.size() + 2, _delimiter + "--") == 0) {
    _state = State::Closed;
    return false;
  }
  // Bytes that cannot begin the boundary are refused as they come: they
  // would be document text that the part before did not count.
  const size_t compared = std::min(header.size(), _delimiter.size());
  if (header.compare(0, compared, _delimiter, 0, compared) != 0) {
    return _fail("part header without the boundary");
  }
  // What stands before the boundary line counts against the header's limit.
  switch (startKnown ? _headerSearch.Look(header, start) : _headerSearch.Look({}, rest.size())) {
    case YRHeaderSearch::Outcome::Wait: return false;
    case YRHeaderSearch::Outcome::TooLarge:
      return _fail("part header larger than " + std::to_string(yrclient::kMaxHeaderBytes) +
                   " bytes");
    case YRHeaderSearch::Outcome::Found: break;
  }
  const YRHeaderEnd& end = _headerSearch.End();
  const std::string text(header.substr(0, end.headerBytes));
  _pendingAt += start + end.headerBytes + end.endBytes;
  return _take_part_header(text, document);
}

bool YRMultipartBody::_take_part_header(const std::string& text, YRBodySink& document) {
  _partHeaders.push_back(text);
  YRClientHeader split;
  if (const std::string why = client_split_header(text, split); !why.empty()) {
    return _fail("part header: " + why);
  }
  if (trim_right(split.firstLine, " \t") != _delimiter) {
    return _fail("part header without the boundary");
  }
  uint32_t length = 0;
  const YRContentLength announced = client_content_length(split, length);
  if (announced == YRContentLength::Missing) return _fail("part header without Content-Length");
  if (announced != YRContentLength::Read) return _fail("part " + client_length_refusal(announced));
  if (!document.Fits(length)) {
    _state = State::TooLarge;
    return false;
  }
  if (_partContentType.empty()) {
    _partContentType = client_header_field(split, "content-type").value_or("");
  }
  _left = length;
  _beforeFirstPart = false;
  return true;
}

bool YRMultipartBody::_boundary_line_start(std::string_view rest, size_t& start) const {
  if (!_beforeFirstPart) {
    // The line end that closes a part's bytes belongs to the boundary after it.
    if (rest.empty() || rest == "\r") return false;
    start = rest.compare(0, 2, "\r\n") == 0 ? 2 : rest.front() == '\n' ? 1 : 0;
    return true;
  }
  // Before the first part, the lines of a preamble are passed over.
  for (size_t at = 0;;) {
    const std::string_view line = rest.substr(at);
    const size_t compared = std::min(line.size(), _delimiter.size());
    if (line.compare(0, compared, _delimiter, 0, compared) == 0) {
      start = at;
      return true;
    }
    const size_t lineEnd = line.find('\n');
    if (lineEnd == std::string_view::npos) return false;
    at += lineEnd + 1;
  }
}

std::string YRMultipartBody::WhyUnfinished() const {
  if (_state != State::Reading) return "";
  if (_left > 0) return "the answer ended inside a multipart part";
  const std::string_view rest = std::string_view(_pending).substr(_pendingAt);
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
