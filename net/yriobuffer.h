#pragma once
// A connection with an input and an output buffer between a socket and the
// code that speaks HTTP over it, and a deadline after which it is given up.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>

#include "foundation/yrbytebuffer.h"
#include "net/yrnetlimits.h"
#include "net/yrsocket.h"

/// The buffers and the deadline; the worker and the HTTP client use the
/// fields directly, each buffer under its own mutex.
class YRStandardIOBuffer {
 public:
  YRStandardIOBuffer(uint32_t inputCapacity, uint32_t outputCapacity);
  YRStandardIOBuffer(const YRStandardIOBuffer&) = delete;
  YRStandardIOBuffer& operator=(const YRStandardIOBuffer&) = delete;
  virtual ~YRStandardIOBuffer();

  /// Moves what the transport has into the input; 1 when it looked, 0 when
  /// nothing arrived within the poll.
  virtual int32_t Receive() { return 0; }
  /// Writes the pending output to the transport.
  virtual void Flush() {}
  /// The mark that the connection is to be closed.
  virtual bool IsClosed() const { return closed; }
  /// Whether SendFile can send a file's bytes straight from the file.
  virtual bool SendsFiles() const { return false; }
  /// Writes the pending output, then `count` bytes of the open file from
  /// `offset`; gives how many of the file's bytes went. Fewer when the file
  /// ends early or the connection is given up (it is then marked closed).
  virtual uint64_t SendFile(int32_t /*file*/, uint64_t /*offset*/, uint64_t /*count*/) {
    return 0;
  }
  /// Closes the sending side once the output is out, then reads and drops
  /// what the peer still sends, within the linger bounds, until it closes.
  virtual void Linger() {}

  std::mutex inputMutex;
  std::mutex outputMutex;
  YRByteBuffer input;
  YRByteBuffer output;
  /// Seconds since the epoch after which the connection is given up.
  std::atomic<int64_t> deadline{0};
  /// Seconds since the epoch when bytes last arrived.
  std::atomic<int64_t> lastActivity{0};
  /// Set once when the connection is to be closed; never cleared.
  std::atomic<bool> closed{false};
  /// Set once the peer has finished sending (shut down its side or closed);
  /// what it sent before stays in the input, and answers may still go out.
  std::atomic<bool> inputEnded{false};
};

/// The connection over a plain TCP socket, which it owns.
class YRStandardIOBufferTCPIP : public YRStandardIOBuffer {
 public:
  /// Throws YRException "no client" when the socket is null.
  YRStandardIOBufferTCPIP(uint32_t inputCapacity, uint32_t outputCapacity, YRSocketIPvx* socket);
  ~YRStandardIOBufferTCPIP() override;

  /// Throws "socket timeout" past the deadline, "server stopping" once its
  /// job is to end, and "strange number of bytes at poll" on the second
  /// empty read in a row (the peer has closed, or shut down its sending
  /// side: then inputEnded is set).
  int32_t Receive() override;
  void Flush() override;
  /// Plain TCP sends files with sendfile; the TLS connection copies.
  bool SendsFiles() const override { return true; }
  uint64_t SendFile(int32_t file, uint64_t offset, uint64_t count) override;
  void Linger() override;

  /// One read of what is ready, waiting at most a millisecond.
  virtual void ReadTransport(void* buffer, uint32_t length, uint32_t& got);
  /// Writes the output until it is empty; a connection whose deadline passes
  /// first, that takes no byte for the socket's send time-out, or whose job
  /// is to end, is marked closed (a slow reader that takes bytes keeps its
  /// connection).
  virtual void FlushTransport();
  /// A 1-millisecond poll for input.
  bool IsReadable();

  YRSocketIPvx* Socket() const { return _socket; }

 protected:
  /// For a flush under way: true, and the connection marked closed, once its
  /// deadline has passed, its job is to end, or no byte went out since
  /// `lastProgress` for the socket's send time-out.
  bool _flush_given_up(std::chrono::steady_clock::time_point lastProgress);
  /// FlushTransport's work; the caller holds the output mutex. With
  /// `more`, the bytes are held back for what is sent next.
  void _write_output(bool more = false);

 private:
  /// One send of what the socket takes now, `sent` bytes into what is sent:
  /// 0 with `written` bytes (none: a file ended early), 3 when the socket
  /// takes nothing now, -1 when the connection is broken.
  using SendSome = std::function<int32_t(uint64_t sent, uint64_t& written)>;
  /// Sends `count` bytes through `sendSome`, waiting while the socket takes
  /// nothing, until they are sent, a file ends early or the connection is
  /// given up; gives how many went. The caller holds the output mutex.
  uint64_t _send_all(uint64_t count, const SendSome& sendSome);

  YRSocketIPvx* _socket;
  char _readArea[yrnet::kReadAreaBytes];
  uint32_t _emptyReads = 0;
};
