// The TLS connection against an OpenSSL client on a loopback pair.
#ifdef YR_WITH_TLS

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "foundation/yrexception.h"
#include "net/support/loopback.h"
#include "net/support/tlscertificate.h"
#include "net/yrtlsconnection.h"

namespace {

using Clock = std::chrono::steady_clock;

/// A blocking TLS client on the client end of a loopback pair.
class TLSClient {
 public:
  TLSClient(int32_t descriptor, int minVersion, int maxVersion)
      : _context(SSL_CTX_new(TLS_client_method()), SSL_CTX_free), _ssl(nullptr, SSL_free) {
    // Level 0 lets the client offer the retired protocols the server must refuse.
    SSL_CTX_set_security_level(_context.get(), 0);
    SSL_CTX_set_min_proto_version(_context.get(), minVersion);
    SSL_CTX_set_max_proto_version(_context.get(), maxVersion);
    _ssl.reset(SSL_new(_context.get()));
    SSL_set_fd(_ssl.get(), descriptor);
  }

  bool Connect() { return SSL_connect(_ssl.get()) == 1; }
  int Version() const { return SSL_version(_ssl.get()); }
  bool Write(const std::string& bytes) {
    return SSL_write(_ssl.get(), bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
  }
  std::string Read(size_t wanted) {
    std::string got;
    char area[16384];
    while (got.size() < wanted) {
      const int n = SSL_read(_ssl.get(), area, sizeof(area));
      if (n <= 0) break;
      got.append(area, static_cast<size_t>(n));
    }
    return got;
  }
  void Shutdown() { SSL_shutdown(_ssl.get()); }

 private:
  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> _context;
  std::unique_ptr<SSL, decltype(&SSL_free)> _ssl;
};

/// A loopback pair whose accepted end is a TLS server connection.
struct TLSPair {
  TLSPair()
      : context(TLSCertificate::Shared().certificate, TLSCertificate::Shared().privateKey),
        io(8192, 8192, pair.ReleaseAccepted(), context.Get()) {}

  TLSClient Client(int minVersion = TLS1_2_VERSION, int maxVersion = TLS1_3_VERSION) {
    return TLSClient(pair.client->Descriptor1(), minVersion, maxVersion);
  }

  LoopbackPair pair;
  YRTLSServerContext context;
  YRStandardIOBufferTCPIP_SSL2 io;
};

struct Pumped {
  std::string error;
  int emptyReceives = 0;
};

/// Receives until the input holds `wanted` bytes, Receive throws, or the time is up.
Pumped pump(YRStandardIOBuffer& io, uint32_t wanted, Clock::duration limit) {
  Pumped pumped;
  const Clock::time_point end = Clock::now() + limit;
  try {
    while (Clock::now() < end) {
      {
        std::lock_guard<std::mutex> lock(io.inputMutex);
        if (io.input.Length() >= wanted) break;
      }
      if (io.Receive() == 0) ++pumped.emptyReceives;
    }
  } catch (const YRException& e) {
    pumped.error = e.what();
  }
  return pumped;
}

std::string input_text(YRStandardIOBuffer& io) {
  std::lock_guard<std::mutex> lock(io.inputMutex);
  return std::string(io.input.Data(), io.input.Length());
}

class TLSConnection : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { std::signal(SIGPIPE, SIG_IGN); }
};

std::string context_error(const std::string& certificate, const std::string& key) {
  try {
    YRTLSServerContext context(certificate, key);
  } catch (const YRException_SSL& e) {
    return e.what();
  }
  return "";
}

TEST_F(TLSConnection, ContextNeedsAMatchingPEMPair) {
  const TLSCertificate& good = TLSCertificate::Shared();
  TLSCertificate other;
  const std::string garbage = good.folder + "/garbage.pem";
  std::ofstream(garbage) << "-----BEGIN PRIVATE KEY-----\nnot a key\n-----END PRIVATE KEY-----\n";
  const struct {
    const char* name;
    std::string certificate, key, error;
  } cases[] = {
      {"good pair", good.certificate, good.privateKey, ""},
      {"missing key", good.certificate, good.folder + "/none.pem", "(SSL) problem with SSL key pair"},
      {"missing certificate", good.folder + "/none.pem", good.privateKey, "(SSL) problem with SSL key pair"},
      {"bad PEM", good.certificate, garbage, "(SSL) problem with SSL key pair"},
      {"key of another certificate", good.certificate, other.privateKey, "(SSL) problem with SSL key pair"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(context_error(c.certificate, c.key), c.error);
  }
}

TEST_F(TLSConnection, WithoutAContextTheSocketIsClosedOnce) {
  LoopbackPair pair;
  try {
    YRStandardIOBufferTCPIP_SSL2 io(8192, 8192, pair.ReleaseAccepted(), nullptr);
    ADD_FAILURE() << "made a TLS connection without a context";
  } catch (const YRException& e) {
    EXPECT_STREQ(e.what(), "Error getting SSL context");
  }
  // The server end is gone: the client sees the close.
  char byte = 0;
  uint32_t got = 1;
  pair.client->Read(&byte, 1, got);
  EXPECT_EQ(got, 0u);
}

class TLSVersions : public TLSConnection, public ::testing::WithParamInterface<int> {};

TEST_P(TLSVersions, HandshakeThenRequestAndAnswer) {
  TLSPair tls;
  const std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  std::string answer;
  int version = 0;
  std::thread client([&] {
    TLSClient c = tls.Client(GetParam(), GetParam());
    if (!c.Connect() || !c.Write(request)) return;
    version = c.Version();
    answer = c.Read(5);
  });
  const Pumped pumped = pump(tls.io, static_cast<uint32_t>(request.size()), std::chrono::seconds(60));
  EXPECT_EQ(pumped.error, "");
  EXPECT_TRUE(tls.io.IsHandshakeDone());
  EXPECT_EQ(input_text(tls.io), request);
  {
    std::lock_guard<std::mutex> lock(tls.io.outputMutex);
    tls.io.output.Write("hello", 5);
  }
  tls.io.Flush();
  client.join();
  EXPECT_EQ(version, GetParam());
  EXPECT_EQ(answer, "hello");
}

INSTANTIATE_TEST_SUITE_P(Accepted, TLSVersions, ::testing::Values(TLS1_2_VERSION, TLS1_3_VERSION));

TEST_F(TLSConnection, ClientLimitedToTLS11IsRefusedAtOnce) {
  TLSPair tls;
  bool connected = true;
  std::thread client([&] { connected = tls.Client(TLS1_1_VERSION, TLS1_1_VERSION).Connect(); });
  const Clock::time_point start = Clock::now();
  const Pumped pumped = pump(tls.io, 1, std::chrono::seconds(60));
  client.join();
  EXPECT_EQ(pumped.error, "TLS handshake failed");
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(yrtls::kHandshakeSeconds));
  EXPECT_FALSE(connected);
  EXPECT_FALSE(tls.io.IsHandshakeDone());
}

// Guards: a request in one record larger than one read once waited for the
// connection's deadline, as its rest was held decrypted by the TLS layer.
TEST_F(TLSConnection, LargeRecordIsReadWithoutWaiting) {
  TLSPair tls;
  const std::string body(16384, 'x');  // the largest record
  std::thread client([&] {
    TLSClient c = tls.Client();
    if (c.Connect()) c.Write(body);
  });
  // The handshake itself may see an empty poll or two; the data may not.
  Pumped handshake = pump(tls.io, 0, std::chrono::seconds(60));
  while (!tls.io.IsHandshakeDone() && handshake.error.empty()) handshake = pump(tls.io, 1, std::chrono::seconds(60));
  ASSERT_TRUE(tls.io.IsHandshakeDone()) << handshake.error;
  const Clock::time_point start = Clock::now();
  const Pumped pumped = pump(tls.io, static_cast<uint32_t>(body.size()), std::chrono::seconds(10));
  EXPECT_EQ(pumped.error, "");
  EXPECT_EQ(input_text(tls.io), body);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));  // not to the pump's 10 s
  client.join();
}

