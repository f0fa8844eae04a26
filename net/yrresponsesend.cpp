// The sending half of the connection worker: takes a completed response,
// settles its status and queues header and body in the connection's output.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "foundation/yrlog.h"
#include "foundation/yrstring.h"
#include "net/yrerrorpage.h"
#include "net/yrhttplimits.h"
#include "net/yrhttpstatus.h"
#include "net/yrresponsestate.h"
#include "net/yrworker.h"

namespace {


// A header field as the access log shows it: without its line end.
std::string log_field(const YRHTMLinHeader& request, const std::string& name) {
  std::string value;
  request.GetHeaderField(name, value);
  return trim_right(value, "\r\n");
}

std::string property_or(const std::map<std::string, std::string>& properties,
                        const std::string& key, const std::string& fallback) {
  const auto found = properties.find(key);
  return found == properties.end() ? fallback : found->second;
}

}  // namespace

std::unique_ptr<YRWorkerResult> YRStandardWorkerObjectHTTP::SendResponse() {
  std::lock_guard<std::mutex> lock(_stateMutex);
  std::unique_ptr<YRWorkerResult> result;
  if (_state == State::Dispatched && yr_response_ready(_response)) result = _take_response();
  if (_state == State::Taken) _settle_status();
  if (_state == State::HeaderOut) _queue_header();
  if (_state == State::BodyOut) _queue_body();
  if (_state == State::Idle) _release_body();
  if (_state == State::Idle) _errorFlags |= _flagsAfterAnswer;
  if (_state == State::Idle) _answerOut.notify_all();
  return result;
}

std::unique_ptr<YRWorkerResult> YRStandardWorkerObjectHTTP::_take_response() {
  _write_access_log();
  // The keep-alive time counts from the answer, not from the dispatch: a
  // long-running answer must not find its connection timed out.
  _rearm_deadline();
  _response.bytesSent = 0;

  auto result = std::make_unique<YRWorkerResult>();
  result->dropList = _response.DropIds();
  result->ids = _response.ids;
  result->context = _response.Context();
  if (result->context != nullptr) {
    result->context->SetIds(_response.ids);
    _response.SetContext(nullptr);
  }
  _state = State::Taken;
  return result;
}

void YRStandardWorkerObjectHTTP::_write_access_log() {
  // One statement: the channel takes the line whole, so lines of
  // connections answered at once never mix.
  const std::string referer = trim_right(_request.referer, "\r\n");
  yrlog.Channel(4) << property_or(_properties, "host", "???") << " - "
                   << property_or(_properties, "protocol", "") << " - ["
                   << _request.requestTime.ToDateTimeString() << "] \""
                   << log_field(_request, "#first_line") << "\" --> " << _response.status << " "
                   << _response.contentLength << " \"" << (referer.empty() ? "-" : referer)
                   << "\" \"" << log_field(_request, "user-agent") << "\"" << std::endl;
}

void YRStandardWorkerObjectHTTP::_set_error_page(int32_t code, const std::string& reason) {
  const std::string text = yr_error_page(code != 0 ? code : _response.status);
  _response.SetBody(text.data(), static_cast<uint32_t>(text.size()));
  _response.BuildHeader(code, reason, 0, 1, 1);
}

void YRStandardWorkerObjectHTTP::_settle_status() {
  // Each error status gets its own page; a refusal names its reason in the
  // status line too.
  if (_response.status >= 400) {
    _set_error_page(0, _refusedStatus != 0 ? error_reason(_refusedStatus) : "not found");
  }
  if (_response.status == 264 || _response.status == 265) _response.status -= 64;
  _state = State::HeaderOut;
}

void YRStandardWorkerObjectHTTP::_queue_header() {
  if (_response.contentLength != 0 && _response.bodyInMemory == 0) _open_file_body();
  if (_response.bodyInMemory != 0) _take_body();
  // The peer learns that the connection ends after this answer.
  if (_flagsAfterAnswer != 0) {
    const size_t end = _response.headerText.find("\r\n\r\n");
    if (end != std::string::npos) _response.headerText.insert(end + 2, "Connection: close\r\n");
  }
  std::lock_guard<std::mutex> outputLock(_connection->outputMutex);
  _connection->output.WriteChars(_response.headerText.data(),
                                 static_cast<uint32_t>(_response.headerText.size()));
  _state = _response.contentLength == 0 ? State::Idle : State::BodyOut;
}

