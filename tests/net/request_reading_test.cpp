// Request framing and parsing of the connection worker, fed over a
// socketpair in pieces as a browser's bytes arrive.

#include <gtest/gtest.h>

#include <thread>

#include "foundation/yrtime.h"
#include "net/support/worker_driver.h"

namespace {

using State = YRStandardWorkerObjectHTTP::State;

// One receive and one read, as the manage job does them.
bool ReceiveAndRead(WorkerDriver& driver, std::unique_ptr<YRWorkerResult>* result = nullptr) {
  // Receive returns 0 while nothing new came in, so the loop spins until the peer's bytes are in
  // the input; ReadRequest then reports through complete whether a whole request is there, and its
  // result is kept only when the caller asks.
  while (driver.worker->Receive() == 0) {
  }
  bool complete = false;
  auto read = driver.worker->ReadRequest(complete, nullptr);
  if (result != nullptr) *result = std::move(read);
  return complete;
}

// Gives the stored value, or the text <absent> when the request has no such field, so table rows
// can expect absence as a string.
std::string Field(YRHTMLinHeader& request, const std::string& name) {
  std::string value;
  return request.GetHeaderField(name, value) ? value : "<absent>";
}

TEST(RequestReading, HeaderEndSplitAcrossReads) {
  WorkerDriver driver(nullptr);
  driver.peer.Send("GET /a HTTP/1.1\r\nHost: x\r\n");
  EXPECT_FALSE(ReceiveAndRead(driver));
  EXPECT_EQ(driver.worker->CurrentState(), State::ReadingHeader);
  driver.peer.Send("\r\n");
  EXPECT_TRUE(ReceiveAndRead(driver));
  EXPECT_EQ(driver.worker->Request().path, "/a");
  // Field values keep the carriage return of their CRLF line end, which is why host reads x
  // followed by \r.
  EXPECT_EQ(driver.worker->Request().host, "x\r");
}

TEST(RequestReading, BodyArrivingAsTwoAndThreeBytes) {
  WorkerDriver driver(nullptr);
  // Content-Length 5 with only two body bytes leaves the worker in ReadingBody until the other
  // three arrive.
  driver.peer.Send("POST /f HTTP/1.1\r\nContent-Length: 5\r\n\r\nab");
  EXPECT_FALSE(ReceiveAndRead(driver));
  EXPECT_EQ(driver.worker->CurrentState(), State::ReadingBody);
  driver.peer.Send("cde");
  EXPECT_TRUE(ReceiveAndRead(driver));
  const YRByteBuffer& body = *driver.worker->Request().body;
  // The body buffer holds one zero byte after the five received ones, so its length is 6 while
  // contentLength stays 5.
  ASSERT_EQ(body.Length(), 6u);
  EXPECT_EQ(std::string(body.Data(), 6), std::string("abcde\0", 6));
  EXPECT_EQ(Field(driver.worker->Request(), "Content-Length"), "5\r");
  EXPECT_EQ(driver.worker->Request().contentLength, 5);
}

TEST(RequestReading, TargetsSplitIntoPathQueryAndFragment) {
  struct Case {
    std::string target, directory, fileName, path, query, anchor, hasAnchor;
  };
  // In /d/?q=a?b#x#y the query starts at the first ? and runs to the last #, so it keeps the
  // second ? and the first #, and the anchor is y. A target without a leading slash gets one in
  // path. Query and anchor are absent when their separator is.
  const Case cases[] = {
      {"/a/b.html?x=1#top", "/a", "b.html", "/a/b.html", "x=1", "top", "1"},
      {"index.html", "", "index.html", "/index.html", "<absent>", "<absent>", "0"},
      {"/", "", "", "/", "<absent>", "<absent>", "0"},
      {"/d/?q=a?b#x#y", "/d", "", "/d/", "q=a?b#x", "y", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    WorkerDriver driver(nullptr);
    driver.peer.Send("GET " + c.target + " HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(ReceiveAndRead(driver));
    YRHTMLinHeader& request = driver.worker->Request();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.requestTarget, c.target);
    EXPECT_EQ(request.protocol, "HTTP/1.1");
    EXPECT_EQ(request.directory, c.directory);
    EXPECT_EQ(request.fileName, c.fileName);
    EXPECT_EQ(request.path, c.path);
    EXPECT_EQ(request.GetPath(), c.path);
    // The query, the anchor and the anchor flag are stored as header fields under names that start
    // with #.
    EXPECT_EQ(Field(request, "#allformdataget"), c.query);
    EXPECT_EQ(Field(request, "#docanchor"), c.anchor);
    EXPECT_EQ(Field(request, "#hasanchor"), c.hasAnchor);
  }
}

TEST(RequestReading, FrimoidParameterGivesAResult) {
  struct Case {
    std::string request;
    bool result;
    std::string frimoid;
  };
  // A result comes back whenever a frimoid parameter is in the query or an urlencoded body, even
  // with an empty value, and none when it is missing.
  const Case cases[] = {
      {"GET /x HTTP/1.1\r\n\r\n", false, ""},
      {"POST /x HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
       "Content-Length: 8\r\n\r\nfrimoid=",
       true, ""},
      {"GET /x?a=1&frimoid=abc HTTP/1.1\r\n\r\n", true, "abc"},
      {"POST /x HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
       "Content-Length: 11\r\n\r\nfrimoid=def",
       true, "def"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    WorkerDriver driver(nullptr);
    driver.peer.Send(c.request);
    std::unique_ptr<YRWorkerResult> result;
    ASSERT_TRUE(ReceiveAndRead(driver, &result));
    ASSERT_EQ(result != nullptr, c.result);
    if (result) {
      EXPECT_EQ(result->frimoid, c.frimoid);
    }
  }
}

TEST(RequestReading, KeepAliveSetsTheDeadlineWithinBounds) {
  struct Case {
    std::string field;
    int32_t seconds;
  };
  // No Keep-Alive gives 86400 s. A bare number or the timeout= value is used as it stands. Both 0
  // and unparseable text give 1. A number too large to parse gives the upper bound of 86400.
  const Case cases[] = {
      {"", 86400},
      {"Keep-Alive: 300\r\n", 300},
      {"Keep-Alive: timeout=5\r\n", 5},
      {"Keep-Alive: timeout=7, max=100\r\n", 7},
      {"Keep-Alive: 0\r\n", 1},
      {"Keep-Alive: 99999999999999999999\r\n", 86400},
      {"Keep-Alive: soon\r\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    WorkerDriver driver(nullptr);
    driver.peer.Send("GET /k HTTP/1.1\r\n" + c.field + "\r\n");
    ASSERT_TRUE(ReceiveAndRead(driver));
    // before is read just ahead of DispatchTo setting the connection deadline, so the deadline
    // must fall between before plus the expected seconds and 2 s above that.
    const int64_t before = now_seconds();
    driver.worker->DispatchTo(nullptr, false);
    const int64_t deadline = driver.connection->deadline;
    EXPECT_GE(deadline, before + c.seconds);
    EXPECT_LE(deadline, before + c.seconds + 2);
  }
}

std::string repeated(const std::string& piece, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// Builds an urlencoded POST whose Content-Length equals the body's size.
std::string form_post(const std::string& body) {
  return "POST /f HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Each refused request gets the server's error page with its status, and
// its connection closes once the answer is out.
TEST(RequestReading, BadRequestsAreAnsweredAndClosed) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string statusLine;
  };
  // 8001 bytes without a header end pass the 8000-byte header size read elsewhere, and 10,001
  // fields exceed the field limit although 40004 bare separators come first.
  const Case cases[] = {
      {"unknown method", "PUT /x HTTP/1.1\r\n\r\n", "HTTP/1.1 501 Not Implemented\r\n"},
      {"target without protocol", "GET /x\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
      {"no request line", "\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
      {"8001 bytes without header end", "GET /" + std::string(8001, 'a'),
       "HTTP/1.1 431 Request Header Fields Too Large\r\n"},
      {"body over the limit", "POST /x HTTP/1.1\r\nContent-Length: 2147483647\r\n\r\n",
       "HTTP/1.1 413 Content Too Large\r\n"},
      {"content length beyond 64 bits",
       "POST /x HTTP/1.1\r\nContent-Length: 999999999999999999999999\r\n\r\n",
       "HTTP/1.1 413 Content Too Large\r\n"},
      {"negative content length", "POST /x HTTP/1.1\r\nContent-Length: -5\r\n\r\nGET /",
       "HTTP/1.1 400 Bad Request\r\n"},
      {"content length of letters", "POST /x HTTP/1.1\r\nContent-Length: abc\r\n\r\n",
       "HTTP/1.1 400 Bad Request\r\n"},
      {"content length with a tail", "POST /x HTTP/1.1\r\nContent-Length: 5x\r\n\r\nabcde",
       "HTTP/1.1 400 Bad Request\r\n"},
      {"empty content length", "POST /x HTTP/1.1\r\nContent-Length:\r\n\r\n",
       "HTTP/1.1 400 Bad Request\r\n"},
      {"more than 10,000 form fields", form_post(std::string(40004, '&') + repeated("a=1&", 10001)),
       "HTTP/1.1 413 Content Too Large\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkerDriver driver(nullptr);
    driver.peer.Send(c.bytes);
    // Serve(1) runs one request through to its end; a null worker afterwards means the connection
    // was finished.
    driver.Serve(1);
    EXPECT_EQ(driver.worker, nullptr) << "the worker must be finished";
    const std::string answer = driver.peer.Read();
    EXPECT_EQ(answer.substr(0, c.statusLine.size()), c.statusLine);
    // Characters 9 to 11 of the status line are the code, for example 501 from HTTP/1.1 501 Not
    // Implemented, and the error page heading must repeat it.
    EXPECT_NE(answer.find("<h1>Error " + c.statusLine.substr(9, 3) + " - "), std::string::npos);
    EXPECT_TRUE(driver.peer.SeesClose());
  }
}

// Guards: a tab or a delete character in the request line was read as part
// of the target, where a peer may read it otherwise. What is plain stays
// read: bytes of UTF-8, lone line feeds as line ends, a field name of every
// character a token allows.
TEST(RequestReading, RequestLinesWithControlCharactersAreRefusedPlainOnesRead) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string statusLine;
    bool closes;
  };
  // The driver has no context, so any request that is read is answered 404 not found with the
  // worker kept, which tells it apart from a 400 refusal that closes.
  const std::string notFound = "HTTP/1.1 404 not found\r\n";
  const Case cases[] = {
      {"tab in the target", "GET /a\tb HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n",
       true},
      {"delete character in the target", "GET /a\x7f HTTP/1.1\r\nHost: x\r\n\r\n",
       "HTTP/1.1 400 Bad Request\r\n", true},
      {"target in UTF-8", "GET /caf\xC3\xA9.html HTTP/1.1\r\nHost: x\r\n\r\n", notFound, false},
      {"lone line feeds", "GET /x HTTP/1.1\nHost: x\nAccept: */*\r\n\r\n", notFound, false},
      {"every token character in a name",
       "GET /x HTTP/1.1\r\n!$%&'*+-.^_`|~09azAZ#: v\tw \xC3\xA9\r\n\r\n", notFound, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkerDriver driver(nullptr);
    driver.peer.Send(c.bytes);
    driver.Serve(1);
    const std::string answer = driver.peer.Read();
    EXPECT_EQ(answer.substr(0, c.statusLine.size()), c.statusLine);
    EXPECT_EQ(driver.worker == nullptr, c.closes);
  }
}

// Guards: a field named like an entry the server derives (the request line's
// parts, query, anchor, form-data trace) set or replaced that entry.
TEST(RequestReading, FieldsCannotSetDerivedEntries) {
  const std::string plain =
      "GET /a?x=1 HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n";
  const std::string forged =
      "#first_line: GET /b HTTP/1.1\r\n#First_Line_1: /b\r\n#allformdataget: y=2\r\n"
      "#docanchor: top\r\n#hasanchor: 1\r\n#formulardata: 2\r\n#formulardata0rhv: 2\r\n"
      "#formulardata1lhv: y\r\n";
  // The plain request alone is the reference: adding the forged # fields must leave header fields
  // and parameters exactly equal, so each such field is dropped, neither stored nor merged.
  WorkerDriver plainDriver(nullptr);
  plainDriver.peer.Send(plain + "\r\n");
  ASSERT_TRUE(ReceiveAndRead(plainDriver));
  WorkerDriver forgedDriver(nullptr);
  forgedDriver.peer.Send(plain + forged + "\r\n");
  ASSERT_TRUE(ReceiveAndRead(forgedDriver));
  const YRHTMLinHeader& request = forgedDriver.worker->Request();
  EXPECT_EQ(request.headerFields, plainDriver.worker->Request().headerFields);
  EXPECT_EQ(request.path, "/a");
  EXPECT_EQ(request.parameters, plainDriver.worker->Request().parameters);
}

TEST(RequestReading, FormOfTenThousandFieldsAmidSeparatorsIsRead) {
  WorkerDriver driver(nullptr);
  // 4 MiB of bare & before 10,000 fields shows that empty pieces do not count toward the field
  // limit. The sender runs on its own thread because a single blocking send of that size would
  // stall the test.
  const std::string body = std::string(4 << 20, '&') + repeated("a=1&", 10000);
  std::thread browser([&driver, &body] { driver.peer.Send(form_post(body)); });
  driver.Serve(1, 120000);
  browser.join();
  ASSERT_NE(driver.worker, nullptr);
  EXPECT_EQ(driver.worker->Request().headerFields["#formulardata"], "10000");
  EXPECT_EQ(driver.peer.Read().substr(0, 22), "HTTP/1.1 404 not found");
}

// Guards: while an answer was pending, all that the peer sent was read and
// kept (42 MB of junk in 30 s grew the server by 72 MB).
TEST(RequestReading, WhileAnAnswerIsPendingOnlyTheNextRequestIsReadAhead) {
  const std::string junk(1 << 20, 'x');
  struct Case {
    std::string name;
    std::string following;
    uint32_t mostHeld;
  };
  // With only junk following, at most 64 KiB plus 4096 bytes may be held. Once a complete next
  // request is in, at most 4096 may be held.
  const Case cases[] = {
      {"junk", junk, 64 * 1024 + 4096},
      {"a next request, then junk", "GET /b HTTP/1.1\r\n\r\n" + junk, 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkerDriver driver(nullptr);
    std::thread browser([&] {
      try {
        driver.peer.Send("GET /a HTTP/1.1\r\n\r\n" + c.following);
      } catch (const std::exception&) {
        // The test closes before it has all been read.
      }
    });
    ASSERT_TRUE(ReceiveAndRead(driver));
    driver.worker->DispatchTo(nullptr, false);  // answered, not yet sent
    // Receive is called until it reports 0, meaning the worker takes no more input, and only then
    // is the held length checked.
    while (driver.worker->Receive() != 0) {
    }
    EXPECT_LE(driver.connection->input.Length(), c.mostHeld);
    driver.worker->Send();  // once the answer is out, reading goes on
    EXPECT_EQ(driver.worker->Receive(), 1);
    // The worker is reset before the join because the browser's send blocks until the connection
    // closes and makes it fail.
    driver.worker.reset();
    browser.join();
  }
}

TEST(RequestReading, HeaderOfExactly8000BytesWithItsEndIsRead) {
  WorkerDriver driver(nullptr);
  const std::string start = "GET /x HTTP/1.1\r\nX: ";
  // The header is exactly 8000 bytes with its blank line: the 20-byte start, 7976 bytes of padding
  // (8000 - 20 - 4), then \r\n\r\n.
  driver.peer.Send(start + std::string(8000 - start.size() - 4, 'v') + "\r\n\r\n");
  driver.Serve(1);
  ASSERT_NE(driver.worker, nullptr);
  EXPECT_EQ(driver.peer.Read().substr(0, 22), "HTTP/1.1 404 not found");
}

TEST(RequestReading, HeaderLinesAreLowerCasedAndKeepTheirLineEnd) {
  WorkerDriver driver(nullptr);
  driver.peer.Send(
      "GET /x HTTP/1.1\r\nUser-Agent:   probe/1\r\nReferer: http://r/\r\n\r\n");
  ASSERT_TRUE(ReceiveAndRead(driver));
  YRHTMLinHeader& request = driver.worker->Request();
  // Names are lower-cased and the spaces before the value dropped, but the value keeps its \r.
  EXPECT_EQ(request.headerFields["user-agent"], "probe/1\r");
  EXPECT_EQ(request.referer, "http://r/\r");
  EXPECT_EQ(request.hasReferer, 1);
  EXPECT_TRUE(request.malformed);  // the blank line that ends the header
  // The request line is stored without its line end under #first_line.
  EXPECT_EQ(request.headerFields["#first_line"], "GET /x HTTP/1.1");
}

}  // namespace
