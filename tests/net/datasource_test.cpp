// The data-source registry: creating, stepping and destroying sources, file
// sources and sinks, and the retrieval of a directory's missing files.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/yrbytebuffer.h"
#include "foundation/yrexception.h"
#include "net/yrdatasource.h"
#include "support/fakehttpserver.h"
#include "support/refusing_port.h"

namespace fs = std::filesystem;

namespace {

// A plain listener on 127.0.0.1 with the given backlog, for peers that must
// not answer like the fake server; -1 when it cannot listen.
int32_t RawLoopbackListener(int backlog, sockaddr_in& address) {
  // SOCK_CLOEXEC keeps the listener out of any child process the code under test might start.
  const int32_t listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // With the port left at 0, bind picks a free port, and getsockname then writes that chosen port
  // back into address for the caller.
  address = sockaddr_in{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener, backlog) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // Every failure path closes the socket, so a -1 result leaves no descriptor open.
    if (listener >= 0) close(listener);
    return -1;
  }
  return listener;
}

std::string create_failure(const std::string& url, int32_t direction) {
  // A fresh registry for each attempt. It is destroyed on return, so a source that was created
  // does not outlive the call.
  YRDataSourceRegistry registry;
  try {
    // Failures surface as a YRException, whose message is returned. A successful create returns
    // "created" instead.
    registry.Create(url, direction, "", "");
  } catch (const YRException& error) {
    return error.what();
  }
  return "created";
}

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

/// Runs each test in a fresh directory: "file" URLs name files relative to
/// the working directory.
class DataSourceFileTest : public testing::Test {
 protected:
  void SetUp() override {
    _previous = fs::current_path();
    // The process id and the test's name keep concurrent runs and different tests in separate
    // folders.
    _directory = fs::temp_directory_path() /
                 ("yrdatasource_" + std::to_string(getpid()) + "_" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(_directory);
    fs::create_directories(_directory / "docs");
    fs::current_path(_directory);
  }
  void TearDown() override {
    // Restores the working directory before removing the folder, so the process does not sit in a
    // deleted directory.
    fs::current_path(_previous);
    fs::remove_all(_directory);
  }

  fs::path _previous;
  fs::path _directory;
};

// Content-Length 4 matches the four bytes of "body".
const std::string kOk = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody";

}  // namespace

TEST(DataSourceRegistryTest, CreateRefusesWhatItCannotFetch) {
  const std::string cannot = "can't create data source descriptor";
  FakeHttpServer server({Answer({kOk})});
  const RefusingPort refusing;
  const struct {
    std::string url;
    int32_t direction;
    std::string message;
  } cases[] = {
      {server.Url("/"), 3, "direction must be YR_PROTOCOL_IN or YR_PROTOCOL_OUT"},
      {server.Url("/"), 0, "direction must be YR_PROTOCOL_IN or YR_PROTOCOL_OUT"},
      {"https://127.0.0.1/", YR_PROTOCOL_IN, cannot},
      {"nonsense", YR_PROTOCOL_IN, cannot},
      {"", YR_PROTOCOL_IN, cannot},
      {"file:///missing.html", YR_PROTOCOL_IN, cannot},
      {server.Url("/"), YR_PROTOCOL_OUT, cannot},
      {"http://", YR_PROTOCOL_IN, cannot},
      {"http://" + refusing.HostAndPort() + "/", YR_PROTOCOL_IN, cannot},
      // Far longer than any host name: refused by the resolver without asking anyone.
      {"http://" + std::string(1100, 'a') + ".invalid/", YR_PROTOCOL_IN, cannot},
      // Nothing from the address may add to the request.
      {server.Url("/a b"), YR_PROTOCOL_IN, cannot},
      {server.Url("/a?x=1\r\nX-Injected: 1"), YR_PROTOCOL_IN, cannot},
      {server.Url("/a#f\n"), YR_PROTOCOL_IN, cannot},
      {"http://127.0.0.1%0d:80/", YR_PROTOCOL_IN, cannot},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url.substr(0, 60));
    EXPECT_EQ(create_failure(c.url, c.direction), c.message);
  }
  // No case reached the server, not even the ones naming it with direction OUT or with a path that
  // would split the request. Only the final valid address then creates a source.
  EXPECT_EQ(server.Connections(), 0u);
  EXPECT_EQ(create_failure(server.Url("/a"), YR_PROTOCOL_IN), "created");
}

