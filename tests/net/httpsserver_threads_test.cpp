// The HTTPS listener in a running server, spoken to by curl on loopback.
#ifdef YR_WITH_TLS

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/yrexception.h"
#include "foundation/yrlog.h"
#include "framework/yrstartkontext.h"
#include "net/support/tlscertificate.h"
#include "net/yrapplication.h"
#include "net/yrsocket.h"
#include "net/yrtcpserverssl.h"
#include "net/yrtlsconnection.h"

namespace {

using Clock = std::chrono::steady_clock;
using Options = std::map<std::string, std::string>;

struct CurlResult {
  int exitCode = -1;
  std::string body;
  std::string status;  // "000" when no answer came
};

/// The start page answers "/" with a forward page, "201 Created".
const char* const kStartPageStatus = "201";

/// Runs curl with the given arguments; the last line of its output is the status.
CurlResult curl(const std::string& arguments) {
  const std::string command = "curl -sk --max-time 10 -w '\\n%{http_code}' " + arguments + " 2>/dev/null";
  CurlResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char area[4096];
  size_t n = 0;
  std::string output;
  while ((n = fread(area, 1, sizeof(area), pipe)) > 0) output.append(area, n);
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const size_t lastLine = output.rfind('\n');
  result.body = lastLine == std::string::npos ? "" : output.substr(0, lastLine);
  result.status = lastLine == std::string::npos ? output : output.substr(lastLine + 1);
  return result;
}

std::string file_text(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// A server with an HTTP listener and an HTTPS listener, both on ports the
/// system chooses; the access log goes to a file of its own.
class HTTPSServer {
 public:
  explicit HTTPSServer(const Options& tlsOptions) : _accessLog(TLSCertificate::Shared().folder + "/access.log") {
    _logStream.open(_accessLog, std::ios::trunc);
    yrlog.SetChannel(4, &_logStream);
    std::vector<YRInterfaceRecord> records{YRInterfaceRecord("127.0.0.1", 0, YR_INTERFACE_HTTP),
                                           YRInterfaceRecord("127.0.0.1", 0, YR_INTERFACE_HTTPS, tlsOptions)};
    YRContextFactory factory = [](YRHTMLStartKontextN*, YRFrimoApplication* application) {
      return new YRHTMLStartKontextN(application, 1, "user", application->Options(), nullptr, "",
                                     [](YRHTMLStartKontextN*, YRFrimoApplication*) { return nullptr; });
    };
    _application = std::make_unique<YRFrimoApplicationServerOnly>(nullptr, &records, factory, &_options);
    _application->Run();
    const Clock::time_point end = Clock::now() + std::chrono::seconds(120);
    while (HTTPPort() == 0 && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~HTTPSServer() {
    _application.reset();
    yrlog.SetChannel(4, &_devNull);
  }

  uint32_t HTTPPort() { return _application->GetInterfacePort(0); }
  /// Waits up to `wait` for the HTTPS listener; 0 when it did not come up.
  uint32_t HTTPSPort(Clock::duration wait = std::chrono::seconds(120)) {
    const Clock::time_point end = Clock::now() + wait;
    while (_application->GetInterfacePort(1) == 0 && Clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return _application->GetInterfacePort(1);
  }
  std::string HTTPSUrl(const std::string& target) {
    return "https://127.0.0.1:" + std::to_string(HTTPSPort()) + target;
  }
  std::string AccessLog() const { return file_text(_accessLog); }

 private:
  std::string _accessLog;
  std::ofstream _logStream;
  std::ofstream _devNull{"/dev/null"};
  Options _options;
  std::unique_ptr<YRFrimoApplicationServerOnly> _application;
};

Options certificate_options() {
  return {{"cacertificate", TLSCertificate::Shared().certificate},
          {"privatekey", TLSCertificate::Shared().privateKey}};
}

std::string device_error(const Options& options) {
  try {
    YRFrimoInterfaceDeviceHTTPS2 device("127.0.0.1", 0, options, nullptr);
    EXPECT_EQ(device.Scheme(), "https");
  } catch (const YRException_SSL& e) {
    return e.what();
  }
  return "";
}

TEST(HTTPSListener, NeedsItsCertificateAndKey) {
  const TLSCertificate& pair = TLSCertificate::Shared();
  const std::string notPEM = pair.folder + "/not.pem";
  std::ofstream(notPEM) << "plain text\n";
  const struct {
    const char* name;
    Options options;
    std::string error;
  } cases[] = {
      {"both", certificate_options(), ""},
      {"no key option", {{"cacertificate", pair.certificate}}, "(SSL) can't find ca certificate and/or private key"},
      {"no certificate option", {{"privatekey", pair.privateKey}}, "(SSL) can't find ca certificate and/or private key"},
      {"key not PEM", {{"cacertificate", pair.certificate}, {"privatekey", notPEM}}, "(SSL) problem with SSL key pair"},
      {"certificate missing", {{"cacertificate", pair.folder + "/none.pem"}, {"privatekey", pair.privateKey}},
       "(SSL) problem with SSL key pair"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(device_error(c.options), c.error);
  }
}

TEST(HTTPSListener, KeyProblemsLeaveOnlyHTTPServing) {
  const std::string notPEM = TLSCertificate::Shared().folder + "/broken.pem";
  std::ofstream(notPEM) << "-----BEGIN PRIVATE KEY-----\nbroken\n-----END PRIVATE KEY-----\n";
  const Options cases[] = {{{"cacertificate", TLSCertificate::Shared().certificate}},
                           {{"cacertificate", TLSCertificate::Shared().certificate}, {"privatekey", notPEM}}};
  for (const Options& options : cases) {
    HTTPSServer server(options);
    ASSERT_NE(server.HTTPPort(), 0u);
    EXPECT_EQ(server.HTTPSPort(std::chrono::milliseconds(500)), 0u);
    const CurlResult answer = curl("http://127.0.0.1:" + std::to_string(server.HTTPPort()) + "/");
    EXPECT_EQ(answer.status, kStartPageStatus);
  }
}

class HTTPSServerTest : public ::testing::Test {
 protected:
  HTTPSServer server{certificate_options()};
};

TEST_F(HTTPSServerTest, AnswersGetOverTLS12AndTLS13) {
  ASSERT_NE(server.HTTPSPort(), 0u);
  for (const char* version : {"--tlsv1.2 --tls-max 1.2", "--tlsv1.3 --tls-max 1.3"}) {
    SCOPED_TRACE(version);
    const CurlResult answer = curl(std::string(version) + " " + server.HTTPSUrl("/"));
    EXPECT_EQ(answer.status, kStartPageStatus);
    EXPECT_NE(answer.body.find("frimoid"), std::string::npos) << answer.body;
  }
  const std::string log = server.AccessLog();
  EXPECT_NE(log.find(" - https - ["), std::string::npos) << log;
  EXPECT_NE(log.find("\"GET / HTTP/1.1\""), std::string::npos) << log;
}

TEST_F(HTTPSServerTest, RefusesAClientLimitedToTLS11) {
  ASSERT_NE(server.HTTPSPort(), 0u);
  // Level 0 lets curl offer the retired protocol at all.
  const CurlResult refused = curl("--tlsv1.1 --tls-max 1.1 --ciphers DEFAULT@SECLEVEL=0 " + server.HTTPSUrl("/"));
  EXPECT_NE(refused.exitCode, 0);
  EXPECT_EQ(refused.status, "000");
  EXPECT_EQ(curl("--tlsv1.2 " + server.HTTPSUrl("/")).status, kStartPageStatus);
}

TEST_F(HTTPSServerTest, SilentClientsDoNotHoldTheNextHandshake) {
  const uint32_t port = server.HTTPSPort();
  ASSERT_NE(port, 0u);
  YRSocketIPvx silent[2];
  for (YRSocketIPvx& client : silent) ASSERT_EQ(client.Connect("127.0.0.1", static_cast<int32_t>(port)), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // both are accepted and waiting
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(curl(server.HTTPSUrl("/")).status, kStartPageStatus);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(yrtls::kHandshakeSeconds));
}

// Guards: a request in one large record once waited for the connection's
// deadline. The body leaves room for the header in the largest record.
TEST_F(HTTPSServerTest, A16KBPostIsReadAtOnce) {
  ASSERT_NE(server.HTTPSPort(), 0u);
  const std::string bodyFile = TLSCertificate::Shared().folder + "/post.txt";
  std::ofstream(bodyFile) << "field=" << std::string(16384 - 512, 'x');
  const Clock::time_point start = Clock::now();
  // Without "Expect:" curl would first wait for a 100 answer.
  const CurlResult answer = curl("-H 'Expect:' --data-binary @" + bodyFile + " " + server.HTTPSUrl("/"));
  EXPECT_EQ(answer.status, kStartPageStatus);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));  // not the 60 s deadline
}

}  // namespace

#endif  // YR_WITH_TLS
