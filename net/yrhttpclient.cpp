/*
 * Fetches one document for the data source registry, by plain HTTP/1.1 GET or from a local file,
 * and writes a local file for the out direction. Open connects or opens the file. Each Step then
 * does one round: send the request once, take what the connection received, find the final header
 * past interim answers, check redirect and framing, and feed body bytes through a YRAnswerBody
 * into the caller's buffer via DocumentSink, which keeps the document limit. A redirect reconnects
 * to the new address and returns kRedirected. A failure sets kFailed, records a YRFetchFailure and
 * adds to a bounded exchange log that TakeResult hands out.
 */
#include "net/yrhttpclient.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "foundation/yrexception.h"
#include "foundation/yrstring.h"
#include "net/yrhttpclientheader.h"
#include "net/yrhttpstatus.h"
#include "net/yrnetlimits.h"
#include "net/yrsocket.h"
#include "net/yrurlreference.h"

namespace {

constexpr char kUserAgent[] = "Orvi/1.7 (Tarnoxi, Orvi-lib)";

// __LINE__ expands inside this function, so every throw from this file carries the same line and
// module tag, whichever caller failed.
[[noreturn]] void fail(const std::string& message) {
  throw YRException(message, __LINE__, "yrhttpclient");
}

/// The parts of a URL that go into the request line.
bool request_parts_unclean(const YRURL& url) {
  // These four parts are pasted as they stand into the request line and the Host field by
  // _send_request. A blank or control character in any of them, such as a CR LF in the path, would
  // end or split that line.
  for (const std::string* part : {&url.Host(), &url.Path(), &url.Query(), &url.Fragment()}) {
    if (client_has_control_or_blank(*part)) return true;
  }
  return false;
}

/// Interim answers (1xx) come before the answer to a request; 101, which
/// switches the connection to another protocol, ends it.
bool is_interim(int32_t status) { return status >= 100 && status <= 199 && status != 101; }

/// Answers that end with their header, whatever their fields say.
bool has_no_body(int32_t status) { return status == 101 || status == 204 || status == 304; }

/// A Transfer-Encoding list that names chunked alone: any other coding
/// would leave the body coded.
bool is_chunked_alone(const std::string& codings) {
  // Counts the non-empty items after trimming and compares each in lower case. "Chunked" gives one
  // item and is accepted. "gzip, chunked" gives two and is refused. " , chunked ," skips the empty
  // items and is accepted. Each item overwrites chunked, which is enough because exactly one item
  // is allowed.
  int32_t named = 0;
  bool chunked = false;
  for (const std::string& coding : split_string(codings, ",")) {
    const std::string_view name = trim_view(coding, " \t");
    if (name.empty()) continue;
    ++named;
    chunked = to_lower(std::string(name)) == "chunked";
  }
  return named == 1 && chunked;
}

}  // namespace

// The shift states the limit in whole MiB; for example, 16 × 2^20 bytes reads as "16 MiB".
std::string yrclient::document_limit_text() {
  return "document larger than " + std::to_string(kMaxDocumentBytes >> 20) + " MiB";
}

// Only checks the inputs and stores the registry pointer; nothing is opened until Open. User and
// password are not used.
YRDataSourceDescriptor::YRDataSourceDescriptor(YRDataSourceRegistry* registry,
                                               const std::string& urlText, int32_t direction,
                                               const std::string& /*user*/,
                                               const std::string& /*password*/)
    : _registry(registry), _url(urlText, direction) {
  if (_registry == nullptr || urlText.empty()) fail("missing URL client or descriptor ID");
  if (request_parts_unclean(_url)) fail("control characters or blanks in the URL");
}

YRDataSourceDescriptor::YRDataSourceDescriptor(YRDataSourceDescriptor&& source)
    : _registry(source._registry),
      _url(source._url),
      _receive(std::move(source._receive)),
      _inputFile(std::move(source._inputFile)),
      _outputFile(std::move(source._outputFile)),
      _connection(std::move(source._connection)),
      _connectionRecord(std::move(source._connectionRecord)),
      _flags(source._flags),
      _body(std::move(source._body)),
      _documentBytes(source._documentBytes),
      _connectionEnded(source._connectionEnded) {}

YRDataSourceDescriptor::~YRDataSourceDescriptor() = default;

