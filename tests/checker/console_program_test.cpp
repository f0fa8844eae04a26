// The console program as a user runs it: through a pipe, with fake browsers
// alone on the search path, and a real HTTP client.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "checker/support/checker_programs.h"
#include "checker/support/running_program.h"
#include "framework/support/fake_programs.h"
#include "framework/support/raw_http.h"
#include "framework/support/scratch_directory.h"
#include "framework/support/test_server.h"
#include "net/support/fakehttpserver.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kStartLimit = 120s;
constexpr auto kEndLimit = 120s;

uint16_t port_of(const std::string& url) {
  return static_cast<uint16_t>(std::stoi(url.substr(url.rfind(':') + 1)));
}

size_t count_of(const std::string& text, const std::string& piece) {
  size_t count = 0;
  // Each search restarts one byte past the last match, so overlapping occurrences are counted too.
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++count;
  }
  return count;
}

TEST(ConsoleProgram, OpensTheCheckerInABrowserServesItAndQuits) {
  ScratchDirectory directory;
  FakeProgramDirectory browsers;
  // The recorder stands in for firefox and writes the arguments it is started with to
  // firefox.args. The first recorded line is taken as the checker's address.
  browsers.AddRecorder("firefox");
  RunningProgram program({console_program()}, directory.Path());
  ASSERT_TRUE(wait_until([&] { return !browsers.Lines("firefox.args").empty(); }, kStartLimit))
      << program.Output() << program.Errors();
  const std::string url = browsers.Lines("firefox.args").front();
  ASSERT_EQ(url.rfind("http://127.0.0.1:", 0), 0u) << url;

  RawHttpConnection http(port_of(url));
  const RawResponse forward = http.Get("/");
  // The start page answers 201 and holds a form posting to kolvey with the frimoid that later
  // requests must carry.
  EXPECT_EQ(forward.status, 201);
  EXPECT_NE(forward.body.find("<form action=\"kolvey\" method=\"POST\">"), std::string::npos)
      << forward.body;
  const std::string frimoid = frimoid_in(forward.body);
  ASSERT_FALSE(frimoid.empty()) << forward.body;

  const RawResponse page = http.Post("/kolvey", "frimoid=" + frimoid);
  EXPECT_LT(page.status, 300);
  EXPECT_NE(page.body.find("<span id=\"ctildrslt\">no document loaded</span>"), std::string::npos)
      << page.body;
  // The checker page must carry the frimoid in exactly two hidden inputs.
  EXPECT_EQ(count_of(page.body, "<input name=\"frimoid\" type=\"hidden\" value=\"" + frimoid + "\""),
            2u)
      << page.body;

  // "quit" ends the program even after another word on the line. The output must then report the
  // fake browser's launch with the address.
  program.Send("hello quit\n");
  EXPECT_EQ(program.Wait(kEndLimit), 0) << program.Errors();
  EXPECT_EQ(program.Output(), start_lines() + testing_lines("firefox", url));
  EXPECT_EQ(program.Errors(), start_errors_without_certificate());
}

TEST(ConsoleProgram, OnlyTheWordQuitOrTheEndOfInputEndsIt) {
  ScratchDirectory directory;
  FakeProgramDirectory noBrowsers;
  RunningProgram program({console_program()}, directory.Path());
  ASSERT_TRUE(program.WaitForOutput("please, open document at ", kStartLimit)) << program.Errors();
  // Other letter case, a longer word, trailing punctuation and quotes do not count as the word
  // "quit".
  program.Send("Quit QUIT quitter quit. \"quit\"\n");
  std::this_thread::sleep_for(300ms);  // time to read the words, were it to end on one
  EXPECT_TRUE(program.Running());
  // Closing standard input ends the program with status 0, as "quit" does.
  program.CloseInput();
  EXPECT_EQ(program.Wait(kEndLimit), 0) << program.Errors();

  const std::string output = program.Output();
  const size_t at = output.find("http://127.0.0.1:");
  ASSERT_NE(at, std::string::npos) << output;
  // The address ends at the first space or newline after it.
  const std::string url = output.substr(at, output.find_first_of(" \n", at) - at);
  EXPECT_EQ(output, start_lines() + no_browser_lines(url));
}

