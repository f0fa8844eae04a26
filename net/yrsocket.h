#pragma once
// The one TCP socket of the system: a listener, an accepted connection or a
// client connection. Every operation reports through a status number or a
// count and never throws: 0 success, 1 failed bind, 2 failed connect,
// 3 incomplete write; accepting gives a descriptor or -1.

#include <atomic>
#include <cstdint>
#include <string>

#include "net/yrnetlimits.h"

class YRSocketIPvx {
 public:
  YRSocketIPvx() = default;
  YRSocketIPvx(const YRSocketIPvx&) = delete;
  YRSocketIPvx& operator=(const YRSocketIPvx&) = delete;
  /// Shuts down and closes every descriptor the socket holds.
  virtual ~YRSocketIPvx();

  /// Listens on the given address (loopback when empty); port 0 asks the
  /// system for one and is written back. Gives 0 or 1.
  int32_t Bind(const std::string& address, int32_t& port, int32_t backlog);
  /// Connects to the first resolved address that accepts, waiting at most
  /// the connect time-out for each, and not at all once its job is to end.
  /// Gives 0 or 2.
  int32_t Connect(const std::string& host, int32_t port);
  /// Waits on each listening descriptor for up to timeoutMs and accepts the
  /// first connection into the client. Gives its descriptor or -1.
  int32_t Accept(YRSocketIPvx& client, int32_t timeoutMs);
  /// Accepts one connection from the listening descriptor into this socket;
  /// what it writes leaves without waiting for acknowledgements (TCP_NODELAY).
  int32_t AcceptFrom(int32_t listeningDescriptor);

  /// One poll for input; gives the poll result and notes readability.
  int32_t Poll(int32_t timeoutMs, int32_t descriptor);
  /// Poll on the connection's descriptor.
  int32_t PollConnection(int32_t timeoutMs);
  /// True when input (or the peer's close) waits; polls for 1 millisecond.
  bool IsReadable();
  /// 1 when a write can proceed, 0 after the time-out, -1 when the
  /// connection failed or there is none.
  int32_t WaitWritable(int32_t timeoutMs);
  /// Ends the sending direction: the peer reads the end of input after what
  /// was sent, and may still send.
  void ShutdownSending();
  /// Bounds how long one write waits for a peer that does not read.
  void SetSendTimeout(int32_t milliseconds);
  int32_t SendTimeoutMs() const { return _sendTimeoutMs; }

  /// One write of the whole block; gives 3 when not all of it went.
  virtual int32_t Write(const void* bytes, uint32_t length, uint32_t& written);
  /// Writes what the connection takes now, without waiting: 0 when all of it
  /// went, 3 when part or nothing did, -1 when the connection is broken.
  /// With `more`, the bytes wait briefly for what follows (a file's body),
  /// so that both leave in full packets.
  int32_t WriteAvailable(const void* bytes, uint32_t length, uint32_t& written,
                         bool more = false);
  /// Sends what the connection takes now of `count` bytes of the file from
  /// `offset`, without copying them through the process: 0 with `written`
  /// bytes sent (none at the file's end), 3 when the connection takes
  /// nothing now, -1 when the connection or the file is broken.
  int32_t SendFileAvailable(int32_t file, uint64_t offset, uint64_t count, uint64_t& written);
  /// One read; 0 bytes means the peer closed or the read failed (logged on
  /// channel 1). Gives 0.
  virtual int32_t Read(void* buffer, uint32_t length, uint32_t& got);
  /// Read only when a 1-millisecond poll finds input; otherwise got is 0.
  virtual int32_t ReadIfReady(void* buffer, uint32_t length, uint32_t& got);
  /// Numeric address of the accepted peer.
  virtual std::string Host() const;
  /// Numeric port of the accepted peer.
  virtual std::string Service() const;

  int32_t Port() const { return _port; }
  bool IsBound() const { return _bound; }
  bool IsClosed() const { return _closed; }
  int32_t LastError() const { return _lastError; }
  /// The connection's descriptor, or the IPv6 listening one.
  int32_t Descriptor1() const { return _descriptor1; }
  /// The IPv4 listening descriptor.
  int32_t Descriptor2() const { return _descriptor2; }

 private:
  void _apply_send_timeout();
  /// One send with MSG_NOSIGNAL and the flags, retried when interrupted.
  ssize_t _send(const void* bytes, uint32_t length, int flags);

  int32_t _port = -1;
  bool _bound = false;
  std::atomic<bool> _closed{true};
  std::atomic<bool> _readable{false};
  int32_t _lastError = 0;
  int32_t _descriptor1 = -1;
  int32_t _descriptor2 = -1;
  int32_t _sendTimeoutMs = yrnet::kSendTimeoutMs;
  char _peerHost[1025] = {};
  char _peerService[32] = {};
};
