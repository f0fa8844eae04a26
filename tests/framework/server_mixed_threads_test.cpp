// The server with every kind of answer at once: user contexts, CGI programs
// and static files over many keep-alive connections (also under
// ThreadSanitizer), and a CGI program that holds up nothing else.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "framework/support/raw_http.h"
#include "framework/support/test_server.h"

namespace {

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

TEST(ServerMixed, FiftyConnectionsThroughAContextProgramsAndFiles) {
  TestServer server;
  const std::string file(6000, 'f');
  server.AddFile("page.html", file);
  server.AddProgram("echo.sh", "#!/bin/sh\nprintf 'Content-Type: text/plain\\r\\n\\r\\nq=%s' \"$QUERY_STRING\"\n");
  constexpr int kConnections = 50;
  std::atomic<int> good{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kConnections; ++c) {
    clients.emplace_back([&, c] {
      try {
        RawHttpConnection connection(server.Port());
        // Fifty programs start at once: each answer may wait long on a
        // loaded machine, but must come.
        const auto ask = [&connection](const std::string& request) {
          connection.Send(request);
          return connection.Receive(180000);
        };
        const auto post = [&](const std::string& form) {
          return ask("POST /kolvey HTTP/1.1\r\nHost: x\r\nContent-Type: "
                     "application/x-www-form-urlencoded\r\nContent-Length: " +
                     std::to_string(form.size()) + "\r\n\r\n" + form);
        };
        const std::string frimoid = frimoid_in(ask("GET / HTTP/1.1\r\nHost: x\r\n\r\n").body);
        const std::string query = std::to_string(c);
        const RawResponse program =
            ask("GET /cgi-bin/echo.sh?" + query + " HTTP/1.1\r\nHost: x\r\n\r\n");
        const RawResponse user = post("frimoid=" + frimoid);
        const RawResponse page = ask("GET /page.html HTTP/1.1\r\nHost: x\r\n\r\n");
        const RawResponse again = post("frimoid=" + frimoid);
        if (!frimoid.empty() && program.body == "q=" + query &&
            user.body.find(frimoid) != std::string::npos && page.body == file &&
            again.body == user.body) {
          ++good;
        }
      } catch (const std::exception&) {
        // Counted as not good.
      }
    });
  }
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(good, kConnections);
}

// Guards: a CGI program ran under its context's queue mutex, so one slow
// program held up every other request of the default context.
TEST(ServerMixed, RunningProgramHoldsUpNoOtherRequest) {
  TestServer server;
  server.AddFile("page.html", "page");
  const std::string marks = testing::TempDir() + "cgi_marks_" + std::to_string(getpid());
  std::remove((marks + ".started").c_str());
  std::remove((marks + ".go").c_str());
  server.AddProgram("waiting.sh", "#!/bin/sh\ntouch " + marks + ".started\nwhile [ ! -e " + marks +
                                      ".go ]; do sleep 0.05; done\nprintf 'Content-Type: "
                                      "text/plain\\r\\n\\r\\ndone'\n");
  RawHttpConnection programConnection(server.Port());
  programConnection.Send("GET /cgi-bin/waiting.sh HTTP/1.1\r\nHost: x\r\n\r\n");
  ASSERT_TRUE(wait_until([&] { return exists(marks + ".started"); }, std::chrono::seconds(120)));

  // Answered while the program still waits for it.
  EXPECT_EQ(RawHttpConnection(server.Port()).Get("/page.html").body, "page");

  std::fclose(std::fopen((marks + ".go").c_str(), "w"));
  EXPECT_EQ(programConnection.Receive().body, "done");
  std::remove((marks + ".started").c_str());
  std::remove((marks + ".go").c_str());
}

}  // namespace
