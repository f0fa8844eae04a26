// The HTTP client against a loopback server that plays scripted answers.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "foundation/yrbytebuffer.h"
#include "foundation/yrexception.h"
#include "net/yrdatasource.h"
#include "net/yrnetlimits.h"
#include "support/fakehttpserver.h"

namespace {

// Everything after the path in the request the client sends; tests prefix it with "GET <path>".
const std::string kFixedRequestLines =
    " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\nConnection: Keep-Alive\r\n"
    "User-Agent: Orvi/1.7 (Tarnoxi, Orvi-lib)\r\n\r\n";

// Every result code Fetch returned, in order, then the bytes left in the buffer and the exchange
// log taken at the end.
struct Fetched {
  std::vector<int32_t> results;
  std::string body;
  std::string log;
};

// The caller's side of a fetch, as the checker does it, with a bound so that
// a fault shows as a failure instead of a hang.
Fetched fetch(const std::string& url, uint32_t bufferStep = 2048) {
  // Codes as these tests use them: 1 goes on, 2 marks a followed redirect, 4 is complete, and 5 is
  // failed. The loop stops at any code above 3.
  YRDataSourceRegistry registry;
  const YRDataSourceID id = registry.Create(url, YR_PROTOCOL_IN, "", "");
  YRByteBuffer buffer(bufferStep);
  Fetched fetched;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(180);
  while (std::chrono::steady_clock::now() < giveUp) {
    const int32_t result = registry.Fetch(id, buffer);
    fetched.results.push_back(result);
    if (result > 3) break;
    // On 2 the redirect answer's body is dropped. After "old" from a 301 and "new" from the
    // target, the buffer ends as "new", not "oldnew".
    if (result == 2) buffer.Clear();
  }
  fetched.body.assign(buffer.Data(), buffer.Length());
  // Result hands the log over once; a second call returns "" (see SendsTheRequest…).
  fetched.log = registry.Result(id);
  return fetched;
}

const std::string kHeader200 = "HTTP/1.1 200 OK\r\n";
const std::string kChunkedHeader = kHeader200 + "Transfer-Encoding: chunked\r\n\r\n";

}  // namespace

// An empty path is sent as "/", and "/a?x=1#f" is sent as given. The log holds a newline, the
// request, a blank line, then the response header.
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

