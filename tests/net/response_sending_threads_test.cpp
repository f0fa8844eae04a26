// Responses as they leave the connection worker: status lines, sorted
// fields, the server's error page, redirects, files, and what the worker
// hands to the server jobs.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "foundation/yrlog.h"
#include "model/yrnotfoundpage.h"
#include "net/support/worker_driver.h"
#include "net/yrerrorpage.h"
#include "net/yrstaticfile.h"

namespace {

namespace fs = std::filesystem;

// Builds the page expected for a 404, so comparisons follow whatever that class renders.
std::string NotFoundPage() {
  YRHTML_ErrorMsg404 page("Error 404 - not found",
                          "<h1>Error 404 - not found</h1>The requested page was not found or the "
                          "project was timed out.",
                          "/", "Startseite");
  return page.ToString();
}

// A document root of its own per test, removed afterwards.
class DocumentRoot {
 public:
  // The directory name carries the process id so runs in parallel get separate roots, and any
  // leftover of an earlier run is removed before it is created.
  DocumentRoot() : path(fs::path(YR_TEST_BINARY_DIR) / ("sendroot" + std::to_string(getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~DocumentRoot() { fs::remove_all(path); }
  // Writes the bytes in binary mode and returns the file's full path as a string.
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path / name, std::ios::binary) << bytes;
    return (path / name).string();
  }
  fs::path path;
};

class ResponseSending : public ::testing::Test {
 protected:
  // The context answers with `answer`; the date of the last answer is kept.
  std::unique_ptr<ScriptedKontext> Kontext(ScriptedKontext::Answer answer) {
    // The lambda holds its own copy of answer and records out.date after it ran, so expected
    // headers use the date the worker actually sent.
    return std::make_unique<ScriptedKontext>(&scheduler, [this, answer](auto& in, auto& out) {
      answer(in, out);
      date = out.date;
    });
  }