// _flags is zero only on a descriptor that was never opened, and success sets it to kOpen, so a
// second Open throws. An http URL is read only: the out direction is refused. _redirectCount
// restarts only after the first connect succeeds.
void YRDataSourceDescriptor::Open() {
  if (_flags != 0) fail("there is an existing connection; can't connect twice");
  switch (_url.Kind()) {
    case YR_PROTOCOL_HTTP:
      if (_url.Direction() != YR_PROTOCOL_IN) fail("currently not supported protocol");
      _connect();
      _redirectCount = 0;
      break;
    case YR_PROTOCOL_FILE:
      _open_file();
      break;
    default:
      fail("currently not supported protocol");
  }
  _flags = kOpen;
}

// The URL path begins with '/', which substr(1) drops; for example "/data/x.bin" opens
// "data/x.bin". An empty path leaves _inputFile null, and the is_open check turns that into the
// same failure as a file that will not open.
void YRDataSourceDescriptor::_open_file() {
  // The path names a file relative to the working directory.
  if (_url.Direction() == YR_PROTOCOL_IN) {
    std::cout << "url path: " << _url.Path() << std::endl;
    if (!_url.Path().empty()) {
      _inputFile = std::make_unique<std::ifstream>(_url.Path().substr(1), std::ios::binary);
    }
    if (!_inputFile || !_inputFile->is_open()) {
      _inputFile.reset();
      fail("can't open file " + _url.Path());
    }
    // No file data passes through _receive; _step_file reads into its own area and only requires
    // _receive to exist.
    _receive = std::make_unique<YRByteBuffer>(yrclient::kReceiveBufferStep);
  } else if (_url.Direction() == YR_PROTOCOL_OUT) {
    // Opening with trunc empties any existing file at once, before WriteToSink writes anything.
    _outputFile = std::make_unique<std::ofstream>(
        _url.Path().empty() ? std::string() : _url.Path().substr(1),
        std::ios::binary | std::ios::trunc);
    if (!_outputFile->is_open()) {
      _outputFile.reset();
      fail("something wrong with the fstream");
    }
  } else {
    fail("currently not supported protocol");
  }
}

void YRDataSourceDescriptor::_connect() {
  // An empty host would be handed to the resolver as a name.
  if (_url.Host().empty()) fail("can't connect: the URL names no host");
  // Ownership of the socket passes to the connection through release only after Connect succeeded,
  // so on a failed connect the unique_ptr still closes it. std::stoul throws on a port that is not
  // a number, and Create reports that as its generic failure.
  auto socket = std::make_unique<YRSocketIPvx>();
  const int32_t port = static_cast<int32_t>(std::stoul(_url.Port()));
  if (socket->Connect(_url.Host(), port) != 0) {
    fail("can't connect to " + _url.Host() + ":" + _url.Port());
  }
  _connection = std::make_unique<YRStandardIOBufferTCPIP>(
      yrnet::kConnectionBufferBytes, yrnet::kConnectionBufferBytes, socket.release());
  _receive = std::make_unique<YRByteBuffer>(yrclient::kReceiveBufferStep);
  // Everything tied to one response is reset here because FollowRedirect reuses this descriptor
  // for the next address; a stale header search, body or end reason would misread the new answer.
  _headerSearch = YRHeaderSearch();
  _body.reset();
  _connectionEnded.clear();
  _answered = false;
}

int32_t YRDataSourceDescriptor::Step(YRByteBuffer& buffer) {
  switch (_url.Kind()) {
    case YR_PROTOCOL_HTTP:
      return _step_http(buffer);
    case YR_PROTOCOL_FILE:
      return _step_file(buffer);
    default:
      return kNothing;
  }
}

// Once kFailed is set, every later step returns kNothing without touching the connection. The
// request goes out only on the first step after a connect (kSent). While _body is null the header
// is still being read; after that, each step reads body bytes.
int32_t YRDataSourceDescriptor::_step_http(YRByteBuffer& buffer) {
  if (_url.Direction() != YR_PROTOCOL_IN || !_connection || !_receive || _has(kFailed)) {
    return kNothing;
  }
  if (!_has(kSent)) _send_request();
  const int32_t result = _body ? _read_body_state(buffer) : _read_header(buffer);
  // A connection that can bring nothing more ends an unfinished fetch, so a
  // caller that repeats the step never waits on a dead peer.
  const bool unfinished = result == kProgress || result == kMultipartProgress;
  if (unfinished && !_connectionEnded.empty()) {
    return _fail(_connectionEnded, YRFetchFailure::kConnectionEnded);
  }
  return result;
}