// Guards: with answers being read slowly, an upload half sent and a fetch
// from a peer that never answers, "quit" took 30 to 54 s.
TEST(ConsoleProgram, QuitEndsItPromptlyWhateverIsInFlight) {
  ScratchDirectory directory;
  mkdir((directory.Path() + "/nix").c_str(), 0755);
  // This is the 32 MiB file that three slow readers request as /big.bin, so its answers cannot be
  // sent in full while quit runs.
  write_file(directory.Path() + "/nix/big.bin", std::string(32 << 20, 'b'));
  FakeProgramDirectory noBrowsers;
  RunningProgram program({console_program()}, directory.Path());
  ASSERT_TRUE(program.WaitForOutput("please, open document at ", kStartLimit)) << program.Errors();
  const std::string output = program.Output();
  // Cutting the output at the end of the address line makes the last ':' the one before the port.
  const uint16_t port = port_of(output.substr(0, output.find('\n', output.find("http://"))));
  const std::string frimoid = frimoid_in(RawHttpConnection(port).Get("/").body);
  ASSERT_FALSE(frimoid.empty());

  std::vector<int> slowReaders;
  for (int i = 0; i < 3; ++i) {
    slowReaders.push_back(connect_loopback(port, 16384));
    const std::string request = "GET /big.bin HTTP/1.1\r\nHost: x\r\n\r\n";
    ASSERT_EQ(send(slowReaders.back(), request.data(), request.size(), 0),
              static_cast<ssize_t>(request.size()));
  }
  std::atomic<bool> reading{true};
  // Reads at most 4 KiB from each reader every 50 ms without blocking, which keeps the answers in
  // progress but slow.
  std::thread reader([&] {
    std::vector<char> piece(4096);
    while (reading) {
      for (int fd : slowReaders) recv(fd, piece.data(), piece.size(), MSG_DONTWAIT);
      std::this_thread::sleep_for(50ms);
    }
  });

  RawHttpConnection upload(port);
  // The upload announces 16 MiB but sends only 4 MiB, leaving the server waiting for the rest.
  upload.Send("POST /kolvey HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; "
              "boundary=b\r\nContent-Length: " +
              std::to_string(16 << 20) + "\r\n\r\n" + std::string(4 << 20, 'u'));

  // This peer accepts the connection and never answers. The loadurl form below makes the checker
  // fetch from it.
  FakeHttpServer silent({Answer({})});
  RawHttpConnection fetch(port);
  const std::string form = "frimoid=" + frimoid + "&frimocommand=loadurl&urltext=127.0.0.1:" +
                           std::to_string(silent.Port()) + "/";
  fetch.Send("POST /kolvey HTTP/1.1\r\nHost: x\r\nContent-Type: "
             "application/x-www-form-urlencoded\r\nContent-Length: " +
             std::to_string(form.size()) + "\r\n\r\n" + form);
  // Quit is timed only once the checker has reached the silent peer.
  EXPECT_TRUE(wait_until([&] { return silent.Connections() == 1; }, 120s));
  std::this_thread::sleep_for(200ms);  // every job into its wait

  const auto quit = std::chrono::steady_clock::now();
  program.Send("quit\n");
  EXPECT_EQ(program.Wait(kEndLimit), 0) << program.Errors();
  // Well before the 10 s send time-out, the shortest wait that quit must cut.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - quit).count(), 5.0);
  // The readers keep draining until the program has ended, so the answers stay in progress
  // throughout the quit.
  reading = false;
  reader.join();
  for (int fd : slowReaders) close(fd);
}

}  // namespace
