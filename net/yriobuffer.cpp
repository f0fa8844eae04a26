/*
 * Moves bytes between a TCP socket and a connection's input and output buffers. Receive polls
 * briefly and appends what arrives to the input under inputMutex. Flush and SendFile write under
 * outputMutex through _send_all, which loops until all is sent or until the deadline, a server
 * stop or a send stall gives up and marks the connection closed. SendFile sends the pending header
 * first and starts the file only once that header has gone wholly. Linger half-closes once the
 * output is empty and drains the peer for a short time.
 */
#include "net/yriobuffer.h"

#include <vector>

#include "foundation/yrexception.h"
#include "foundation/yrscheduler.h"
#include "foundation/yrtime.h"

YRStandardIOBuffer::YRStandardIOBuffer(uint32_t inputCapacity, uint32_t outputCapacity)
    : input(inputCapacity), output(outputCapacity) {}

YRStandardIOBuffer::~YRStandardIOBuffer() = default;

YRStandardIOBufferTCPIP::YRStandardIOBufferTCPIP(uint32_t inputCapacity, uint32_t outputCapacity,
                                                 YRSocketIPvx* socket)
    : YRStandardIOBuffer(inputCapacity, outputCapacity), _socket(socket) {
  // A null socket is refused at once, so every later method can call through _socket.
  if (_socket == nullptr) throw YRException("no client", __LINE__, "yriobuffer");
  lastActivity = now_seconds();
  deadline = lastActivity + yrnet::kFirstDeadlineSeconds;
}

YRStandardIOBufferTCPIP::~YRStandardIOBufferTCPIP() { delete _socket; }

int32_t YRStandardIOBufferTCPIP::Receive() {
  // Checked on every receive, so a peer that trickles bytes is given up
  // like a silent one.
  if (now_seconds() > deadline) throw YRException("socket timeout", __LINE__, "yriobuffer");
  if (yr_job_stopping()) throw YRException("server stopping", __LINE__, "yriobuffer");
  // 0 means nothing arrived within kReceivePollMs. The caller comes back, and the deadline check
  // above runs again.
  if (_socket->PollConnection(yrnet::kReceivePollMs) == 0) return 0;

  std::lock_guard<std::mutex> lock(inputMutex);
  uint32_t got = 0;
  // One call reads at most the fixed read area, so one Receive appends no more than
  // sizeof(_readArea) bytes.
  ReadTransport(_readArea, sizeof(_readArea), got);
  if (got > 0) {
    lastActivity = now_seconds();
    input.Write(_readArea, got);
    _emptyReads = 0;
    return 1;
  }
  // A closed peer stays readable with nothing to read.
  if (_socket->IsClosed()) inputEnded = true;
  // One empty read after a ready poll is tolerated and reported as progress. A second in a row
  // throws, so a socket that keeps polling ready with nothing to read cannot spin.
  if (_emptyReads++ > 0) throw YRException("strange number of bytes at poll", __LINE__, "yriobuffer");
  return 1;
}

void YRStandardIOBufferTCPIP::Flush() { FlushTransport(); }

void YRStandardIOBufferTCPIP::ReadTransport(void* buffer, uint32_t length, uint32_t& got) {
  _socket->ReadIfReady(buffer, length, got);
}

void YRStandardIOBufferTCPIP::FlushTransport() {
  std::lock_guard<std::mutex> lock(outputMutex);
  _write_output();
}

void YRStandardIOBufferTCPIP::_write_output(bool more) {
  // Offsets are counted from the output's start. Only the bytes actually sent are consumed, so
  // what is left stays for the next flush.
  const uint64_t sent = _send_all(output.Length(), [&](uint64_t done, uint64_t& written) {
    uint32_t taken = 0;
    const int32_t status = _socket->WriteAvailable(output.Data() + done,
                                                   output.Length() - static_cast<uint32_t>(done),
                                                   taken, more);
    written = taken;
    return status;
  });
  output.Consume(static_cast<uint32_t>(sent));
}

uint64_t YRStandardIOBufferTCPIP::SendFile(int32_t file, uint64_t offset, uint64_t count) {
  std::lock_guard<std::mutex> lock(outputMutex);
  // Without the hold-back, the header would leave alone and the body wait
  // for its acknowledgement: 40 ms per answer with delayed acknowledgements.
  _write_output(true);
  // No file byte goes while header bytes are still queued or the connection is closed, since the
  // file would land ahead of them. 0 tells the caller nothing was sent.
  if (closed || output.Length() > 0) return 0;
  // The result may be less than count when the file ends early or the send gives up.
  return _send_all(count, [&](uint64_t sent, uint64_t& written) {
    return _socket->SendFileAvailable(file, offset + sent, count - sent, written);
  });
}

uint64_t YRStandardIOBufferTCPIP::_send_all(uint64_t count, const SendSome& sendSome) {
  uint64_t sent = 0;
  auto lastProgress = std::chrono::steady_clock::now();
  while (sent < count && !_flush_given_up(lastProgress)) {
    uint64_t written = 0;
    const int32_t status = sendSome(sent, written);
    // A failed send closes the connection for good.
    if (status < 0) {
      closed = true;
      break;
    }
    if (written > 0) {
      sent += written;
      lastProgress = std::chrono::steady_clock::now();
    } else if (status != 3) {
      break;  // the file ended early
    } else if (_socket->WaitWritable(yrnet::kWritablePollMs) < 0) {
      closed = true;
      break;
    }
  }
  return sent;
}

bool YRStandardIOBufferTCPIP::_flush_given_up(std::chrono::steady_clock::time_point lastProgress) {
  const auto stalled = std::chrono::steady_clock::now() - lastProgress;
  // The stall is measured from the last progress, not from the start, so a slow but steady reader
  // is stopped only by the deadline.
  const bool givenUp = now_seconds() > deadline || yr_job_stopping() ||
                       stalled > std::chrono::milliseconds(_socket->SendTimeoutMs());
  if (givenUp) closed = true;
  return givenUp;
}

void YRStandardIOBufferTCPIP::Linger() {
  {
    std::lock_guard<std::mutex> lock(outputMutex);
    // While output is still pending, the socket is not shut down and nothing is drained.
    if (output.Length() > 0) return;
  }
  // Half-close, then read and drop what the peer still sends, so the socket is not closed with
  // unread input, which TCP may answer with a reset.
  _socket->ShutdownSending();
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::milliseconds(yrnet::kLingerMs);
  auto lastByte = Clock::now();
  uint64_t dropped = 0;
  std::vector<char> area(yrnet::kLingerReadBytes);
  while (dropped < yrnet::kLingerBytes && !yr_job_stopping()) {
    const auto now = Clock::now();
    // Draining ends after kLingerMs in all, after kLingerSilenceMs without a byte, or after
    // kLingerBytes dropped. A poll with nothing ready just loops.
    if (now > end || now - lastByte > std::chrono::milliseconds(yrnet::kLingerSilenceMs)) return;
    if (_socket->PollConnection(yrnet::kReceivePollMs) <= 0) continue;
    uint32_t got = 0;
    _socket->Read(area.data(), static_cast<uint32_t>(area.size()), got);
    if (got == 0) return;  // the peer has closed, or the connection broke
    dropped += got;
    lastByte = Clock::now();
  }
}

bool YRStandardIOBufferTCPIP::IsReadable() { return _socket->IsReadable(); }