// A path without a leading '/' gets one, so "a/b" and "" become "/a/b" and "/". The text is
// written under the connection's output mutex and flushed at once.
void YRDataSourceDescriptor::_send_request() {
  std::string request = "GET ";
  if (_url.Path().empty() || _url.Path()[0] != '/') request += '/';
  request += _url.Path();
  if (!_url.Query().empty()) request += "?" + _url.Query();
  if (!_url.Fragment().empty()) request += "#" + _url.Fragment();
  request += " HTTP/1.1\r\nHost: " + _url.Host() +
             "\r\nAccept: */*\r\nConnection: Keep-Alive\r\nUser-Agent: " + kUserAgent +
             "\r\n\r\n";
  _log(request);
  {
    std::lock_guard<std::mutex> lock(_connection->outputMutex);
    _connection->output.WriteChars(request.data(), static_cast<uint32_t>(request.size()));
  }
  _connection->Flush();
  _flags |= kSent;
}

// Flush pushes any request bytes not yet sent. A failure only sets _connectionEnded and never
// throws from here; _step_http and _read_body decide afterwards whether the bytes already held
// complete the answer.
void YRDataSourceDescriptor::_receive_once() {
  _connection->Flush();
  if (_connection->IsClosed()) {
    _connectionEnded = "connection lost: the request could not be sent";
    return;
  }
  try {
    _connection->Receive();
  } catch (const YRException& error) {
    // Receive fails once the peer has closed or the connection's deadline
    // has passed; the bytes that came before are already in the input.
    _connectionEnded = "connection ended before the response was complete (" +
                       std::string(error.what()) + ")";
  }
}

// A header may arrive over several steps, so every received byte is collected in _receive and
// searched there as one run; the connection input is emptied under its mutex.
void YRDataSourceDescriptor::_take_input() {
  std::lock_guard<std::mutex> lock(_connection->inputMutex);
  _receive->Write(_connection->input.Data(), _connection->input.Length());
  _connection->input.Clear();
}

/// The caller's document: body bytes appended to its buffer within the limit.
class YRDataSourceDescriptor::DocumentSink final : public YRBodySink {
 public:
  DocumentSink(YRDataSourceDescriptor& source, YRByteBuffer& buffer)
      : _source(source), _buffer(buffer) {}
  // Fits lets the body reader refuse a chunk or part before copying it. Take counts each byte
  // through _deliver, so the limit sees everything delivered.
  bool Fits(uint64_t count) const override { return !_source._would_exceed_document(count); }
  void Take(const char* bytes, uint32_t count) override { _source._deliver(_buffer, bytes, count); }

 private:
  YRDataSourceDescriptor& _source;
  YRByteBuffer& _buffer;
};

// Returns kProgress while the header is incomplete, and kNothing once a failure is recorded.
// header and statusLine are locals, so only _status, _reason and _contentType outlive this step.
// Body bytes that came with the header are read in the same step.
int32_t YRDataSourceDescriptor::_read_header(YRByteBuffer& buffer) {
  _receive_once();
  _take_input();
  YRClientHeader header;
  YRStatusLine statusLine;
  if (!_take_final_header(header, statusLine)) return _has(kFailed) ? kNothing : kProgress;
  _answered = true;
  // The type decides both the framing and the encoding.
  _contentType.clear();
  if (client_single_field(header, "content-type", _contentType) == YRFieldValue::Differing) {
    return _fail("Content-Type values differ");
  }
  // The Location is checked before framing, so a bad redirect fails the step even when its body is
  // well framed. A redirect's body still goes through the sink into the caller's buffer before
  // FollowRedirect runs.
  if (is_redirect(_status) && !_take_redirect(header)) return kNothing;
  if (!_take_framing(header, statusLine)) return kNothing;
  if (!_body) {
    // An answer that has no body whatever its fields say.
    _receive->Clear();
    return FollowRedirect();
  }
  return _read_body(buffer);
}

