#include "net/yrtlsconnection.h"

#include <fcntl.h>
#include <openssl/err.h>

#include <algorithm>
#include <climits>
#include <iostream>
#include <system_error>

#include "foundation/yrexception.h"
#include "foundation/yrscheduler.h"
#include "foundation/yrtime.h"

namespace {

const char* const kSourceTag = "yrtlsconnection";

void make_non_blocking(int32_t descriptor) {
  const int flags = fcntl(descriptor, F_GETFL, 0);
  if (flags >= 0) fcntl(descriptor, F_SETFL, flags | O_NONBLOCK);
}

bool wants_retry(int error) { return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE; }

// Why the library took nothing from a file: the first error it noted is the
// cause (a file that cannot be opened, not PEM, a key of another certificate).
std::string load_failure_reason() {
  const unsigned long first = ERR_peek_error();
  if (ERR_GET_LIB(first) == ERR_LIB_SYS) {
    return std::error_code(ERR_GET_REASON(first), std::generic_category()).message();
  }
  const char* reason = ERR_reason_error_string(first);
  return reason != nullptr ? reason : "not usable";
}

// Without the listener the server still runs, so the operator learns here
// why it is missing; the message of the throw stays the same for every file.
[[noreturn]] void fail_to_load(const std::string& what, const std::string& file) {
  std::cerr << "HTTPS listener not started: " + what + " \"" + file + "\": " + load_failure_reason() +
                   "\n"
            << std::flush;
  ERR_clear_error();
  throw YRException_SSL("problem with SSL key pair", __LINE__, kSourceTag);
}

}  // namespace