void YRStandardWorkerObjectHTTP::_open_file_body() {
  _close_file();
  if (_response.status == 200) {
    _file = open(_request.resolvedFile.c_str(), O_RDONLY | O_CLOEXEC);
    // Exactly what the header announced, whatever the file holds now.
    _fileOffset = 0;
    _fileBytesLeft = static_cast<uint64_t>(std::max(0, _response.contentLength));
  }
  if (_file < 0) {
    if (_response.status == 200) _flagsAfterAnswer |= kFileBodyBroken;
    _set_error_page(404, "not found");
  }
}

void YRStandardWorkerObjectHTTP::_queue_body() {
  if (_file < 0) {
    _copy_body_piece();
    return;
  }
  // A small file costs fewer calls copied behind its header.
  if (_connection->SendsFiles() && _response.contentLength > int32_t{yrhttp::kFileChunkBytes}) {
    _send_file_piece();
  } else {
    _copy_file_piece();
  }
}

void YRStandardWorkerObjectHTTP::_take_body() {
  _bodyOut = _response.TakeBody();
  if (_answersInFlight == nullptr || _answersInFlight->Take(_bodyOut)) return;
  yrlog.Channel(1) << "answers in flight at their bound: an answer of " << _bodyOut.Size()
                   << " bytes refused" << std::endl;
  _bodyOut = YRSharedText();
  _response.status = 503;
  _set_error_page(0, error_reason(_response.status));
  _bodyOut = _response.TakeBody();
  _answersInFlight->Take(_bodyOut);
}

void YRStandardWorkerObjectHTTP::_release_body() {
  if (_answersInFlight != nullptr) _answersInFlight->Release(_bodyOut);
  _bodyOut = YRSharedText();
}

// A body in memory goes a piece per call, as a copied file does: never
// whole into the output, and each piece is sent from the output's own
// memory, which costs less than the body's freshly written pages.
void YRStandardWorkerObjectHTTP::_copy_body_piece() {
  std::lock_guard<std::mutex> outputLock(_connection->outputMutex);
  const std::string& body = _bodyOut.Text();
  const uint32_t sent = std::min<uint32_t>(_response.bytesSent, static_cast<uint32_t>(body.size()));
  const uint32_t piece = std::min<uint32_t>(static_cast<uint32_t>(body.size()) - sent,
                                            yrhttp::kFileChunkBytes);
  _connection->output.WriteChars(body.data() + sent, piece);
  _response.bytesSent = sent + piece;
  if (_response.bytesSent == body.size()) _state = State::Idle;
}

// One piece per call: the manage request job flushes it before the next, so
// the output never holds more than a piece of the file.
void YRStandardWorkerObjectHTTP::_copy_file_piece() {
  std::lock_guard<std::mutex> outputLock(_connection->outputMutex);
  const uint64_t wanted = std::min<uint64_t>(_fileBytesLeft, yrhttp::kFileChunkBytes);
  if (_chunk.size() < yrhttp::kFileChunkBytes) _chunk.resize(yrhttp::kFileChunkBytes);
  ssize_t got;
  do {
    got = pread(_file, _chunk.data(), wanted, static_cast<off_t>(_fileOffset));
  } while (got < 0 && errno == EINTR);
  const uint64_t copied = got > 0 ? static_cast<uint64_t>(got) : 0;
  _connection->output.WriteChars(_chunk.data(), static_cast<uint32_t>(copied));
  _file_piece_sent(wanted, copied);
}

// Called under the state mutex: the next request's answer cannot be queued
// before this one's body has gone out.
void YRStandardWorkerObjectHTTP::_send_file_piece() {
  const uint64_t wanted = std::min(_fileBytesLeft, yrhttp::kFileSendPieceBytes);
  _file_piece_sent(wanted, _connection->SendFile(_file, _fileOffset, wanted));
}

void YRStandardWorkerObjectHTTP::_file_piece_sent(uint64_t wanted, uint64_t got) {
  _fileOffset += got;
  _fileBytesLeft -= got;
  _rearm_deadline();
  if (got < wanted) {
    // Shorter than announced: the length in the header cannot be kept. A
    // connection given up ends anyway.
    if (!_connection->closed) {
      yrlog.Channel(1) << "file shorter than announced: " << _request.resolvedFile << std::endl;
      _errorFlags |= kFileBodyBroken;
    }
    _fileBytesLeft = 0;
  }
  if (_fileBytesLeft == 0) {
    _close_file();
    _state = State::Idle;
  }
}

void YRStandardWorkerObjectHTTP::_close_file() {
  if (_file >= 0) close(_file);
  _file = -1;
}
