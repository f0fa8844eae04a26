#pragma once
// A buffered connection over TLS, and the server context it is made from.
// Only the transport differs from the plain connection: the handshake, the
// reads and the writes go through the connection's SSL object.

#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "net/yriobuffer.h"
#include "net/yrnetlimits.h"

namespace yrtls {

/// A client that has not finished its handshake by then is given up, so a
/// silent one holds neither its job nor shutdown for long.
constexpr int32_t kHandshakeSeconds = 10;

}  // namespace yrtls

/// A TLS server context with a certificate and its private key (PEM files),
/// speaking TLS 1.2 and newer.
class YRTLSServerContext {
 public:
  /// Throws YRException_SSL "(SSL) problem with SSL key pair" when either
  /// file is missing, unreadable, not PEM, or the two do not belong together;
  /// first it tells standard error which file and why.
  YRTLSServerContext(const std::string& certificateFile, const std::string& privateKeyFile);

  SSL_CTX* Get() const { return _context.get(); }

 private:
  struct Free {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
  };
  std::unique_ptr<SSL_CTX, Free> _context;
};

/// The server end of a TLS connection over an accepted socket, which it owns.
/// The handshake runs in the first receives, so accepting never waits on a
/// client; the socket is switched to non-blocking for it.
class YRStandardIOBufferTCPIP_SSL2 : public YRStandardIOBufferTCPIP {
 public:
  /// Throws YRException "Error getting SSL context" when no SSL object can be
  /// made; the socket is closed then.
  YRStandardIOBufferTCPIP_SSL2(uint32_t inputCapacity, uint32_t outputCapacity,
                               YRSocketIPvx* socket, SSL_CTX* context);
  ~YRStandardIOBufferTCPIP_SSL2() override;

  /// Continues the handshake until it is done; then reads what the TLS layer
  /// already holds before waiting on the socket again. Throws "TLS handshake
  /// timed out", "TLS handshake failed", "socket timeout", "server stopping",
  /// or "TLS connection ended" when the peer has closed or the connection broke.
  int32_t Receive() override;
  /// One TLS read of at most length bytes; got is 0 when no whole record is
  /// there yet.
  void ReadTransport(void* buffer, uint32_t length, uint32_t& got) override;
  /// Writes the output until it is empty; a broken connection drops it and is
  /// marked closed, as is one whose deadline passes, that takes no byte for
  /// the send time-out, or whose job is to end. Sends nothing before the
  /// handshake is done.
  void FlushTransport() override;
  /// File bodies go through the buffers, to be encrypted.
  bool SendsFiles() const override { return false; }

  bool IsHandshakeDone() const { return _handshakeDone; }

 private:
  int32_t _continue_handshake();
  bool _has_pending();

  struct Free {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
  };
  /// One SSL object must not read and write at once: receive and flush run
  /// on different jobs, so every call on it holds this lock (after the
  /// buffer's own mutex).
  std::mutex _sslMutex;
  std::unique_ptr<SSL, Free> _ssl;
  std::atomic<bool> _handshakeDone{false};
  bool _handshakeWantsWrite = false;
  std::chrono::steady_clock::time_point _handshakeDeadline;
  char _readArea[yrnet::kReadAreaBytes];
};
