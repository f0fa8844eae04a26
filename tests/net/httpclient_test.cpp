// The HTTP client against a loopback server that plays scripted answers.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/yrbytebuffer.h"
#include "foundation/yrexception.h"
#include "net/yrdatasource.h"
#include "net/yrnetlimits.h"
#include "support/fakehttpserver.h"

namespace {

const std::string kFixedRequestLines =
    " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\nConnection: Keep-Alive\r\n"
    "User-Agent: Orvi/1.7 (Tarnoxi, Orvi-lib)\r\n\r\n";

struct Fetched {
  std::vector<int32_t> results;
  std::string body;
  std::string log;
};

// The caller's side of a fetch, as the checker does it, with a bound so that
// a fault shows as a failure instead of a hang.
Fetched fetch(const std::string& url, uint32_t bufferStep = 2048) {
  YRDataSourceRegistry registry;
  const YRDataSourceID id = registry.Create(url, YR_PROTOCOL_IN, "", "");
  YRByteBuffer buffer(bufferStep);
  Fetched fetched;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(180);
  while (std::chrono::steady_clock::now() < giveUp) {
    const int32_t result = registry.Fetch(id, buffer);
    fetched.results.push_back(result);
    if (result > 3) break;
    if (result == 2) buffer.Clear();
  }
  fetched.body.assign(buffer.Data(), buffer.Length());
  fetched.log = registry.Result(id);
  return fetched;
}

const std::string kHeader200 = "HTTP/1.1 200 OK\r\n";
const std::string kChunkedHeader = kHeader200 + "Transfer-Encoding: chunked\r\n\r\n";

std::string length_prefixed(const std::string& part) {
  const uint32_t length = static_cast<uint32_t>(part.size());
  std::string prefix(sizeof(length), '\0');
  std::memcpy(&prefix[0], &length, sizeof(length));
  return prefix + part;
}

}  // namespace

TEST(HTTPClientTest, SendsTheRequestAndLogsItWithTheHeader) {
  for (const std::string& path : {std::string(""), std::string("/a?x=1#f")}) {
    SCOPED_TRACE(path);
    FakeHttpServer server({Answer({kHeader200 + "Content-Length: 2\r\n\r\nok"})});
    YRDataSourceRegistry registry;
    const YRDataSourceID id = registry.Create(server.Url(path), YR_PROTOCOL_IN, "", "");
    YRByteBuffer buffer(2048);
    int32_t result = 1;
    while (result == 1) result = registry.Fetch(id, buffer);
    EXPECT_EQ(result, 4);

    const std::string request = "GET " + (path.empty() ? std::string("/") : path) +
                                kFixedRequestLines;
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0], request);
    EXPECT_EQ(registry.Result(id), "\n" + request + "\n\nHTTP/1.1 200 OK\r\nContent-Length: 2\n");
    EXPECT_EQ(registry.Result(id), "");
  }
}

struct AnswerCase {
  const char* name;
  std::vector<std::string> pieces;
  int32_t lastResult;
  std::string body;
  std::string logLine;  // a line the exchange log must hold, or ""
  bool closeAfter = false;
};

