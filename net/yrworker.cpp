#include "net/yrworker.h"

#include <algorithm>
#include <chrono>
#include <string_view>

#include "foundation/yrexception.h"
#include "foundation/yrlog.h"
#include "foundation/yrstring.h"
#include "foundation/yrtime.h"
#include "net/yrformdata.h"
#include "net/yrhttplimits.h"
#include "net/yrhttpsyntax.h"
#include "net/yrresponsestate.h"

namespace {

constexpr std::string_view kHeaderEnd = "\r\n\r\n";

// The decimal number at `from`, or 0 when no digit is there. Stops growing
// past `cap`, so an overlong number never overflows.
int64_t leading_number(const std::string& text, size_t from, int64_t cap) {
  int64_t value = 0;
  for (size_t i = from; i < text.size() && is_digit(text[i]); ++i) {
    value = std::min(cap, value * 10 + (text[i] - '0'));
  }
  return value;
}

// "300" and "timeout=300, max=100" both mean 300 seconds.
int32_t keep_alive_seconds(const std::string& value) {
  constexpr int64_t cap = yrhttp::kMaxKeepAliveSeconds;
  int64_t seconds = leading_number(value, 0, cap);
  if (value.empty() || !is_digit(value[0])) {
    const size_t timeout = to_lower(value).find("timeout=");
    seconds = timeout == std::string::npos ? 0 : leading_number(value, timeout + 8, cap);
  }
  return static_cast<int32_t>(std::max<int64_t>(yrhttp::kMinKeepAliveSeconds, seconds));
}

// The fields that say where a request's body ends, as the header lines name them.
struct FramingFields {
  static bool Frames(const std::string& name) {
    return name == "content-length" || name == "transfer-encoding";
  }
  void Note(const std::string& name, const std::string& value) {
    if (name == "transfer-encoding") transferCoding = true;
    if (name != "content-length") return;
    const std::string length = trim(value, " \t\r\n");
    lengthsDiffer = lengthsDiffer || (lengthSeen && length != firstLength);
    if (!lengthSeen) firstLength = length;
    lengthSeen = true;
  }