TEST(DataSourceRegistryTest, ConnectingGivesUpAfterTenSeconds) {
  // A listener whose queue is full drops further connection attempts, so a
  // connect to it hangs like one to a host that never answers.
  sockaddr_in address{};
  // Backlog 0 plus one connection already queued fills the queue.
  const int32_t listener = RawLoopbackListener(0, address);
  ASSERT_GE(listener, 0);
  const socklen_t length = sizeof(address);
  const int32_t queued = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(connect(queued, reinterpret_cast<sockaddr*>(&address), length), 0);

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(create_failure("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/",
                           YR_PROTOCOL_IN),
            "can't create data source descriptor");
  const auto waited = std::chrono::steady_clock::now() - start;
  // The lower bound leaves a second of slack under the ten seconds the registry waits. The upper
  // bound checks that the wait was the registry's own limit and not the system's.
  EXPECT_GE(waited, std::chrono::seconds(9));
  EXPECT_LT(waited, std::chrono::seconds(60));  // below the system's own two minutes
  close(queued);
  close(listener);
}

TEST(DataSourceRegistryTest, UnknownIdentifiersGiveNothing) {
  FakeHttpServer server({Answer({kOk})});
  YRDataSourceRegistry registry;
  YRDataSourceRegistry other;
  const YRDataSourceID id = other.Create(server.Url("/"), YR_PROTOCOL_IN, "", "");
  YRByteBuffer buffer(16);
  // Both id 0 and an id from another registry are unknown here. Fetch returns 5, Result is empty
  // and the buffer is left untouched.
  for (YRDataSourceID unknown : {YRDataSourceID{0}, id}) {
    EXPECT_EQ(registry.Fetch(unknown, buffer), 5);
    EXPECT_EQ(registry.Result(unknown), "");
  }
  EXPECT_EQ(buffer.Length(), 0u);
}

