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

constexpr char kHeaderEnd[] = "\r\n\r\n";
constexpr uint32_t kHeaderEndBytes = 4;
constexpr char kLineEnd[] = "\r\n";
constexpr uint32_t kLineEndBytes = 2;
constexpr char kUserAgent[] = "Orvi/1.7 (Tarnoxi, Orvi-lib)";
constexpr uint32_t kLengthPrefixBytes = sizeof(uint32_t);

[[noreturn]] void fail(const std::string& message) {
  throw YRException(message, __LINE__, "yrhttpclient");
}

/// Position of `pattern` in the held bytes, or npos; searches every byte, so a
/// NUL in a header does not hide what follows it.
std::string::size_type find_in(const YRByteBuffer& buffer, const char* pattern) {
  const std::string_view held(buffer.Data(), buffer.Length());
  return held.find(pattern);
}

/// The parts of a URL that go into the request line.
bool request_parts_unclean(const YRURL& url) {
  for (const std::string* part : {&url.Host(), &url.Path(), &url.Query(), &url.Fragment()}) {
    if (client_has_control_or_blank(*part)) return true;
  }
  return false;
}

/// Why a length that is not read leaves the answer unread: read as one
/// length or another, its body would end where its sender did not mean.
std::string length_refusal(YRContentLength announced) {
  switch (announced) {
    case YRContentLength::NotANumber: return "Content-Length is not a decimal number";
    case YRContentLength::Differing: return "Content-Length values differ";
    case YRContentLength::TooLarge: return "Content-Length is not a number that fits";
    case YRContentLength::Missing:
    case YRContentLength::Read: break;
  }
  return "Content-Length not read";
}

}  // namespace

std::string yrclient::document_limit_text() {
  return "document larger than " + std::to_string(kMaxDocumentBytes >> 20) + " MiB";
}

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
      _remaining(source._remaining),
      _documentBytes(source._documentBytes),
      _connectionEnded(source._connectionEnded) {}

YRDataSourceDescriptor::~YRDataSourceDescriptor() = default;