TEST(HTTPClientTest, ReadsEachFramingAndEndsEveryBadAnswer) {
  const std::string tooLong(8200, 'x');
  const std::vector<AnswerCase> cases = {
      {"length body in the header's read", {kHeader200 + "Content-Length: 5\r\n\r\nhello"}, 4,
       "hello", ""},
      {"header split over reads",
       {"HTTP/1.1 200 OK\r\nConte", "nt-Length: 5\r\n\r", "\nhel", "lo"}, 4, "hello", ""},
      {"length 0", {kHeader200 + "Content-Length: 0\r\n\r\n"}, 4, "", ""},
      {"404 is a complete response", {"HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone"},
       4, "gone", ""},
      {"body longer than announced", {kHeader200 + "Content-Length: 2\r\n\r\n", "abcdef"}, 5, "",
       "more body bytes than Content-Length announced"},
      {"chunks and line ends split across reads",
       {kChunkedHeader + "5\r", "\nhel", "lo\r", "\n6\r\n world\r\na;ext=1\r\n0123456789\r\n0\r\n\r\n"},
       4, "hello world0123456789", ""},
      {"transfer coding that is not read", {kHeader200 + "Transfer-Encoding: gzip\r\n\r\nxyz"}, 4,
       "", ""},
      {"chunk size that does not fit with its line end", {kChunkedHeader + "fffffffe\r\n"}, 5, "",
       "chunk size does not fit"},
      {"chunk size beyond 32 bits", {kChunkedHeader + "1ffffffff\r\n"}, 5, "",
       "chunk size does not fit"},
      {"endless chunk size line", {kChunkedHeader + std::string(2000, '1')}, 5, "",
       "chunk size line longer than 1024 bytes"},
      {"Content-Length beyond 32 bits", {kHeader200 + "Content-Length: 4294967301\r\n\r\n"}, 5,
       "", "Content-Length is not a number that fits"},
      {"Content-Length with blanks around it", {kHeader200 + "Content-Length: \t 5 \r\n\r\nhello"},
       4, "hello", ""},
      {"one length repeated", {kHeader200 + "Content-Length: 5, 05\r\ncontent-length: 5\r\n\r\nhello"},
       4, "hello", ""},
      {"Content-Length not a number", {kHeader200 + "Content-Length: 3x\r\n\r\nhello"}, 5, "",
       "Content-Length is not a decimal number"},
      {"Content-Length with an empty list element", {kHeader200 + "Content-Length: 5,\r\n\r\nhello"},
       5, "", "Content-Length is not a decimal number"},
      {"lengths that differ", {kHeader200 + "Content-Length: 3\r\nContent-Length: 5\r\n\r\nhello"},
       5, "", "Content-Length values differ"},
      {"Content-Length over the document limit",
       {kHeader200 + "Content-Length: 16777217\r\n\r\n"}, 5, "", "document larger than 16 MiB"},
      {"chunk over the document limit", {kChunkedHeader + "1000001\r\n"}, 5, "",
       "document larger than 16 MiB"},
      {"multipart with a closing boundary",
       {kHeader200 + "Content-Type: multipart/x-mixed-replace;boundary=Frame\r\n\r\n",
        "--Frame\r\nContent-Length: 3\r\n\r\nabc\r\n--Frame\r\nContent-Type: text/plain\r\n"
        "Content-Length: 3\r\n\r\ndef",
        "\r\n--Frame--\r\n"},
       4, length_prefixed("abc") + length_prefixed("def"), "--Frame\r\nContent-Length: 3"},
      {"multipart part whose length is not a number",
       {kHeader200 + "Content-Type: multipart/x-mixed-replace; boundary=Frame\r\n\r\n"
                     "--Frame\r\nContent-Length: 2 1\r\n\r\nabc"},
       5, "", "part Content-Length is not a decimal number"},
      {"multipart part without a length",
       {kHeader200 + "Content-Type: multipart/x-mixed-replace; boundary=Frame\r\n\r\n"
                     "--Frame\r\nContent-Type: text/plain\r\n\r\nabc"},
       5, "", "part header without Content-Length"},
      {"early close", {kHeader200 + "Content-Length: 10\r\n\r\nabc"}, 5, "abc",
       "connection ended before the response was complete", true},
      {"no length information", {kHeader200 + "\r\nbody"}, 5, "",
       "response without Content-Length, chunked coding or multipart type"},
      {"header without end", {"HTTP/1.1 200 OK\r\n" + tooLong}, 5, "",
       "response header larger than 8192 bytes"},
      {"status line without a status", {"garbage\r\nContent-Length: 0\r\n\r\n"}, 5, "",
       "status line without a status code"},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHttpServer server({FakeAnswer{c.pieces, c.closeAfter}});
    const Fetched fetched = fetch(server.Url("/doc"));
    EXPECT_EQ(fetched.results.back(), c.lastResult);
    EXPECT_EQ(fetched.body, c.body);
    EXPECT_NE(fetched.log.find(c.logLine), std::string::npos) << fetched.log;
  }
}