// Loops so that interim answers that arrived together with the final one are all consumed in one
// call. Each header found is cut from _receive together with its end marker and logged, and on a
// 1xx other than 101 the search repeats on what remains. Returns false both while waiting and on
// failure; _fail sets kFailed so the caller can tell the two apart.
bool YRDataSourceDescriptor::_take_final_header(YRClientHeader& header,
                                                YRStatusLine& statusLine) {
  for (;;) {
    const std::string_view held(_receive->Data(), _receive->Length());
    switch (_headerSearch.Look(held)) {
      case YRHeaderSearch::Outcome::Wait: return false;
      case YRHeaderSearch::Outcome::TooLarge:
        _fail("response header larger than " + std::to_string(yrclient::kMaxHeaderBytes) +
              " bytes");
        return false;
      case YRHeaderSearch::Outcome::StrayCarriageReturn:
        _fail(yrclient::kStrayCarriageReturn);
        return false;
      case YRHeaderSearch::Outcome::Found: break;
    }
    const YRHeaderEnd& end = _headerSearch.End();
    const std::string text(held.substr(0, end.headerBytes));
    _receive->Consume(static_cast<uint32_t>(end.headerBytes + end.endBytes));
    _log(text);
    if (const std::string why = client_split_header(text, header); !why.empty()) {
      _fail(why);
      return false;
    }
    const std::optional<YRStatusLine> read = client_status_line(header.firstLine);
    if (!read) {
      // Clearing the status keeps Outcome from reporting the status of an interim answer read
      // earlier in the loop.
      _status = 0;
      _fail("status line that is not HTTP/1.x and a three-digit status");
      return false;
    }
    statusLine = *read;
    _status = static_cast<int32_t>(statusLine.status);
    _reason = statusLine.reason;
    // Interim answers come before the answer to the request.
    if (!is_interim(_status)) return true;
  }
}

// A missing Location and an empty one both end in "redirect without a location". The location is
// resolved against the current URL, so after several redirects a relative one is taken from the
// last address.
bool YRDataSourceDescriptor::_take_redirect(const YRClientHeader& header) {
  std::string location;
  switch (client_single_field(header, "location", location)) {
    case YRFieldValue::Differing:
      _fail("Location values differ");
      return false;
    case YRFieldValue::Missing:
    case YRFieldValue::Read: break;
  }
  if (location.empty()) {
    _fail("redirect without a location");
    return false;
  }
  try {
    // A relative location names a place beside the address asked.
    _redirectUrl = YRURL(resolve_url_reference(_url, location), _url.Direction());
  } catch (const YRException& error) {
    _fail("redirect location refused: " + std::string(error.what()));
    return false;
  }
  // The failure is noted before the throw so Outcome still reports kRedirectToHttps to a caller
  // that catches it; kFailed is not set.
  if (_redirectUrl.Kind() == YR_PROTOCOL_HTTPS) {
    _note_failure(YRFetchFailure::kRedirectToHttps, "redirect to an https address");
    // The client speaks no TLS; callers know this failure by its number.
    throw 22;
  }
  if (_redirectUrl.Kind() != YR_PROTOCOL_HTTP) {
    _fail("redirect location refused: not an http address");
    return false;
  }
  if (request_parts_unclean(_redirectUrl)) {
    _fail("redirect location refused: control characters or blanks");
    return false;
  }
  return true;
}

// Chooses how the body ends. Transfer-Encoding wins when present, and Content-Length is not read
// then. Otherwise Content-Length gives a byte count. A multipart/x-mixed-replace boundary can also
// frame the body. An answer with none of these is refused instead of being read until the
// connection closes. A Content-Length above the document limit fails before any body byte is read;
// the other framings are checked by the sink as bytes arrive.
bool YRDataSourceDescriptor::_take_framing(const YRClientHeader& header,
                                           const YRStatusLine& statusLine) {
  if (has_no_body(_status)) return true;
  YRAnswerBody::Framing framing = YRAnswerBody::Framing::None;
  uint32_t length = 0;
  if (const std::optional<std::string> codings = client_header_list(header, "transfer-encoding")) {
    // Only chunked is read; a peer that sends HTTP/1.0 frames no body by it.
    if (statusLine.http10) {
      _fail("Transfer-Encoding in an HTTP/1.0 answer");
      return false;
    }
    if (!is_chunked_alone(*codings)) {
      _fail("Transfer-Encoding " + *codings + " is not read");
      return false;
    }
    framing = YRAnswerBody::Framing::Chunked;
  } else {
    const YRContentLength announced = client_content_length(header, length);
    if (announced == YRContentLength::Read) {
      framing = YRAnswerBody::Framing::Length;
    } else if (announced != YRContentLength::Missing) {
      _fail(client_length_refusal(announced));
      return false;
    }
  }
  std::optional<std::string> boundary;
  if (!_take_multipart_type(boundary)) return false;
  if (framing == YRAnswerBody::Framing::None && !boundary) {
    _fail("response without Content-Length, chunked coding or multipart type");
    return false;
  }
  if (framing == YRAnswerBody::Framing::Length && !boundary && _would_exceed_document(length)) {
    _fail_too_large();
    return false;
  }
  _body = std::make_unique<YRAnswerBody>(framing, length, boundary);
  return true;
}