namespace {

// One answer: pieces are written one per read, lastResult is the code that ends the fetch, and
// body is what the buffer holds by then. closeAfter closes the connection after the last piece.
struct AnswerCase {
  const char* name;
  std::vector<std::string> pieces;
  int32_t lastResult;
  std::string body;
  std::string logLine;  // a line the exchange log must hold, or ""
  bool closeAfter = false;
};

const std::string kMultipartHeader =
    kHeader200 + "Content-Type: multipart/x-mixed-replace; boundary=Frame\r\n";

// Every way of framing a body that the client reads, and each way that it
// refuses, as a peer sends them.
std::vector<AnswerCase> framing_cases() {
  // 8200 bytes with no header end, past the 8192-byte limit.
  const std::string tooLong(8200, 'x');
  // Offsets used below: 9 is after "--Frame\r\n", 30 before "abc", 32 after "ab", 33 after "abc",
  // 35 after its CR LF, and 44 after the second boundary line. parts is 107 bytes, so unclosed is
  // 105 and ends with "--Frame--".
  const std::string parts = "--Frame\r\nContent-Length: 3\r\n\r\nabc\r\n--Frame\r\n"
                            "Content-Type: text/plain\r\nContent-Length: 3\r\n\r\ndef\r\n--Frame--\r\n";
  // The parts up to the closing boundary's line end.
  const std::string unclosed = parts.substr(0, parts.size() - 2);
  // A header of exactly the limit, and one byte more.
  const auto header_of = [](size_t bytes) {
    std::string header = kHeader200 + "Content-Length: 2\r\nX-Fill: ";
    header += std::string(bytes - header.size(), 'f');
    return header + "\r\n\r\nok";
  };
  // A refused answer still leaves what reached the buffer first, as "abc" when chunk data lacks
  // its CR LF. Cases that depend on the connection ending, such as early close, set closeAfter. An
  // empty logLine is found in any log.
  return {
      {"length body in the header's read", {kHeader200 + "Content-Length: 5\r\n\r\nhello"}, 4,
       "hello", ""},
      {"header split over reads",
       {"HTTP/1.1 200 OK\r\nConte", "nt-Length: 5\r\n\r", "\nhel", "lo"}, 4, "hello", ""},
      {"length 0", {kHeader200 + "Content-Length: 0\r\n\r\n"}, 4, "", ""},
      {"404 is a complete response", {"HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone"},
       4, "gone", ""},
      {"bytes past the length in a later read", {kHeader200 + "Content-Length: 2\r\n\r\n", "abcdef"},
       4, "ab", ""},
      {"bytes past the length in the same read", {kHeader200 + "Content-Length: 2\r\n\r\nabcdef"},
       4, "ab", ""},
      {"lines that end with LF alone", {"HTTP/1.1 200 OK\nContent-Length: 5\n\nhello"}, 4, "hello",
       ""},
      {"a header exactly as long as the limit", {header_of(8192)}, 4, "ok", ""},
      {"a header one byte longer than the limit", {header_of(8193)}, 5, "",
       "response header larger than 8192 bytes"},
      {"interim answers before the answer",
       {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a.css>\r\n\r\n",
        kHeader200 + "Content-Length: 5\r\n\r\nhello"},
       4, "hello", "HTTP/1.1 103 Early Hints"},
      {"204 ends with its header", {"HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\nhello"},
       4, "", ""},
      {"chunks and line ends split across reads",
       {kChunkedHeader + "5\r", "\nhel", "lo\r", "\n6\r\n world\r\na;ext=1\r\n0123456789\r\n",
        "4 ; b\r\n!!!!\r\n0\r\n\r\n"},
       4, "hello world0123456789!!!!", ""},
      {"chunk size that is not only hexadecimal", {kChunkedHeader + "0x0e\r\n" + Chunk("abc")}, 5,
       "", "chunk size line that is not a hexadecimal size"},
      {"chunk data not followed by CR LF", {kChunkedHeader + "3\r\nabc}}0\r\n\r\n"}, 5, "abc",
       "chunk data not followed by CR LF"},
      {"chunk size beyond 32 bits", {kChunkedHeader + "1ffffffff\r\n"}, 5, "",
       "chunk size does not fit"},
      {"endless chunk size line", {kChunkedHeader + std::string(2000, '1')}, 5, "",
       "chunk size line longer than 1024 bytes"},
      {"chunk over the document limit", {kChunkedHeader + "1000001\r\n"}, 5, "",
       "document larger than 16 MiB"},
      {"transfer coding that is not read", {kHeader200 + "Transfer-Encoding: gzip\r\n\r\nxyz"}, 5,
       "", "Transfer-Encoding gzip is not read"},
      {"a coding beside chunked",
       {kHeader200 + "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" + Chunk("x")},
       5, "", "Transfer-Encoding gzip, chunked is not read"},
      {"chunked in an HTTP/1.0 answer",
       {"HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + Chunk("x") + "0\r\n\r\n"}, 5, "",
       "Transfer-Encoding in an HTTP/1.0 answer"},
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
      {"a length folded onto the next line",
       {kHeader200 + "Content-Length: 3\r\n 5\r\n\r\nhello"}, 5, "",
       "Content-Length is not a decimal number"},
      {"a fold with no field above it", {kHeader200 + "\tContent-Length: 5\r\n\r\nhello"}, 5, "",
       "a folded line with no field above it"},
      {"blanks before a colon",
       {kHeader200 + "Content-Length : 5\r\nContent-Length: 3\r\n\r\nhello"}, 5, "",
       "field name \"Content-Length \" is not a token"},
      {"a line without a colon", {kHeader200 + "Content-Length 5\r\n\r\nhello"}, 5, "",
       "a header line without a colon"},
      {"a lone LF ends a field line",
       {kHeader200 + "Content-Length: 3\r\nX-Note: a\nContent-Length: 5\r\n\r\nhello"}, 5, "",
       "Content-Length values differ"},
      {"a zero byte in a field value",
       {kHeader200 + "Content-Type: multipart/x-mixed-replace" + std::string(1, '\0') +
        "; boundary=Frame\r\nContent-Length: 5\r\n\r\nhello"},
       5, "", "a zero byte in the header"},
      {"a control character in a field value",
       {kHeader200 + "Content-Type: text/css\x0b\r\nContent-Length: 5\r\n\r\nhello"}, 5, "",
       "a control character in the header"},
      {"types that differ",
       {kHeader200 + "Content-Type: text/css\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\n"
                     "hello"},
       5, "", "Content-Type values differ"},
      {"one type repeated",
       {kHeader200 + "Content-Type: text/css\r\ncontent-type: text/css\r\nContent-Length: 5\r\n\r\n"
                     "hello"},
       4, "hello", ""},
      {"a CR that ends no line at the header's end",
       {kHeader200 + "Content-Length: 5\r\n\r\r\nhello\r\nworld"}, 5, "",
       "a CR that ends no line in the header", true},
      {"a CR that ends no line at the header's end, an empty line later",
       {kHeader200 + "Content-Length: 5\r\n\r\r\nhello\r\n\r\nworld"}, 5, "",
       "a CR that ends no line in the header", true},
      {"a lone CR in a field line",
       {kHeader200 + "Content-Length: 3\r\nX-Note: a\rContent-Length: 5\r\n\r\nhello"}, 5, "",
       "a CR that ends no line in the header"},
      {"Content-Length over the document limit",
       {kHeader200 + "Content-Length: 16777217\r\n\r\n"}, 5, "", "document larger than 16 MiB"},
      {"multipart with a closing boundary",
       {kMultipartHeader + "\r\n", parts.substr(0, 40), parts.substr(40)}, 4, "abcdef",
       "--Frame\r\nContent-Length: 3"},
      {"multipart in chunks",
       {kMultipartHeader + "Transfer-Encoding: chunked\r\n\r\n" + Chunk(parts.substr(0, 33)) +
        Chunk(parts.substr(33)) + "0\r\n\r\n"},
       4, "abcdef", ""},
      {"multipart framed by a length, ending without its closing boundary",
       {kMultipartHeader + "Content-Length: 35\r\n\r\n" + parts.substr(0, 35) + "garbage"}, 4,
       "abc", ""},
      {"multipart with a preamble and an empty part",
       {kMultipartHeader + "\r\nnot a part\r\n\r\n--Frame\r\nContent-Length: 0\r\n\r\n\r\n" +
        parts},
       4, "abcdef", ""},
      {"multipart part longer than its length",
       {kMultipartHeader + "\r\n--Frame\r\nContent-Length: 2\r\n\r\nabc\r\n--Frame--\r\n"}, 5, "ab",
       "part not followed by a line end"},
      {"multipart close without the line end before it",
       {kMultipartHeader + "\r\n--Frame\r\nContent-Length: 3\r\n\r\nabc--Frame--\r\n" +
        parts.substr(35)},
       5, "abc", "part not followed by a line end"},
      {"multipart close with more after it",
       {kMultipartHeader + "\r\n" + parts.substr(0, 35) + "--Frame--X\r\n" + parts.substr(35)}, 5,
       "abc", "boundary line with more than the boundary"},
      {"multipart boundary with more after it",
       {kMultipartHeader + "\r\n" + parts.substr(0, 35) + "--FrameX\r\n" + parts.substr(44)}, 5,
       "abc", "boundary line with more than the boundary"},
      {"multipart boundaries with blanks before their line ends",
       {kMultipartHeader + "\r\n--Frame \t\r\nContent-Length: 3\r\n\r\nabc\r\n--Frame-- \t\r\n"},
       4, "abc", ""},
      {"multipart close at the end of the answer's length",
       {kMultipartHeader + "Content-Length: " + std::to_string(unclosed.size()) + "\r\n\r\n" +
        unclosed},
       4, "abcdef", ""},
      {"multipart close at the end of the connection",
       {kMultipartHeader + "\r\n" + unclosed + " "}, 4, "abcdef", "", true},
      {"multipart ended by the connection between parts",
       {kMultipartHeader + "\r\n" + parts.substr(0, 35)}, 5, "abc",
       "connection ended before the response was complete", true},
      {"multipart part header with a zero byte",
       {kMultipartHeader + "\r\n--Frame\r\nContent-Type: text/css" + std::string(1, '\0') +
        "\r\n" + parts.substr(9)},
       5, "", "part header: a zero byte in the header"},
      {"multipart part header with a CR that ends no line",
       {kMultipartHeader + "\r\n--Frame\r\nContent-Length: 3\r\n\rabc\r\n\r\n"}, 5, "",
       "part header: a CR that ends no line in the header"},
      {"multipart part types that differ",
       {kMultipartHeader + "\r\n--Frame\r\nContent-Type: text/css\r\nContent-Type: text/plain\r\n" +
        parts.substr(9)},
       5, "", "part Content-Type values differ"},
      {"multipart part header read with a chunk that then fails",
       {kMultipartHeader + "Transfer-Encoding: chunked\r\n\r\n" + Chunk(parts.substr(0, 30)) +
        "3\r\nabc}}"},
       5, "abc", "--Frame\r\nContent-Length: 3"},
      {"multipart ended by its length inside a part",
       {kMultipartHeader + "Content-Length: 32\r\n\r\n" + parts.substr(0, 32)}, 5, "ab",
       "the answer ended inside a multipart part"},
      {"multipart with a quoted boundary and another parameter",
       {kHeader200 + "Content-Type: multipart/x-mixed-replace; boundary=\"Frame\"; x=1\r\n\r\n" +
        parts},
       4, "abcdef", ""},
      {"multipart part whose length is not a number",
       {kMultipartHeader + "\r\n--Frame\r\nContent-Length: 2 1\r\n\r\nabc"}, 5, "",
       "part Content-Length is not a decimal number"},
      {"multipart part without a length",
       {kMultipartHeader + "\r\n--Frame\r\nContent-Type: text/plain\r\n\r\nabc"}, 5, "",
       "part header without Content-Length"},
      {"early close", {kHeader200 + "Content-Length: 10\r\n\r\nabc"}, 5, "abc",
       "connection ended before the response was complete", true},
      {"no length information", {kHeader200 + "\r\nbody"}, 5, "",
       "response without Content-Length, chunked coding or multipart type"},
      {"header without end", {"HTTP/1.1 200 OK\r\n" + tooLong}, 5, "",
       "response header larger than 8192 bytes"},
      {"status line without a status", {"garbage\r\nContent-Length: 0\r\n\r\n"}, 5, "",
       "status line that is not HTTP/1.x and a three-digit status"},
      {"status code of four digits", {"HTTP/1.1 2000 OK\r\nContent-Length: 0\r\n\r\n"}, 5, "",
       "status line that is not HTTP/1.x and a three-digit status"},
  };
}

/// The case's answer as one piece: what the peer sends, whatever the reads.
FakeAnswer whole(const AnswerCase& c) {
  // Joins the pieces, so a case differs from its trickled copy only in how the bytes are cut.
  std::string bytes;
  for (const std::string& piece : c.pieces) bytes += piece;
  return FakeAnswer{{bytes}, c.closeAfter};
}

}  // namespace

// Each case is sent in its own pieces, with a new server for each.
TEST(HTTPClientTest, ReadsEachFramingAndEndsEveryBadAnswer) {
  for (const AnswerCase& c : framing_cases()) {
    SCOPED_TRACE(c.name);
    FakeHttpServer server({FakeAnswer{c.pieces, c.closeAfter}});
    const Fetched fetched = fetch(server.Url("/doc"));
    EXPECT_EQ(fetched.results.back(), c.lastResult);
    EXPECT_EQ(fetched.body, c.body);
    EXPECT_NE(fetched.log.find(c.logLine), std::string::npos) << fetched.log;
  }
}

// Guards: bytes past a length were dropped in one read and refused in a
// later one, and a header end that trickled in past the limit was refused
// only when it came apart.
TEST(HTTPClientTest, AnAnswerEndsAlikeInOnePieceAndInSmallOnes) {
  // The server plays the two answers in order. The first fetch gets the case in one write, and the
  // second gets it trickled. Both must end with the same code, body and log.
  for (const AnswerCase& c : framing_cases()) {
    SCOPED_TRACE(c.name);
    const FakeAnswer answer = whole(c);
    // Large answers in pieces of a prime size, so their splits fall everywhere.
    const size_t pieceBytes = answer.pieces[0].size() > 1024 ? 61 : 1;
    FakeHttpServer server({answer, Trickled(answer, pieceBytes)});
    const Fetched inOne = fetch(server.Url("/doc"));
    const Fetched inPieces = fetch(server.Url("/doc"));
    EXPECT_EQ(inPieces.results.back(), inOne.results.back());
    EXPECT_EQ(inPieces.body, inOne.body);
    EXPECT_EQ(inPieces.log, inOne.log);
  }
}

// A 200 with neither length nor chunked coding fails with 5, and the next Fetch must return 5 at
// once.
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

// Each chunk is "1\r\nx\r\n", 6 bytes, so 1200 bytes of chunks go out in one write.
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
  // 16 MiB exactly, the largest body read; "Content-Length over the document limit" refuses
  // 16777217.
  const std::string body(16u * 1024u * 1024u, 'b');
  FakeHttpServer server({Answer({kHeader200 + "Content-Length: 16777216\r\n\r\n" + body})});
  // A large growth step: with a small one every append copies the whole buffer.
  const Fetched fetched = fetch(server.Url("/"), 1u << 20);
  EXPECT_EQ(fetched.results.back(), 4);
  EXPECT_EQ(fetched.body.size(), body.size());
}