TEST(HTTPClientTest, AFailedFetchStaysEnded) {
  FakeHttpServer server({Answer({kHeader200 + "\r\n"})});
  YRDataSourceRegistry registry;
  const YRDataSourceID id = registry.Create(server.Url("/"), YR_PROTOCOL_IN, "", "");
  YRByteBuffer buffer(2048);
  int32_t result = 1;
  while (result == 1) result = registry.Fetch(id, buffer);
  EXPECT_EQ(result, 5);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(registry.Fetch(id, buffer), 5);
  // Without waiting a poll.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(yrnet::kReceivePollMs));
}

TEST(HTTPClientTest, ManySmallChunksInOneSegmentArriveInOneStep) {
  std::string chunks;
  for (int i = 0; i < 200; ++i) chunks += "1\r\nx\r\n";
  // The connection stays open: each extra step would wait a whole poll.
  FakeHttpServer server({Answer({kChunkedHeader + chunks + "0\r\n\r\n"})});
  const auto start = std::chrono::steady_clock::now();
  const Fetched fetched = fetch(server.Url("/"));
  EXPECT_EQ(fetched.results.back(), 4);
  EXPECT_EQ(fetched.body, std::string(200, 'x'));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));  // a poll a chunk: 100 s
}

TEST(HTTPClientTest, ADocumentOfExactlyTheLimitArrives) {
  const std::string body(16u * 1024u * 1024u, 'b');
  FakeHttpServer server({Answer({kHeader200 + "Content-Length: 16777216\r\n\r\n" + body})});
  // A large growth step: with a small one every append copies the whole buffer.
  const Fetched fetched = fetch(server.Url("/"), 1u << 20);
  EXPECT_EQ(fetched.results.back(), 4);
  EXPECT_EQ(fetched.body.size(), body.size());
}

TEST(HTTPClientTest, FollowsRedirectsToTheNamedLocation) {
  for (const char* status : {"301 Moved Permanently", "302 Found", "303 See Other"}) {
    SCOPED_TRACE(status);
    FakeHttpServer server(
        {Answer({std::string("HTTP/1.1 ") + status +
                 "\r\nContent-Location: http://127.0.0.1:{PORT}/wrong\r\n"
                 "Location: http://127.0.0.1:{PORT}/x\r\nContent-Length: 3\r\n\r\nold"}),
         Answer({kHeader200 + "Content-Length: 3\r\n\r\nnew"})});
    testing::internal::CaptureStdout();
    const Fetched fetched = fetch(server.Url("/start"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "redircounter: 1\n");
    EXPECT_EQ(fetched.results.back(), 4);
    EXPECT_NE(std::find(fetched.results.begin(), fetched.results.end(), 2), fetched.results.end());
    EXPECT_EQ(fetched.body, "new");
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[1], "GET /x" + kFixedRequestLines);
  }
}

// Guards: a relative location, as many servers send for a folder, ended the fetch.
TEST(HTTPClientTest, FollowsARelativeLocationFromTheAddressAsked) {
  const struct {
    const char* asked;
    const char* location;
    const char* request;
  } cases[] = {
      {"/start", "/x", "GET /x"},
      {"/dir/start?q=1", "x?y=2", "GET /dir/x?y=2"},
      {"/dir/sub/start", "../x/./y", "GET /dir/x/y"},
      {"/a/b", "../../../x", "GET /x"},
      {"/dir/", "..", "GET /"},
      {"/start", "//127.0.0.1:{PORT}/x", "GET /x"},
      {"/page?old=1", "?new=2", "GET /page?new=2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    FakeHttpServer server(
        {Answer({"HTTP/1.1 301 Moved Permanently\r\nLocation: " + std::string(c.location) +
                 "\r\nContent-Length: 0\r\n\r\n"}),
         Answer({kHeader200 + "Content-Length: 3\r\n\r\nnew"})});
    testing::internal::CaptureStdout();
    const Fetched fetched = fetch(server.Url(c.asked));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(fetched.results.back(), 4);
    EXPECT_EQ(fetched.body, "new");
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[1], c.request + kFixedRequestLines);
  }
}