bool YRDataSourceDescriptor::_take_multipart_type(std::optional<std::string>& boundary) {
  // Only multipart/x-mixed-replace counts as multipart; any other type leaves boundary empty and
  // so needs a length or chunked coding.
  if (client_media_type(_contentType) != "multipart/x-mixed-replace") return true;
  boundary = client_media_parameter(_contentType, "boundary");
  if (!boundary || boundary->empty()) {
    _fail("multipart response without a boundary");
    return false;
  }
  return true;
}

int32_t YRDataSourceDescriptor::_read_body_state(YRByteBuffer& buffer) {
  _receive_once();
  return _read_body(buffer);
}

// A More result on a connection that has ended still completes when the framing allows the body to
// end at close (WholeAtConnectionEnd). Otherwise the step returns progress, and _step_http turns
// that into a kConnectionEnded failure.
int32_t YRDataSourceDescriptor::_read_body(YRByteBuffer& buffer) {
  DocumentSink document(*this, buffer);
  // The bytes that came with the header, then the connection's input
  // straight on, without a copy.
  _body->Take(_receive->Data(), _receive->Length(), document);
  _receive->Clear();
  YRBodyRead read = YRBodyRead::More;
  {
    std::lock_guard<std::mutex> lock(_connection->inputMutex);
    YRByteBuffer& input = _connection->input;
    read = _body->Take(input.Data(), input.Length(), document);
    // Bytes past the body are not the document, in whatever packet they came.
    input.Clear();
  }
  // Logged before the step's result, whatever it is.
  for (const std::string& partHeader : _body->TakePartHeaders()) _log(partHeader);
  switch (read) {
    case YRBodyRead::More:
      if (!_connectionEnded.empty() && _body->WholeAtConnectionEnd()) return FollowRedirect();
      return _body->Multipart() ? kMultipartProgress : kProgress;
    case YRBodyRead::Ended: return FollowRedirect();
    case YRBodyRead::Failed: return _fail(_body->Why());
    // NoSize notes kUnreadable and then throws without setting kFailed, so Outcome reports the
    // cause to the caller that catches it.
    case YRBodyRead::NoSize:
      _note_failure(YRFetchFailure::kUnreadable, _body->Why());
      throw std::invalid_argument(_body->Why());
    case YRBodyRead::TooLarge: return _fail_too_large();
  }
  return kNothing;
}

// Runs for every finished answer; a status that is not a redirect returns kComplete. For a
// redirect, the old connection and buffers are dropped, and resetting _flags to kOpen clears kSent
// so the next step sends the request to _redirectUrl. kRedirected tells the caller that its buffer
// holds the redirect's body.
int32_t YRDataSourceDescriptor::FollowRedirect() {
  if (!is_redirect(_status)) return kComplete;
  _url = _redirectUrl;
  _connection.reset();
  _receive.reset();
  // Only the document that is checked counts toward its limit.
  _documentBytes = 0;
  ++_redirectCount;
  std::cout << "redircounter: " << _redirectCount << std::endl;
  // The count rises before this check. If kMaxRedirects were 5, redirects one to five would
  // reconnect and the sixth would throw.
  if (_redirectCount > yrclient::kMaxRedirects) {
    const char why[] = "too much redirections";
    _note_failure(YRFetchFailure::kTooManyRedirects, why);
    fail(why);
  }
  _connect_redirect();
  _flags = kOpen;
  return kRedirected;
}

// The note lets Outcome tell an unreachable redirect target apart from a first connect that failed
// in Open, which is thrown without a note.
void YRDataSourceDescriptor::_connect_redirect() {
  try {
    _connect();
  } catch (const std::exception& error) {
    _note_failure(YRFetchFailure::kRedirectUnreachable, error.what());
    throw;
  }
}