YRTLSServerContext::YRTLSServerContext(const std::string& certificateFile,
                                       const std::string& privateKeyFile)
    : _context(SSL_CTX_new(TLS_server_method())) {
  // Older protocols are retired; clients that offer only those are refused.
  if (!_context || SSL_CTX_set_min_proto_version(_context.get(), TLS1_2_VERSION) != 1) {
    throw YRException_SSL("problem with SSL method initialization", __LINE__, kSourceTag);
  }
  ERR_clear_error();  // what is noted next is about these files
  if (SSL_CTX_use_certificate_file(_context.get(), certificateFile.c_str(), SSL_FILETYPE_PEM) != 1) {
    fail_to_load("certificate", certificateFile);
  }
  // Loading the key also checks it against the certificate already loaded.
  if (SSL_CTX_use_PrivateKey_file(_context.get(), privateKeyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
    fail_to_load("private key", privateKeyFile);
  }
}

YRStandardIOBufferTCPIP_SSL2::YRStandardIOBufferTCPIP_SSL2(uint32_t inputCapacity,
                                                           uint32_t outputCapacity,
                                                           YRSocketIPvx* socket, SSL_CTX* context)
    : YRStandardIOBufferTCPIP(inputCapacity, outputCapacity, socket),
      _ssl(context ? SSL_new(context) : nullptr),
      _handshakeDeadline(std::chrono::steady_clock::now() +
                         std::chrono::seconds(yrtls::kHandshakeSeconds)) {
  const int32_t descriptor = socket->Descriptor1() >= 0 ? socket->Descriptor1() : socket->Descriptor2();
  // The SSL object never closes the descriptor; the socket does, once.
  if (!_ssl || SSL_set_fd(_ssl.get(), descriptor) != 1) {
    ERR_clear_error();
    throw YRException("Error getting SSL context", __LINE__, kSourceTag);
  }
  // The output buffer is written in parts and may move between retries.
  SSL_set_mode(_ssl.get(), SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  SSL_set_accept_state(_ssl.get());
  make_non_blocking(descriptor);
}

// The SSL object goes first (member order), then the base closes the socket.
YRStandardIOBufferTCPIP_SSL2::~YRStandardIOBufferTCPIP_SSL2() = default;

int32_t YRStandardIOBufferTCPIP_SSL2::Receive() {
  if (now_seconds() > deadline) throw YRException("socket timeout", __LINE__, kSourceTag);
  if (yr_job_stopping()) throw YRException("server stopping", __LINE__, kSourceTag);
  if (!_handshakeDone) return _continue_handshake();
  // A record larger than one read leaves decrypted bytes that no poll of the
  // socket would announce.
  if (!_has_pending() && Socket()->PollConnection(yrnet::kReceivePollMs) == 0) return 0;

  std::lock_guard<std::mutex> lock(inputMutex);
  uint32_t got = 0;
  ReadTransport(_readArea, sizeof(_readArea), got);
  if (got > 0) {
    lastActivity = now_seconds();
    input.Write(_readArea, got);
  }
  return 1;
}

void YRStandardIOBufferTCPIP_SSL2::ReadTransport(void* buffer, uint32_t length, uint32_t& got) {
  got = 0;
  std::lock_guard<std::mutex> lock(_sslMutex);
  ERR_clear_error();
  const int result = SSL_read(_ssl.get(), buffer, static_cast<int>(std::min<uint32_t>(length, INT_MAX)));
  if (result > 0) {
    got = static_cast<uint32_t>(result);
    return;
  }
  // Part of a record, or a record without data: the rest comes later. Any
  // other outcome is the peer's close or a broken connection, which a plain
  // socket would report as readable with nothing to read, again and again.
  if (wants_retry(SSL_get_error(_ssl.get(), result))) return;
  ERR_clear_error();
  throw YRException("TLS connection ended", __LINE__, kSourceTag);
}

void YRStandardIOBufferTCPIP_SSL2::FlushTransport() {
  std::lock_guard<std::mutex> lock(outputMutex);
  if (!_handshakeDone) return;
  auto lastProgress = std::chrono::steady_clock::now();
  while (output.Length() > 0 && !_flush_given_up(lastProgress)) {
    int result = 0;
    int error = SSL_ERROR_NONE;
    {
      std::lock_guard<std::mutex> sslLock(_sslMutex);
      ERR_clear_error();
      result = SSL_write(_ssl.get(), output.Data(),
                         static_cast<int>(std::min<uint32_t>(output.Length(), INT_MAX)));
      if (result <= 0) error = SSL_get_error(_ssl.get(), result);
    }
    if (result > 0) {
      output.Consume(static_cast<uint32_t>(result));
      lastProgress = std::chrono::steady_clock::now();
    } else if (wants_retry(error)) {
      if (Socket()->WaitWritable(yrnet::kWritablePollMs) < 0) {
        output.Clear();
        closed = true;
        return;
      }
    } else {
      ERR_clear_error();
      output.Clear();
      closed = true;
      return;
    }
  }
}

int32_t YRStandardIOBufferTCPIP_SSL2::_continue_handshake() {
  if (std::chrono::steady_clock::now() > _handshakeDeadline) {
    throw YRException("TLS handshake timed out", __LINE__, kSourceTag);
  }
  const int32_t ready = _handshakeWantsWrite ? Socket()->WaitWritable(yrnet::kReceivePollMs)
                                             : Socket()->PollConnection(yrnet::kReceivePollMs);
  if (ready == 0) return 0;

  std::lock_guard<std::mutex> lock(_sslMutex);
  ERR_clear_error();
  const int result = SSL_accept(_ssl.get());
  if (result == 1) {
    _handshakeDone = true;
    return 1;
  }
  const int error = SSL_get_error(_ssl.get(), result);
  if (!wants_retry(error)) {
    ERR_clear_error();
    throw YRException("TLS handshake failed", __LINE__, kSourceTag);
  }
  _handshakeWantsWrite = error == SSL_ERROR_WANT_WRITE;
  return 1;
}

bool YRStandardIOBufferTCPIP_SSL2::_has_pending() {
  std::lock_guard<std::mutex> lock(_sslMutex);
  return SSL_pending(_ssl.get()) > 0;
}