TEST(HTTPClientTest, TheFourthRedirectFails) {
  const FakeAnswer redirect =
      Answer({"HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:{PORT}/again\r\n"
              "Content-Length: 0\r\n\r\n"});
  FakeHttpServer server({redirect, redirect, redirect, redirect});
  testing::internal::CaptureStdout();
  try {
    fetch(server.Url("/"));
    ADD_FAILURE() << "the fourth redirect was followed";
  } catch (const YRException& error) {
    EXPECT_STREQ(error.what(), "too much redirections");
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "redircounter: 1\nredircounter: 2\nredircounter: 3\nredircounter: 4\n");
  EXPECT_EQ(server.Connections(), 4u);
}

TEST(HTTPClientTest, RedirectsTheClientCannotFollow) {
  {
    FakeHttpServer server({Answer({"HTTP/1.1 301 Moved\r\nLocation: https://127.0.0.1/\r\n"
                                   "Content-Length: 0\r\n\r\n"})});
    // The client speaks no TLS; its callers know this case by the number.
    EXPECT_THROW(
        try { fetch(server.Url("/")); } catch (int number) {
          EXPECT_EQ(number, 22);
          throw;
        },
        int);
  }
  {
    // Port 1 on loopback: nothing listens there.
    FakeHttpServer server({Answer({"HTTP/1.1 303 See Other\r\nLocation: http://127.0.0.1:1/\r\n"
                                   "Content-Length: 0\r\n\r\n"})});
    testing::internal::CaptureStdout();
    EXPECT_THROW(fetch(server.Url("/")), YRException);
    testing::internal::GetCapturedStdout();
  }
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"Location: file:///etc/passwd\r\n", "redirect location refused: not an http address"},
      {"Location: //127.0.0.1:x/\r\n",
       "redirect location refused: wrong URL scheme, wrong port number"},
      {"Location: http://127.0.0.1:{PORT}/a\tb\r\n",
       "redirect location refused: control characters or blanks"},
      {"", "redirect without a location"},
  };
  for (const auto& [location, logLine] : refused) {
    SCOPED_TRACE(location);
    FakeHttpServer server(
        {Answer({"HTTP/1.1 302 Found\r\n" + location + "Content-Length: 0\r\n\r\n"})});
    const Fetched fetched = fetch(server.Url("/"));
    EXPECT_EQ(fetched.results.back(), 5);
    EXPECT_NE(fetched.log.find(logLine), std::string::npos) << fetched.log;
    EXPECT_EQ(server.Connections(), 1u);
  }
}

// Guards: 20,000 one-byte parts with padded part headers made a 153 MB log.
TEST(HTTPClientTest, TheExchangeLogKeepsItsFirst64KiB) {
  const std::string padding(400, '.');
  std::string parts;
  for (int i = 0; i < 2000; ++i) {
    parts += "--Frame\r\nX-Padding: " + padding + "\r\nContent-Length: 1\r\n\r\nx\r\n";
  }
  FakeHttpServer server({Answer(
      {kHeader200 + "Content-Type: multipart/x-mixed-replace; boundary=Frame\r\n\r\n",
       parts + "--Frame--\r\n"})});
  const Fetched fetched = fetch(server.Url("/doc"));
  EXPECT_EQ(fetched.results.back(), 4);
  EXPECT_EQ(fetched.body.size(), 2000u * (4 + 1));
  EXPECT_EQ(fetched.log.rfind("\n["), 64u * 1024);
  EXPECT_EQ(fetched.log.find(" more bytes of the exchange log left out]\n"),
            fetched.log.size() - 42);
  EXPECT_EQ(fetched.log.substr(0, 20), "\nGET /doc HTTP/1.1\r\n");
}