// Location is followed and Content-Location is ignored. Each redirect prints one "redircounter"
// line, a 2 appears among the codes, and the second request asks for /x.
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
    // The 2 shows the step where the redirect was taken and the buffer was cleared.
    EXPECT_NE(std::find(fetched.results.begin(), fetched.results.end(), 2), fetched.results.end());
    EXPECT_EQ(fetched.body, "new");
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[1], "GET /x" + kFixedRequestLines);
  }
}

// Guards: a relative location, as many servers send for a folder, ended the fetch.
TEST(HTTPClientTest, FollowsARelativeLocationFromTheAddressAsked) {
  // A relative location is resolved against the asked path. A bare name replaces the last segment
  // and drops the query, and dot segments are removed. ".." never climbs above "/", "//host" keeps
  // the path, and "?new=2" keeps the path with a new query.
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
    // The counter line is discarded; only the request matters here.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(fetched.results.back(), 4);
    EXPECT_EQ(fetched.body, "new");
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[1], c.request + kFixedRequestLines);
  }
}

// Each answer redirects again. The counter reaches 4 and then YRException ends the fetch instead
// of a result code, so fetch never returns. Four connections mean each redirect opened its own.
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

// Some redirects end in an exception, and others in result 5 with a log line and no second
// connection.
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
    // A refused connection raises YRException instead of returning 5.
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
  // Each refused location ends with 5 and names its reason. One connection shows no second request
  // was made.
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
  // 2000 parts, each with a 400-byte padded header, log far more than 64 KiB.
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
  EXPECT_EQ(fetched.body, std::string(2000, 'x'));
  // The first 64 KiB are kept whole, and the marker starts right after them with "\n[".
  EXPECT_EQ(fetched.log.rfind("\n["), 64u * 1024);
  // The marker text is 42 bytes, so it must be the last thing in the log.
  EXPECT_EQ(fetched.log.find(" more bytes of the exchange log left out]\n"),
            fetched.log.size() - 42);
  EXPECT_EQ(fetched.log.substr(0, 20), "\nGET /doc HTTP/1.1\r\n");
}
