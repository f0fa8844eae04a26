// The TLS console program: its HTTPS listener on 8001 with the certificate
// and key that "./kolvey.xml" names, spoken to by curl.
#ifdef YR_WITH_TLS

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "checker/support/checker_programs.h"
#include "checker/support/running_program.h"
#include "framework/support/fake_programs.h"
#include "framework/support/raw_http.h"
#include "framework/support/scratch_directory.h"
#include "net/support/tlscertificate.h"

namespace {

using namespace std::chrono_literals;

// The program fixes this port itself, so the test skips when something else already holds it.
constexpr uint16_t kHttpsPort = 8001;

/// True when a listener could bind 127.0.0.1 at the port now.
bool port_is_free(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  const int on = 1;
  // SO_REUSEADDR lets the probe bind despite lingering TIME_WAIT sockets, so only a live listener
  // counts as taken.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  // The port is freed again at once, so another process could still take it before the program
  // starts.
  close(fd);
  return bound;
}

TEST(TlsProgram, AnswersOn8001WithTheCertificateOfTheSettingsFile) {
  if (!port_is_free(kHttpsPort)) GTEST_SKIP() << "port 8001 is taken; the HTTPS listener needs it";
  const std::string tools = find_on_path("curl");
  ASSERT_FALSE(tools.empty()) << "curl is missing";
  const TLSCertificate& certificate = TLSCertificate::Shared();
  ScratchDirectory directory;
  write_file(directory.Path() + "/kolvey.xml",
             "<?xml version=\"1.0\"?>\n<kolvey>\n  <kolveyserverssl cacert=\"" +
                 certificate.certificate + "\" privkey=\"" + certificate.privateKey +
                 "\"/>\n</kolvey>\n");
  FakeProgramDirectory noBrowsers;
  // The program waits for a browser to start; the line below is its fallback once no browser has
  // started.
  RunningProgram program({console_program()}, directory.Path());
  const std::string url = "https://127.0.0.1:8001";
  ASSERT_TRUE(program.WaitForOutput("please, open document at " + url + "\n", 120s))
      << program.Output() << program.Errors();

  // -k accepts the test certificate, and -v with 2>&1 puts the handshake's subject and the "< "
  // response headers into the captured text.
  const std::string answer = run_command(tools + " -sk -v --max-time 10 " + url + "/ 2>&1");
  EXPECT_NE(answer.find("CN=127.0.0.1"), std::string::npos) << answer;
  // The start page answers with status 201 and its form posting to kolvey.
  EXPECT_NE(answer.find("< HTTP/1.1 201"), std::string::npos) << answer;
  EXPECT_NE(answer.find("<form action=\"kolvey\" method=\"POST\">"), std::string::npos) << answer;

  // "quit" on standard input ends the program, which must exit with status 0.
  program.Send("quit\n");
  EXPECT_EQ(program.Wait(120s), 0) << program.Errors();
}

// Guards: a certificate or key that could not be read left the program
// without its HTTPS listener and said nothing about it.
TEST(TlsProgram, CertificateOrKeyThatCannotBeReadIsNamedOnStandardErrorAndHttpServes) {
  const TLSCertificate& pair = TLSCertificate::Shared();
  // A separately made certificate, whose private key does not match the shared certificate.
  const TLSCertificate other;
  ScratchDirectory directory;
  const std::string missing = directory.Path() + "/missing.pem";
  // One case names a certificate file that does not exist; the other pairs the shared certificate
  // with a key that does not belong to it.
  const struct {
    std::string certificate, key, line;
  } cases[] = {
      {missing, pair.privateKey,
       "HTTPS listener not started: certificate \"" + missing + "\": No such file or directory\n"},
      {pair.certificate, other.privateKey,
       "HTTPS listener not started: private key \"" + other.privateKey + "\": key values mismatch\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    write_file(directory.Path() + "/kolvey.xml",
               "<?xml version=\"1.0\"?>\n<kolvey>\n  <kolveyserverssl cacert=\"" + c.certificate +
                   "\" privkey=\"" + c.key + "\"/>\n</kolvey>\n");
    FakeProgramDirectory noBrowsers;
    RunningProgram program({console_program()}, directory.Path());
    const std::string start = "please, open document at http://127.0.0.1:";
    ASSERT_TRUE(program.WaitForOutput(start, 20s)) << program.Output() << program.Errors();
    // std::stoi reads the port from the text after the line and stops at the first non-digit.
    const size_t port = program.Output().find(start) + start.size();
    RawHttpConnection http(static_cast<uint16_t>(std::stoi(program.Output().substr(port))));
    // HTTP must still serve after the HTTPS listener failed to start.
    EXPECT_EQ(http.Get("/").status, 201);
    program.Send("quit\n");
    EXPECT_EQ(program.Wait(30s), 0) << program.Errors();
    const size_t line = program.Errors().find(c.line);
    EXPECT_NE(line, std::string::npos) << program.Errors();
    // The expected line must also be the last "not started" message on standard error, so no other
    // one follows it.
    EXPECT_EQ(line, program.Errors().rfind("HTTPS listener not started")) << program.Errors();
  }
}

}  // namespace

#endif  // YR_WITH_TLS