// Each step reads up to kReceiveBufferStep bytes. The step that reaches the end still delivers its
// last bytes and returns kProgress, and the next one returns kComplete. With a step of 2048, a
// 3000-byte file gives 2048 bytes, then 952 bytes, then kComplete. An empty file gives one step
// with 0 bytes, then kComplete.
int32_t YRDataSourceDescriptor::_step_file(YRByteBuffer& buffer) {
  if (_url.Direction() != YR_PROTOCOL_IN || !_receive || !_inputFile || _has(kFailed)) {
    return kNothing;
  }
  if (_inputFile->eof()) return kComplete;
  std::array<char, yrclient::kReceiveBufferStep> area;
  _inputFile->read(area.data(), area.size());
  const uint32_t got = static_cast<uint32_t>(_inputFile->gcount());
  // A read that fails short of the end (a directory, an I/O error) would
  // otherwise never reach it.
  if (!_inputFile->eof() && !_inputFile->good()) return _fail("can't read the file");
  // The whole read is refused when it would pass the limit, so none of its bytes reach the buffer.
  if (_would_exceed_document(got)) return _fail_too_large();
  _deliver(buffer, area.data(), got);
  return kProgress;
}

// Writes the whole buffer and empties it. An empty buffer changes nothing, and every call on a
// sink that exists reports kProgress.
int32_t YRDataSourceDescriptor::WriteToSink(YRByteBuffer& buffer) {
  if (_url.Kind() != YR_PROTOCOL_FILE || _url.Direction() != YR_PROTOCOL_OUT || !_outputFile) {
    return kNothing;
  }
  if (buffer.Length() == 0 || !_outputFile->good()) return kProgress;
  _outputFile->write(buffer.Data(), buffer.Length());
  buffer.Clear();
  return kProgress;
}

// Moves the log out, so the next call returns only what was logged since. The count of bytes left
// out goes with it and restarts at zero.
std::string YRDataSourceDescriptor::TakeResult() {
  std::string result = std::move(_exchangeLog);
  if (_exchangeLogOmitted > 0) {
    result += "\n[" + std::to_string(_exchangeLogOmitted) +
              " more bytes of the exchange log left out]\n";
  }
  _exchangeLog.clear();
  _exchangeLogOmitted = 0;
  return result;
}

// The only place where the document count grows, so the file path and the HTTP sink share one
// limit.
void YRDataSourceDescriptor::_deliver(YRByteBuffer& buffer, const void* bytes, uint32_t count) {
  buffer.Write(bytes, count);
  _documentBytes += count;
}

// Reaching the limit exactly is allowed; only going past it is refused.
bool YRDataSourceDescriptor::_would_exceed_document(uint64_t more) const {
  return _documentBytes + more > yrclient::kMaxDocumentBytes;
}

// Keeps the log within kMaxExchangeLogBytes. room is what remains, and 0 once the log is full; an
// entry is cut to fit and the rest is only counted. With 10 bytes of room, a 25-byte entry keeps
// 10 and adds 15 to the omitted count.
void YRDataSourceDescriptor::_log(const std::string& text) {
  const std::string entry = "\n" + text + "\n";
  const size_t room = yrclient::kMaxExchangeLogBytes -
                      std::min<size_t>(_exchangeLog.size(), yrclient::kMaxExchangeLogBytes);
  const size_t kept = std::min(room, entry.size());
  _exchangeLog.append(entry, 0, kept);
  _exchangeLogOmitted += entry.size() - kept;
}

// For a multipart answer, the current part's own type replaces the response's type once a part has
// one.
const std::string& YRDataSourceDescriptor::ContentType() const {
  const bool partsTyped = _body && !_body->PartContentType().empty();
  return partsTyped ? _body->PartContentType() : _contentType;
}

YRFetchOutcome YRDataSourceDescriptor::Outcome() const {
  YRFetchOutcome outcome;
  outcome.failure = _failure;
  outcome.detail = _failureDetail;
  outcome.status = _status;
  outcome.reason = _reason;
  outcome.answered = _answered;
  return outcome;
}

int32_t YRDataSourceDescriptor::_fail_too_large() {
  return _fail(yrclient::document_limit_text(), YRFetchFailure::kTooLarge);
}

// Records a failure without setting kFailed; this is used right before a throw, where the step
// does not return normally.
void YRDataSourceDescriptor::_note_failure(YRFetchFailure failure, const std::string& why) {
  _failure = failure;
  _failureDetail = why;
  _exchangeLog += "\nfetch failed: " + why + "\n";
}

// Returns kNothing so each caller can return it directly as the step's result; kFailed then stops
// every later step.
int32_t YRDataSourceDescriptor::_fail(const std::string& why, YRFetchFailure failure) {
  _flags |= kFailed;
  _note_failure(failure, why);
  return kNothing;
}