  YRSorvekScheduler2 scheduler;
  std::string date;
};

TEST_F(ResponseSending, PageSetWithContentGoesOutAs200WithSortedFields) {
  auto kontext = Kontext([](auto&, auto& out) { out.SetContent("hello"); });
  WorkerDriver driver(kontext.get());
  driver.peer.Send("GET /p HTTP/1.1\r\n\r\n");
  driver.Serve(1);
  // Fields come in name order and the body follows the blank line; after answering, the worker
  // remains and is idle for a next request.
  EXPECT_EQ(driver.peer.Read(),
            "HTTP/1.1 200 OK\r\nCache-Control: max-age=0, no-cache\r\nContent-Length: 5\r\n"
            "Content-Type: text/html\r\nDate: " + date + "\r\nLast-Modified: " + date +
                "\r\nMIME-Version: 1.0\r\nServer: tarnoxi/0.2.1\r\n\r\nhello");
  ASSERT_NE(driver.worker, nullptr);
  EXPECT_TRUE(driver.worker->IsIdle());
}

TEST_F(ResponseSending, ErrorStatusesGetTheErrorPageOfTheirStatus) {
  // yr_error_page gives the page the worker sends for a status, so its size is the expected
  // Content-Length.
  std::string page = yr_error_page(500);
  EXPECT_NE(page.find("<title>Error 500 - Internal Server Error</title>"), std::string::npos);
  // A context that sets nothing leaves the status at 500, which gets the error page with the full
  // field set. A 404 gets the not-found page with only Content-Length, Date and Server.
  auto unanswered = Kontext([](auto&, auto&) {});
  WorkerDriver driver(unanswered.get());
  driver.peer.Send("GET /nobody HTTP/1.1\r\n\r\n");
  driver.Serve(1);
  EXPECT_EQ(driver.peer.Read(),
            "HTTP/1.1 500 not found\r\nCache-Control: max-age=0, no-cache\r\nContent-Length: " +
                std::to_string(page.size()) + "\r\nContent-Type: text/html\r\nDate: " + date +
                "\r\nLast-Modified: " + date +
                "\r\nMIME-Version: 1.0\r\nServer: tarnoxi/0.2.1\r\n\r\n" + page);

  page = NotFoundPage();
  auto missing = Kontext([](auto&, auto& out) { out.status = 404; });
  WorkerDriver second(missing.get());
  second.peer.Send("GET /gone HTTP/1.1\r\n\r\n");
  second.Serve(1);
  EXPECT_EQ(second.peer.Read(), "HTTP/1.1 404 not found\r\nContent-Length: " +
                                    std::to_string(page.size()) + "\r\nDate: " + date +
                                    "\r\nServer: tarnoxi/0.2.1\r\n\r\n" + page);
}

TEST_F(ResponseSending, ThrowingAnswerGivesTheErrorPageAndTheConnectionServesOn) {
  auto kontext = Kontext([](auto& in, auto& out) {
    if (in.path == "/boom") throw std::runtime_error("work function failed");
    out.SetContent("fine");
  });
  WorkerDriver driver(kontext.get());
  driver.peer.Send("GET /boom HTTP/1.1\r\n\r\n");
  driver.Serve(1);
  const SplitResponse failed(driver.peer.Read(50));
  EXPECT_EQ(failed.header.substr(0, 24), "HTTP/1.1 500 not found\r\n");
  EXPECT_EQ(failed.body, yr_error_page(500));
  // The second request goes over the same connection, showing the worker kept serving after the
  // throw.
  driver.peer.Send("GET /next HTTP/1.1\r\n\r\n");
  driver.Serve(1);
  EXPECT_EQ(SplitResponse(driver.peer.Read(50)).body, "fine");
}

TEST_F(ResponseSending, RedirectSendsOnlyItsHeader) {
  std::string header;
  auto kontext = Kontext([&header](auto&, auto& out) {
    out.SetStatus("/next", 303);
    header = out.headerText;
  });
  WorkerDriver driver(kontext.get());
  driver.peer.Send("GET /r HTTP/1.1\r\n\r\n");
  driver.Serve(1);
  const std::string answer = driver.peer.Read();
  // The redirect's generated body lies inside headerText, so the bytes sent equal it exactly and
  // nothing follows.
  EXPECT_EQ(answer, header);
  EXPECT_EQ(answer.substr(0, 28), "HTTP/1.1 303 Reset Content\r\n");
  EXPECT_NE(answer.find("Location: /next\r\n"), std::string::npos);
}

TEST_F(ResponseSending, PipelinedRequestsAreAnsweredInOrderWithoutWaiting) {
  auto kontext = Kontext([](auto& in, auto& out) { out.SetContent(in.path); });
  WorkerDriver driver(kontext.get());
  // Both requests arrive in one write; Serve(2) answers both, and the first body must come before
  // the second in the stream.
  driver.peer.Send("GET /one HTTP/1.1\r\n\r\nGET /two HTTP/1.1\r\n\r\n");
  driver.Serve(2);
  const std::string answers = driver.peer.Read();
  const size_t first = answers.find("\r\n\r\n/one");
  const size_t second = answers.find("\r\n\r\n/two");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
  ASSERT_NE(driver.worker, nullptr);
}

TEST_F(ResponseSending, HandedOverContextTravelsWithItsIds) {
  YRSorvekScheduler2* sched = &scheduler;
  YRHTMLStartKontext* handed = nullptr;
  // The answer hands over a new context with SetContext, so the worker's result must carry that
  // context with its ids and drop list. The handed context gets the same ids, GetFrimoID gives A,
  // and the worker's response no longer holds it.
  auto kontext = Kontext([&](auto&, auto& out) {
    handed = new ScriptedKontext(sched, [](auto&, auto&) {});
    out.SetContext(handed);
    out.ids = {{"A", 0}, {"B", 1}};
    out.AddDropId("old");
    out.SetContent("x");
  });
  WorkerDriver driver(kontext.get());
  driver.peer.Send("GET /h HTTP/1.1\r\n\r\n");
  driver.Serve(1);
  ASSERT_EQ(driver.results.size(), 1u);
  const YRWorkerResult& result = *driver.results[0];
  EXPECT_EQ(result.context, handed);
  const std::map<std::string, int32_t> ids = {{"A", 0}, {"B", 1}};
  EXPECT_EQ(result.ids, ids);
  EXPECT_EQ(handed->Ids(), ids);
  EXPECT_EQ(handed->GetFrimoID(), "A");
  EXPECT_EQ(result.dropList, std::vector<std::string>{"old"});
  EXPECT_EQ(driver.worker->Response().Context(), nullptr);
}

TEST_F(ResponseSending, AccessLogLine) {
  std::ostringstream log;
  // Channel 4 takes one access line per answered request; it is pointed back at /dev/null before
  // asserting so a failure does not leave it on the local stream.
  yrlog.SetChannel(4, &log);
  auto kontext = Kontext([](auto&, auto& out) { out.SetContent("hello"); });
  WorkerDriver anonymous(kontext.get());
  anonymous.peer.Send("GET /a HTTP/1.1\r\n\r\n");
  anonymous.Serve(1);
  WorkerDriver known(kontext.get(), {{"host", "127.0.0.1"}, {"protocol", "http"}});
  known.peer.Send("GET /b HTTP/1.1\r\nReferer: http://r/\r\nUser-Agent: probe\r\n\r\n");
  known.Serve(1);
  static std::ofstream discard("/dev/null");
  yrlog.SetChannel(4, &discard);
  // The date between the brackets has the form 2024-03-05 14:07:09.
  std::string lines = log.str();
  // From each bracket, offset 5 must be - and offset 14 must be :, then the 19 date characters are
  // replaced by DATE so the lines compare exactly.
  for (size_t open = lines.find('['); open != std::string::npos; open = lines.find('[', open + 1)) {
    EXPECT_EQ(lines[open + 5], '-');
    EXPECT_EQ(lines[open + 14], ':');
    lines.replace(open + 1, 19, "DATE");
  }
  EXPECT_EQ(lines,
            "??? -  - [DATE] \"GET /a HTTP/1.1\" --> 264 5 \"-\" \"\"\n"
            "127.0.0.1 - http - [DATE] \"GET /b HTTP/1.1\" --> 264 5 \"http://r/\" \"probe\"\n");
}

class FileSending : public ResponseSending {
 protected:
  // Each answer serves the file named by the request path from the test root. The optional hook
  // then runs on the resolved request, so a test can change the file between resolving and
  // sending.
  std::unique_ptr<ScriptedKontext> FileKontext(std::function<void(YRHTMLinHeader&)> afterResolve = {}) {
    return Kontext([this, afterResolve](auto& in, auto& out) {
      yr_serve_file(in, out, root.path.string(), "");
      if (afterResolve) afterResolve(in);
    });
  }
  DocumentRoot root;
};

// Guards: a large answer in memory was copied whole into the output before
// any of it was sent.
TEST_F(FileSending, LargeBodyReachesASlowReaderCompleteInBoundedPieces) {
  std::string content(5 * 1024 * 1024, '\0');
  // The byte value depends on the position and on the 4096-byte block, so a dropped, repeated or
  // reordered piece shows as a mismatch.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 + i / 4096);
  root.Write("big.bin", content);
  // The same 5 MiB must arrive whole both from a file and as a body set in memory.
  for (const bool fromFile : {true, false}) {
    SCOPED_TRACE(fromFile ? "file" : "memory");
    auto kontext = fromFile ? FileKontext() : Kontext([&content](auto&, auto& out) {
      out.SetContentBytes(content.data(), static_cast<uint32_t>(content.size()));
    });
    WorkerDriver driver(kontext.get());
    driver.peer.Send("GET /big.bin HTTP/1.1\r\n\r\n");
    // Serve runs on its own thread while this one reads 32 KiB at a time with short pauses.
    // Reading stops once 5242880 bytes follow the blank line, or when the socket ends.
    std::thread server([&driver] { driver.Serve(1, 120000); });
    std::string received;
    char bytes[32768];
    const size_t wanted = content.size();
    while (received.find("\r\n\r\n") == std::string::npos ||
           received.size() - received.find("\r\n\r\n") - 4 < wanted) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      const ssize_t got = read(driver.peer.descriptor, bytes, sizeof(bytes));
      if (got <= 0) break;
      received.append(bytes, static_cast<size_t>(got));
    }
    server.join();
    const SplitResponse response(received);
    EXPECT_EQ(response.header.substr(0, 17), "HTTP/1.1 200 OK\r\n");
    EXPECT_NE(response.header.find("Content-Length: 5242880\r\n"), std::string::npos);
    EXPECT_TRUE(response.body == content) << "body of " << response.body.size() << " bytes differs";
    ASSERT_NE(driver.worker, nullptr);
    // The peak size of the output buffer may exceed the header by at most 20480 bytes, so a
    // 5242880-byte body must pass through in pieces of about that size.
    EXPECT_LE(driver.connection->largestOutput, 20480u + response.header.size());
  }
}

TEST_F(FileSending, FileGoneBeforeSendingGivesTheErrorPageAndCloses) {
  root.Write("vanishing.html", "soon gone");
  // The file is removed after it was resolved, so sending finds it gone: the answer becomes the
  // 404 page and the connection closes.
  auto kontext = FileKontext([](YRHTMLinHeader& in) { fs::remove(in.resolvedFile); });
  WorkerDriver driver(kontext.get());
  driver.peer.Send("GET /vanishing.html HTTP/1.1\r\n\r\n");
  driver.Serve(1);
  const SplitResponse response(driver.peer.Read());
  EXPECT_EQ(response.header.substr(0, 24), "HTTP/1.1 404 not found\r\n");
  EXPECT_EQ(response.body, NotFoundPage());
  EXPECT_EQ(driver.worker, nullptr);
  EXPECT_TRUE(driver.peer.SeesClose());
}

TEST_F(FileSending, FileShorterThanAnnouncedEndsTheConnection) {
  root.Write("shrinking.txt", std::string(50000, 's'));
  // Truncating to 30000 after the header announced 50000 leaves the body 20000 bytes short, so the
  // worker sends what there is and then closes, which is how the peer learns the body ended early.
  auto kontext = FileKontext([](YRHTMLinHeader& in) { fs::resize_file(in.resolvedFile, 30000); });
  WorkerDriver driver(kontext.get());
  driver.peer.Send("GET /shrinking.txt HTTP/1.1\r\n\r\n");
  driver.Serve(1);
  const SplitResponse response(driver.peer.Read());
  EXPECT_NE(response.header.find("Content-Length: 50000\r\n"), std::string::npos);
  EXPECT_EQ(response.body, std::string(30000, 's'));
  EXPECT_EQ(driver.worker, nullptr);
  EXPECT_TRUE(driver.peer.SeesClose());
}

}  // namespace