void YRDataSourceDescriptor::Open() {
  if (_flags != 0) fail("there is an existing connection; can't connect twice");
  _remaining = 0;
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
    _receive = std::make_unique<YRByteBuffer>(yrclient::kReceiveBufferStep);
  } else if (_url.Direction() == YR_PROTOCOL_OUT) {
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
  auto socket = std::make_unique<YRSocketIPvx>();
  const int32_t port = static_cast<int32_t>(std::stoul(_url.Port()));
  if (socket->Connect(_url.Host(), port) != 0) {
    fail("can't connect to " + _url.Host() + ":" + _url.Port());
  }
  _connection = std::make_unique<YRStandardIOBufferTCPIP>(
      yrnet::kConnectionBufferBytes, yrnet::kConnectionBufferBytes, socket.release());
  _receive = std::make_unique<YRByteBuffer>(yrclient::kReceiveBufferStep);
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

int32_t YRDataSourceDescriptor::_step_http(YRByteBuffer& buffer) {
  if (_url.Direction() != YR_PROTOCOL_IN || !_connection || !_receive || _has(kFailed)) {
    return kNothing;
  }
  if (!_has(kSent)) _send_request();
  const int32_t result = _read_state(buffer);
  // A connection that can bring nothing more ends an unfinished fetch, so a
  // caller that repeats the step never waits on a dead peer.
  const bool unfinished = result == kProgress || result == kMultipartProgress;
  if (unfinished && !_connectionEnded.empty()) {
    return _fail(_connectionEnded, YRFetchFailure::kConnectionEnded);
  }
  return result;
}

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

void YRDataSourceDescriptor::_take_input() {
  std::lock_guard<std::mutex> lock(_connection->inputMutex);
  _receive->Write(_connection->input.Data(), _connection->input.Length());
  _connection->input.Clear();
}

int32_t YRDataSourceDescriptor::_read_state(YRByteBuffer& buffer) {
  switch (static_cast<ReadState>(_flags & ~(kOpen | kFailed))) {
    case ReadState::Header:
      return _read_header(buffer);
    case ReadState::LengthBody:
      return _read_length_body(buffer);
    case ReadState::ChunkedBody:
      return _read_chunked_body(buffer);
    case ReadState::MultipartBody:
      return _read_multipart_body(buffer);
  }
  return kNothing;
}

int32_t YRDataSourceDescriptor::_read_header(YRByteBuffer& buffer) {
  _receive_once();
  _take_input();
  const std::string::size_type end = find_in(*_receive, kHeaderEnd);
  if (end == std::string::npos || end > yrclient::kMaxHeaderBytes) {
    if (_receive->Length() > yrclient::kMaxHeaderBytes) {
      return _fail("response header larger than " + std::to_string(yrclient::kMaxHeaderBytes) +
                   " bytes");
    }
    return kProgress;
  }
  const std::string header(_receive->Data(), end);
  _log(header);
  _answered = true;

  const std::optional<uint32_t> status = client_header_status(header);
  if (!status) {
    _status = 0;
    return _fail("status line without a status code");
  }
  _status = static_cast<int32_t>(*status);
  _reason = client_header_reason(header);
  _contentType = client_header_field(header, "content-type").value_or("");
  if (is_redirect(_status) && !_take_redirect(header)) return kNothing;
  if (!_take_framing(header)) return kNothing;

  _receive->Consume(end + kHeaderEndBytes);
  if (_has(kChunked)) return _read_chunked_body(buffer);
  if (_has(kMultipart)) return _read_multipart_body(buffer);
  if (_has(kLength) && _remaining > 0) {
    const uint32_t take = std::min(_remaining, _receive->Length());
    _deliver(buffer, _receive->Data(), take);
    _remaining -= take;
    _receive->Clear();
    return _remaining == 0 ? FollowRedirect() : _read_length_body(buffer);
  }
  // Content-Length 0, or a transfer coding that is not read: the response
  // ends with its header.
  _receive->Clear();
  return FollowRedirect();
}

bool YRDataSourceDescriptor::_take_redirect(const std::string& header) {
  const std::optional<std::string> location = client_header_field(header, "location");
  if (!location || location->empty()) {
    _fail("redirect without a location");
    return false;
  }
  try {
    // A relative location names a place beside the address asked.
    _redirectUrl = YRURL(resolve_url_reference(_url, *location), _url.Direction());
  } catch (const YRException& error) {
    _fail("redirect location refused: " + std::string(error.what()));
    return false;
  }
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

bool YRDataSourceDescriptor::_take_framing(const std::string& header) {
  _remaining = 0;
  if (const auto coding = client_header_field(header, "transfer-encoding")) {
    if (to_lower(*coding).find("chunked") != std::string::npos) _flags |= kChunked;
    return true;
  }
  const std::optional<std::string> type = client_header_field(header, "content-type");
  const std::string lowerType = type ? to_lower(*type) : std::string();
  const std::string::size_type multipart = lowerType.find("multipart/x-mixed-replace");
  if (multipart != std::string::npos) {
    _flags |= kMultipart;
    const std::string::size_type boundary = lowerType.find("boundary=", multipart);
    if (boundary == std::string::npos) {
      _fail("multipart response without a boundary");
      return false;
    }
    _boundary = "--" + type->substr(boundary + 9);
    return true;
  }
  uint32_t length = 0;
  const YRContentLength announced = client_content_length(header, length);
  if (announced == YRContentLength::Missing) {
    _fail("response without Content-Length, chunked coding or multipart type");
    return false;
  }
  _flags |= kLength;
  if (announced != YRContentLength::Read) {
    _fail(length_refusal(announced));
    return false;
  }
  if (_would_exceed_document(length)) {
    _fail_too_large();
    return false;
  }
  _remaining = length;
  return true;
}

int32_t YRDataSourceDescriptor::_read_length_body(YRByteBuffer& buffer) {
  _receive_once();
  {
    std::lock_guard<std::mutex> lock(_connection->inputMutex);
    YRByteBuffer& input = _connection->input;
    const uint32_t count = input.Length();
    if (count == 0) return kProgress;
    if (count > _remaining) return _fail("more body bytes than Content-Length announced");
    _deliver(buffer, input.Data(), count);
    input.Clear();
    _remaining -= count;
  }
  return _remaining == 0 ? FollowRedirect() : kProgress;
}

int32_t YRDataSourceDescriptor::_read_chunked_body(YRByteBuffer& buffer) {
  _receive_once();
  _take_input();
  // Every complete chunk that has arrived is handled now, so small chunks
  // do not each wait for a poll.
  for (;;) {
    if (_remaining == 0) {
      const std::string::size_type lineEnd = find_in(*_receive, kLineEnd);
      if (lineEnd == std::string::npos || lineEnd > yrclient::kMaxChunkSizeLineBytes) {
        if (_receive->Length() > yrclient::kMaxChunkSizeLineBytes + kLineEndBytes) {
          return _fail("chunk size line longer than " +
                       std::to_string(yrclient::kMaxChunkSizeLineBytes) + " bytes");
        }
        return kProgress;
      }
      const std::string line(_receive->Data(), lineEnd);
      _receive->Consume(lineEnd + kLineEndBytes);
      uint32_t size = 0;
      switch (client_chunk_size(line, size)) {
        case YRChunkSize::Read:
          break;
        case YRChunkSize::NoDigit: {
          const char why[] = "chunk size line without a hexadecimal size";
          _note_failure(YRFetchFailure::kUnreadable, why);
          throw std::invalid_argument(why);
        }
        case YRChunkSize::TooLarge:
          return _fail("chunk size does not fit");
      }
      // The trailer and the final empty line are not read.
      if (size == 0) return FollowRedirect();
      if (_would_exceed_document(size)) return _fail_too_large();
      _remaining = size + kLineEndBytes;
    }
    const uint32_t take = std::min(_remaining, _receive->Length());
    if (take == 0) return kProgress;
    // The chunk's closing line end is the last two of the remaining bytes.
    const uint32_t dataBytes =
        _remaining > kLineEndBytes ? std::min(take, _remaining - kLineEndBytes) : 0;
    _deliver(buffer, _receive->Data(), dataBytes);
    _receive->Consume(take);
    _remaining -= take;
  }
}

int32_t YRDataSourceDescriptor::_read_multipart_body(YRByteBuffer& buffer) {
  _receive_once();
  _take_input();
  for (;;) {
    if (_remaining > 0) {
      const uint32_t take = std::min(_remaining, _receive->Length());
      if (take == 0) return kMultipartProgress;
      _deliver(buffer, _receive->Data(), take);
      _receive->Consume(take);
      _remaining -= take;
      continue;
    }
    if (_at_closing_boundary()) return FollowRedirect();
    const std::string::size_type end = find_in(*_receive, kHeaderEnd);
    if (end == std::string::npos || end > yrclient::kMaxHeaderBytes) {
      if (_receive->Length() > yrclient::kMaxHeaderBytes) {
        return _fail("part header larger than " + std::to_string(yrclient::kMaxHeaderBytes) +
                     " bytes");
      }
      return kMultipartProgress;
    }
    const std::string partHeader(_receive->Data(), end);
    _receive->Consume(end + kHeaderEndBytes);
    _log(partHeader);
    const std::string::size_type boundary = partHeader.find(_boundary);
    if (boundary == std::string::npos) return _fail("part header without the boundary");
    uint32_t count = 0;
    const YRContentLength announced = client_content_length(partHeader.substr(boundary), count);
    if (announced == YRContentLength::Missing) return _fail("part header without Content-Length");
    if (announced != YRContentLength::Read) return _fail("part " + length_refusal(announced));
    if (_would_exceed_document(uint64_t{count} + kLengthPrefixBytes)) return _fail_too_large();
    // Each part reaches the caller as its length in 4 bytes, then its bytes.
    _deliver(buffer, &count, kLengthPrefixBytes);
    _remaining = count;
    if (_remaining == 0) return FollowRedirect();
  }
}

bool YRDataSourceDescriptor::_at_closing_boundary() const {
  std::string_view held(_receive->Data(), _receive->Length());
  if (held.substr(0, kLineEndBytes) == kLineEnd) held.remove_prefix(kLineEndBytes);
  const std::string closing = _boundary + "--";
  return held.substr(0, closing.size()) == closing;
}

int32_t YRDataSourceDescriptor::FollowRedirect() {
  if (!is_redirect(_status)) return kComplete;
  _url = _redirectUrl;
  _connection.reset();
  _receive.reset();
  ++_redirectCount;
  std::cout << "redircounter: " << _redirectCount << std::endl;
  if (_redirectCount > yrclient::kMaxRedirects) {
    const char why[] = "too much redirections";
    _note_failure(YRFetchFailure::kTooManyRedirects, why);
    fail(why);
  }
  _connect_redirect();
  _flags = kOpen;
  return kRedirected;
}

void YRDataSourceDescriptor::_connect_redirect() {
  try {
    _connect();
  } catch (const std::exception& error) {
    _note_failure(YRFetchFailure::kRedirectUnreachable, error.what());
    throw;
  }
}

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
  if (_would_exceed_document(got)) return _fail_too_large();
  _deliver(buffer, area.data(), got);
  return kProgress;
}

int32_t YRDataSourceDescriptor::WriteToSink(YRByteBuffer& buffer) {
  if (_url.Kind() != YR_PROTOCOL_FILE || _url.Direction() != YR_PROTOCOL_OUT || !_outputFile) {
    return kNothing;
  }
  if (buffer.Length() == 0 || !_outputFile->good()) return kProgress;
  _outputFile->write(buffer.Data(), buffer.Length());
  buffer.Clear();
  return kProgress;
}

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

void YRDataSourceDescriptor::_deliver(YRByteBuffer& buffer, const void* bytes, uint32_t count) {
  buffer.Write(bytes, count);
  _documentBytes += count;
}

bool YRDataSourceDescriptor::_would_exceed_document(uint64_t more) const {
  return _documentBytes + more > yrclient::kMaxDocumentBytes;
}

void YRDataSourceDescriptor::_log(const std::string& text) {
  const std::string entry = "\n" + text + "\n";
  const size_t room = yrclient::kMaxExchangeLogBytes -
                      std::min<size_t>(_exchangeLog.size(), yrclient::kMaxExchangeLogBytes);
  const size_t kept = std::min(room, entry.size());
  _exchangeLog.append(entry, 0, kept);
  _exchangeLogOmitted += entry.size() - kept;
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

void YRDataSourceDescriptor::_note_failure(YRFetchFailure failure, const std::string& why) {
  _failure = failure;
  _failureDetail = why;
  _exchangeLog += "\nfetch failed: " + why + "\n";
}

int32_t YRDataSourceDescriptor::_fail(const std::string& why, YRFetchFailure failure) {
  _flags |= kFailed;
  _note_failure(failure, why);
  return kNothing;
}