TEST(DataSourceRegistryTest, DestroyingTheRegistryClosesItsConnections) {
  sockaddr_in address{};
  const int32_t listener = RawLoopbackListener(4, address);
  ASSERT_GE(listener, 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";

  auto registry = std::make_unique<YRDataSourceRegistry>();
  registry->Create(url, YR_PROTOCOL_IN, "", "");
  const int32_t peer = accept(listener, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  // Destroying the registry must close its socket. The peer then becomes readable within 60 s, and
  // its read returns 0, meaning end of stream.
  registry.reset();
  pollfd entry{peer, POLLIN, 0};
  ASSERT_EQ(poll(&entry, 1, 60000), 1);
  char byte;
  EXPECT_EQ(read(peer, &byte, 1), 0);
  close(peer);
  close(listener);
}

TEST_F(DataSourceFileTest, AFileSourceHandsOnTheWholeFile) {
  std::string content(40000, '\0');
  // i * 7 cut to a char gives every byte value, NUL included, so the file must be copied as raw
  // bytes.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  std::ofstream("docs/a.html", std::ios::binary) << content;

  YRDataSourceRegistry registry;
  testing::internal::CaptureStdout();
  const YRDataSourceID id = registry.Create("file:///docs/a.html", YR_PROTOCOL_IN, "", "");
  // Create reports the path it resolved from the URL on stdout.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "url path: /docs/a.html\n");
  YRByteBuffer buffer(2048);
  std::vector<int32_t> results;
  // Fetch returns 1 while more data remains and 4 at the end. The cap of 10 calls stops a fetch
  // that would never end; the 2048-byte buffer ends up holding all 40000 bytes.
  for (int32_t result = 1; result == 1 && results.size() < 10;) {
    result = registry.Fetch(id, buffer);
    results.push_back(result);
  }
  EXPECT_EQ(results, (std::vector<int32_t>{1, 1, 1, 4}));
  EXPECT_EQ(std::string(buffer.Data(), buffer.Length()), content);
}

TEST_F(DataSourceFileTest, AFileThatCannotBeReadEndsTheFetch) {
  // A directory opens but cannot be read: the fetch must end, not repeat.
  YRDataSourceRegistry registry;
  testing::internal::CaptureStdout();
  const YRDataSourceID id = registry.Create("file:///docs", YR_PROTOCOL_IN, "", "");
  testing::internal::GetCapturedStdout();
  YRByteBuffer buffer(16);
  // 5 ends the fetch, and Result explains why.
  EXPECT_EQ(registry.Fetch(id, buffer), 5);
  EXPECT_NE(registry.Result(id).find("can't read the file"), std::string::npos);
}

TEST_F(DataSourceFileTest, AFileSinkIsCreatedAndClosedWithTheRegistry) {
  std::ofstream("docs/old.txt") << "old contents";
  {
    YRDataSourceRegistry registry;
    const YRDataSourceID id = registry.Create("file:///docs/old.txt", YR_PROTOCOL_OUT, "", "");
    YRByteBuffer buffer(16);
    // Fetch on a sink returns 5 right away. Opening the sink has already cut the existing file to
    // zero bytes.
    EXPECT_EQ(registry.Fetch(id, buffer), 5);
  }
  EXPECT_TRUE(fs::exists("docs/old.txt"));
  EXPECT_EQ(fs::file_size("docs/old.txt"), 0u);
  // A sink in a folder that does not exist cannot be created.
  EXPECT_EQ(create_failure("file:///no/such/dir/x", YR_PROTOCOL_OUT),
            "can't create data source descriptor");
}

TEST_F(DataSourceFileTest, RetrieveFetchesOnlyTheMissingFiles) {
  // The length constructor keeps the NUL, so the 6 bytes include it and the saved file must match
  // byte for byte.
  const std::string content("b{}\n\0x", 6);
  FakeHttpServer server({Answer({"HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n" + content})});
  std::ofstream("docs/a.css") << "kept";
  EXPECT_TRUE(retrieve_files("docs", {"a.css", "b.css"}, server.Url("/base")));
  ASSERT_EQ(server.Requests().size(), 1u);
  // Only b.css is requested, as the base path followed by "/" and the name, while the existing
  // a.css is kept.
  EXPECT_EQ(server.Requests()[0].rfind("GET /base/b.css HTTP/1.1\r\n", 0), 0u);
  EXPECT_EQ(read_file("docs/a.css"), "kept");
  EXPECT_EQ(read_file("docs/b.css"), content);
}

TEST_F(DataSourceFileTest, RetrieveMakesTheDirectoryAndWritesNothingForAFailedFetch) {
  // With nothing to fetch it succeeds and only creates the folder; port 1 is never contacted.
  EXPECT_TRUE(retrieve_files("made", {}, "http://127.0.0.1:1"));
  EXPECT_TRUE(fs::is_directory("made"));

  FakeHttpServer server({Answer({"HTTP/1.1 200 OK\r\n\r\nno length"})});
  // An answer without Content-Length fails. One connection in total shows that d.css was not tried
  // after c.css failed.
  EXPECT_FALSE(retrieve_files("made", {"c.css", "d.css"}, server.Url("")));
  EXPECT_FALSE(fs::exists("made/c.css"));
  EXPECT_EQ(server.Connections(), 1u);
}

// Guards: an error page was saved as the file.
TEST_F(DataSourceFileTest, RetrieveWritesNoFileForAnErrorAnswer) {
  // An error status writes no file and makes the retrieval fail.
  for (const std::string status : {"404 Not Found", "500 Internal Server Error"}) {
    SCOPED_TRACE(status);
    FakeHttpServer server(
        {Answer({"HTTP/1.1 " + status + "\r\nContent-Length: 10\r\n\r\nerror page"})});
    EXPECT_FALSE(retrieve_files("docs", {"e.css"}, server.Url("")));
    EXPECT_FALSE(fs::exists("docs/e.css"));
  }
}