  bool transferCoding = false;
  bool lengthSeen = false;
  bool lengthsDiffer = false;
  /// A line that may hide a framing field from us but not from a peer.
  bool unreadable = false;
  std::string firstLength;
};

// A field line that others may read otherwise than we do: no colon, a name
// that is no token (empty, folded onto the line before, a blank or other
// control character before its colon), or a lone line end or zero byte inside.
bool is_unreadable_field_line(const std::string& line, size_t colon, const std::string& separator) {
  std::string_view content = line;
  // Lines cut at a lone "\n" keep the "\r" of a whole line end.
  if (separator == "\n" && !content.empty() && content.back() == '\r') content.remove_suffix(1);
  if (content.empty()) return false;  // the blank line that ends the header
  if (colon == std::string::npos || !is_http_token(content.substr(0, colon))) return true;
  return content.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

YRStandardWorkerObject::YRStandardWorkerObject(YRStandardIOBuffer* connection)
    : _connection(connection) {}

YRStandardWorkerObject::~YRStandardWorkerObject() { delete _connection; }

std::unique_ptr<YRWorkerResult> YRStandardWorkerObject::ReadRequest(
    bool& complete, const std::shared_ptr<YRAnswerSignal>&) {
  complete = false;
  return nullptr;
}

uint32_t YRStandardWorkerObject::_release() {
  std::lock_guard<std::mutex> lock(countMutex);
  if (jobCount == 0) return 1;
  return --jobCount;
}

YRStandardWorkerObjectHTTP::YRStandardWorkerObjectHTTP(
    YRStandardIOBuffer* connection, std::map<std::string, std::string> properties,
    YRAnswersInFlight* answersInFlight)
    : YRStandardWorkerObject(connection),
      _answersInFlight(answersInFlight),
      _properties(std::move(properties)) {}

YRStandardWorkerObjectHTTP::~YRStandardWorkerObjectHTTP() {
  _close_file();
  _release_body();
}

bool YRStandardWorkerObjectHTTP::IsIdle() {
  std::lock_guard<std::mutex> lock(_stateMutex);
  return _state == State::Idle;
}

bool YRStandardWorkerObjectHTTP::IsFinished() {
  return _errorFlags != 0 || _connection->closed;
}

void YRStandardWorkerObjectHTTP::Linger() {
  if (_errorFlags != 0 && !_connection->inputEnded) _connection->Linger();
}

YRStandardWorkerObjectHTTP::State YRStandardWorkerObjectHTTP::CurrentState() {
  std::lock_guard<std::mutex> lock(_stateMutex);
  return _state;
}

int32_t YRStandardWorkerObjectHTTP::Receive() {
  if (IsFinished()) throw YRException("connection finished", __LINE__, "yrworker");
  {
    std::unique_lock<std::mutex> stateLock(_stateMutex);
    if (_answer_pending()) {
      if (_connection->inputEnded || _holds_next_request()) {
        // Read on once the answer is out: meanwhile the peer is held back by
        // TCP, not by our memory.
        _answerOut.wait_for(stateLock, std::chrono::milliseconds(yrnet::kReceivePollMs),
                            [this] { return !_answer_pending(); });
        return 0;
      }
    } else {
      std::lock_guard<std::mutex> inputLock(_connection->inputMutex);
      // Pipelined bytes that came with the previous request.
      if (_state == State::Idle && _connection->input.Length() > 0) return 1;
      // Every request the peer sent before it stopped is answered; what is
      // not a whole request by now never becomes one.
      if (_connection->inputEnded) {
        throw YRException("peer has finished sending", __LINE__, "yrworker");
      }
    }
  }
  try {
    return _connection->Receive();
  } catch (const YRException&) {
    // The peer's end of input still leaves the requests it sent to answer.
    if (_connection->inputEnded) return 0;
    throw;
  }
}

bool YRStandardWorkerObjectHTTP::_answer_pending() const {
  return _state != State::Idle && _state != State::ReadingHeader && _state != State::ReadingBody;
}

bool YRStandardWorkerObjectHTTP::_holds_next_request() {
  std::lock_guard<std::mutex> inputLock(_connection->inputMutex);
  const YRByteBuffer& input = _connection->input;
  return input.Length() >= yrhttp::kMaxUnreadInputBytes ||
         std::string_view(input.Data(), input.Length()).find(kHeaderEnd) != std::string_view::npos;
}

std::unique_ptr<YRWorkerResult> YRStandardWorkerObjectHTTP::ReadRequest(
    bool& complete, const std::shared_ptr<YRAnswerSignal>& completionSignal) {
  complete = false;
  std::unique_ptr<YRWorkerResult> result;
  std::lock_guard<std::mutex> stateLock(_stateMutex);
  std::lock_guard<std::mutex> inputLock(_connection->inputMutex);
  YRByteBuffer& input = _connection->input;
  if (input.Length() > 0) {
    if (_state == State::Idle) _begin_request(input.Length(), completionSignal);
    if (_state == State::ReadingHeader) _find_header_end(input);
    if (_state == State::HeaderComplete) {
      std::string separator;
      _state = _parse_header(_rawHeader, separator);
      if (_state == State::Complete && _refusedStatus == 0) {
        if (_request.method == "GET") _request.ParseQuery();
        result = _frimoid_result();
      }
    }
    if (_state == State::ReadingBody) {
      _read_body(input);
      if (_state == State::Complete && _refusedStatus == 0) result = _frimoid_result();
    }
  }
  complete = _state == State::Complete;
  return result;
}

void YRStandardWorkerObjectHTTP::_begin_request(uint32_t inputLength,
                                                const std::shared_ptr<YRAnswerSignal>& completionSignal) {
  _rawHeader.clear();
  _state = State::ReadingHeader;
  _bodyLeft = 0;
  _searchOffset = 0;
  _inputLengthSeen = inputLength + 1;  // forces the first search
  _request.Reset();
  _response.Reset(completionSignal);
  _flagsAfterAnswer = 0;
}

void YRStandardWorkerObjectHTTP::_find_header_end(YRByteBuffer& input) {
  const uint32_t n = input.Length();
  if (n == _inputLengthSeen) return;
  _inputLengthSeen = n;
  const std::string_view text(input.Data(), n);
  const size_t end = text.find(kHeaderEnd, _searchOffset);
  // The next search starts just before the present end, so a header end
  // split across two reads is found.
  _searchOffset = n > kHeaderEnd.size() ? n - kHeaderEnd.size() : 0;
  if (end != std::string_view::npos) {
    const size_t headerLength = end + kHeaderEnd.size();
    _rawHeader.assign(input.Data(), headerLength);
    input.Consume(static_cast<uint32_t>(headerLength));
    _state = State::HeaderComplete;
  } else if (n > yrhttp::kMaxHeaderBytes) {
    yrlog.Channel(1) << "request header over " << yrhttp::kMaxHeaderBytes << " bytes" << std::endl;
    _state = _refuse(431, kHeaderTooLong);
  }
}

YRStandardWorkerObjectHTTP::State YRStandardWorkerObjectHTTP::_refuse(int32_t status,
                                                                      uint32_t flag) {
  _refusedStatus = status;
  _flagsAfterAnswer |= flag;
  // The connection ends after the answer; what else it sent is not read.
  _connection->input.Clear();
  return State::Complete;
}

YRStandardWorkerObjectHTTP::State YRStandardWorkerObjectHTTP::_parse_header(
    const std::string& rawHeader, std::string& separator) {
  const size_t crlf = rawHeader.find("\r\n");
  separator = crlf != std::string::npos && crlf <= rawHeader.find('\n') ? "\r\n" : "\n";
  _request.Reset();
  _response.Reset(_response.completionSignal);
  _request.headerFields["#formulardata"] = "0";
  _request.headerFields["#hasanchor"] = "0";

  const YRStringList lines = split_string(rawHeader, separator);
  FramingFields framing;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (i == 0) {
      _request.headerFields["#first_line"] = line;
      continue;
    }
    const size_t colon = line.find(':');
    framing.unreadable = framing.unreadable || is_unreadable_field_line(line, colon, separator);
    if (colon == std::string::npos) {
      _request.malformed = true;  // also the blank line that ends every header
      continue;
    }
    const std::string name = to_lower(line.substr(0, colon));
    // The value keeps the first character of the line end, as the records expect.
    const std::string value = trim_left(line.substr(colon + 1), " ") + separator[0];
    if (i < yrhttp::kMaxHeaderLines) {
      // Passed over, as it would set or replace an entry the server derives.
      if (!is_derived_entry(name)) _request.headerFields[name] = value;
      framing.Note(name, value);
    } else if (FramingFields::Frames(name)) {
      framing.unreadable = true;  // ignored, it would leave the body to be read as a request
    }
  }

  _parse_request_line(_request.headerFields["#first_line"]);
  const bool lengthReadable = _read_header_values();
  if (_asks_to_close()) _flagsAfterAnswer |= kCloseAsked;

  if (_request.method.empty()) return _refuse(400, kBadRequestLine);
  if (_request.method != "GET" && _request.method != "POST" && _request.method != "FRIMO") {
    return _refuse(501, kRefused);
  }
  // No chunked body is read here; left unread, it would be taken for requests.
  if (framing.transferCoding) return _refuse(501, kRefused);
  // Read as 0, or as another length than a peer in front of us reads, the
  // body would be taken for the next request.
  if (framing.unreadable || framing.lengthsDiffer || !lengthReadable) return _refuse(400, kRefused);
  if (_request.contentLength > yrhttp::kMaxBodyBytes) return _refuse(413, kRefused);
  _bodyLeft = _request.contentLength;
  if (_request.contentLength < 1) return State::Complete;
  _request.BodyBuffer(static_cast<uint32_t>(_request.contentLength) + 1);
  return State::ReadingBody;
}

void YRStandardWorkerObjectHTTP::_parse_request_line(const std::string& line) {
  const size_t first = line.find(' ');
  const size_t last = line.rfind(' ');
  // A control character (a bare CR above all) may end the line for a peer
  // and not for us; no browser sends one.
  if (first == std::string::npos || first == last || has_control_character(line)) {
    _request.malformed = true;
    return;
  }
  auto& fields = _request.headerFields;
  _request.method = fields["#first_line_0"] = line.substr(0, first);
  _request.requestTarget = fields["#first_line_1"] = line.substr(first + 1, last - first - 1);
  _request.protocol = fields["#first_line_2"] = line.substr(last + 1);
  _request.subPart.clear();

  std::string target = _request.requestTarget;
  if (target.empty() || target[0] != '/') target.insert(0, "/");
  std::string fragment;
  std::string query;
  const size_t hash = target.rfind('#');
  if (hash != std::string::npos) {
    fragment = target.substr(hash + 1);
    target.erase(hash);
  }
  const size_t question = target.find('?');
  if (question != std::string::npos) {
    query = target.substr(question + 1);
    target.erase(question);
  }
  const size_t slash = target.rfind('/');
  _request.fileName = target.substr(slash + 1);
  _request.directory = target.substr(0, slash);
  _request.path = target;

  if (!fragment.empty()) {
    fields["#docanchor"] = fragment;
    fields["#hasanchor"] = "1";
    yrlog.Channel(6) << fragment << std::endl;
  }
  if (!query.empty()) {
    fields["#allformdataget"] = query;
    static_assert(yrhttp::kMaxHeaderBytes / 2 < yrhttp::kMaxFormFields,
                  "a query within the header cannot hold too many fields");
    yr_parse_form_data(fields, _request.parameters, query, *_request.body);
  }
}

bool YRStandardWorkerObjectHTTP::_read_header_values() {
  std::string value;
  if (_request.GetHeaderField("Content-Type", value)) _request.contentType = value;
  if (_request.GetHeaderField("Keep-Alive", value)) {
    _request.keepAliveSeconds = keep_alive_seconds(value);
  }
  _request.hasReferer = 0;
  if (_request.GetHeaderField("Referer", value)) {
    _request.referer = value;
    _request.hasReferer = 1;
  }
  bool lengthReadable = true;
  if (_request.GetHeaderField("Content-Length", value)) {
    const std::string digits = trim(value, " \t\r\n");
    lengthReadable = is_http_decimal(digits);
    // One past the limit is enough to refuse the request.
    _request.contentLength =
        static_cast<int32_t>(leading_number(digits, 0, yrhttp::kMaxBodyBytes + 1));
  }
  if (_request.GetHeaderField("Host", value)) _request.host = value;
  return lengthReadable;
}

void YRStandardWorkerObjectHTTP::_read_body(YRByteBuffer& input) {
  if (_bodyLeft != 0) {
    const uint32_t k = static_cast<uint32_t>(std::min<int64_t>(_bodyLeft, input.Length()));
    YRByteBuffer& body = *_request.body;
    body.Write(input.Data(), k);
    _bodyLeft -= k;
    // A zero byte after the body lets it be read as text.
    if (_bodyLeft == 0) body.PutChar('\0');
    input.Consume(k);
    if (_bodyLeft > 0) return;
  }
  _state = State::Complete;
  if (!yr_parse_form_data(_request.headerFields, _request.parameters, _request.body->CStr(),
                          *_request.body)) {
    _refuse(413, kRefused);
  }
}

bool YRStandardWorkerObjectHTTP::_asks_to_close() const {
  std::string value;
  bool close = false;
  bool keepAlive = false;
  if (_request.GetHeaderField("Connection", value)) {
    for (const std::string& option : split_string(to_lower(value), ",")) {
      const std::string name = trim(option, " \t\r\n");
      close = close || name == "close";
      keepAlive = keepAlive || name == "keep-alive";
    }
  }
  return close || (_request.protocol == "HTTP/1.0" && !keepAlive);
}

std::unique_ptr<YRWorkerResult> YRStandardWorkerObjectHTTP::_frimoid_result() {
  std::string name = "frimoid";
  std::string frimoid;
  if (!_request.GetParameter(name, frimoid)) return nullptr;
  auto result = std::make_unique<YRWorkerResult>();
  result->frimoid = frimoid;
  return result;
}

void YRStandardWorkerObjectHTTP::_rearm_deadline() {
  _connection->deadline = now_seconds() + _request.keepAliveSeconds;
}

int32_t YRStandardWorkerObjectHTTP::Dispatch(YRRequestContext* context, bool toContext) {
  std::lock_guard<std::mutex> lock(_stateMutex);
  if (_state != State::Complete) return 0;
  _rearm_deadline();
  const bool answered = _refusedStatus == 0 && toContext && context != nullptr;
  if (answered) {
    _request.dispatched = true;
    if (_request.method == "GET") {
      _request.methodCode = 0;
      _request.ParseQuery();
      context->HTMLGetIN(_request, _response);
    } else if (_request.method == "POST") {
      _request.methodCode = 1;
      context->HTMLPostIN(_request, _response);
    } else {
      _request.methodCode = 3;
      context->HTMLFrimoIN(_request, _response);
    }
  } else {
    // Refused, or nobody to answer: the server answers itself.
    _response.status = _refusedStatus != 0 ? _refusedStatus : 404;
    yr_complete_response(_response);
  }
  _state = State::Dispatched;
  return 0;
}