TEST_F(TLSConnection, PeerCloseEndsTheConnection) {
  TLSPair tls;
  std::thread client([&] {
    TLSClient c = tls.Client();
    if (c.Connect()) c.Shutdown();
  });
  const Pumped pumped = pump(tls.io, 1, std::chrono::seconds(60));
  client.join();
  EXPECT_EQ(pumped.error, "TLS connection ended");
}

TEST_F(TLSConnection, ReadsAndWritesAtOnceKeepBothStreamsWhole) {
  TLSPair tls;
  std::string sent(256 * 1024, '\0'), answer(1024 * 1024, '\0');
  for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>('a' + i % 26);
  for (size_t i = 0; i < answer.size(); ++i) answer[i] = static_cast<char>('A' + i % 23);
  std::string received;
  std::thread client([&] {
    TLSClient c = tls.Client();
    if (!c.Connect() || !c.Write(sent)) return;
    received = c.Read(answer.size());
  });
  while (!tls.io.IsHandshakeDone()) {
    ASSERT_EQ(pump(tls.io, 1, std::chrono::milliseconds(100)).error, "");
  }
  std::thread flusher([&] {
    {
      std::lock_guard<std::mutex> lock(tls.io.outputMutex);
      tls.io.output.Write(answer.data(), static_cast<uint32_t>(answer.size()));
    }
    tls.io.Flush();
  });
  const Pumped pumped = pump(tls.io, static_cast<uint32_t>(sent.size()), std::chrono::seconds(120));
  flusher.join();
  client.join();
  EXPECT_EQ(pumped.error, "");
  EXPECT_TRUE(input_text(tls.io) == sent);
  EXPECT_TRUE(received == answer);
  EXPECT_FALSE(tls.io.IsClosed());
}

TEST_F(TLSConnection, SilentClientIsGivenUpAfterTheHandshakeBound) {
  TLSPair tls;
  const Clock::time_point start = Clock::now();
  std::string error;
  while (error.empty() && Clock::now() - start < std::chrono::seconds(yrtls::kHandshakeSeconds + 60)) {
    const Clock::time_point before = Clock::now();
    try {
      tls.io.Receive();
    } catch (const YRException& e) {
      error = e.what();
    }
    // No single receive holds its job for long.
    ASSERT_LT(Clock::now() - before, std::chrono::seconds(yrtls::kHandshakeSeconds / 2));
  }
  EXPECT_EQ(error, "TLS handshake timed out");
  EXPECT_GE(Clock::now() - start, std::chrono::seconds(yrtls::kHandshakeSeconds));
}

}  // namespace

#endif  // YR_WITH_TLS
