// A hundred and fifty connections ask for the frame of one upload of the
// largest size and read nothing for a while, as frames of pages left open
// do: the server holds the document once, answers another page's check
// meanwhile, and every connection gets the document whole once it reads.
// Heavy: 2.4 GB move through loopback.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "checker/support/checker_visit.h"
#include "checker/yrcheckerlimits.h"
#include "foundation/yrmemoryreuse.h"
#include "framework/support/resident_memory.h"
#include "framework/support/test_server.h"
#include "framework/support/text_search.h"
#include "net/yrhttplimits.h"

namespace {

using namespace std::chrono_literals;

constexpr int kConnections = 150;
// The server's own memory, the page's kept result and the test's own copies.
constexpr int64_t kBeyondTheBound = 200 * 1000 * 1000;

// A style sheet of the largest size that costs little to check: one comment
// over many lines.
std::string largest_cheap_document() {
  std::string document = "/*\n";
  const std::string line(99, 'c');
  while (document.size() + 100 + 3 <= yrchecker::kMaxDocumentBytes) document += line + "\n";
  return document + "*/\n";
}

/// One connection's answer as it comes: the header, then the body compared
/// with what it must be as it arrives.
struct FrameReader {
  int fd = -1;
  std::string header;
  size_t bodyLength = std::string::npos;
  size_t bodyRead = 0;
  bool same = true;
  bool ended = false;

  bool Whole() const { return bodyLength != std::string::npos && bodyRead == bodyLength; }

  void Read(const std::string& expected) {
    char buffer[65536];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
      ended = true;
      return;
    }
    size_t at = 0;
    if (bodyLength == std::string::npos) {
      header.append(buffer, static_cast<size_t>(n));
      const size_t end = header.find("\r\n\r\n");
      if (end == std::string::npos) return;
      const size_t field = header.find("Content-Length: ");
      bodyLength = field < end ? std::stoul(header.substr(field + 16)) : 0;
      at = static_cast<size_t>(n) - (header.size() - end - 4);
      header.resize(end + 4);
    }
    const size_t piece = static_cast<size_t>(n) - at;
    same = same && bodyRead + piece <= expected.size() &&
           expected.compare(bodyRead, piece, buffer + at, piece) == 0;
    bodyRead += piece;
  }
};

// Guards: each connection held a copy of the document until its reader took
// it: these 150 held 2.5 GB, and a few hundred exhausted the machine.
TEST(FramesInFlight, OneLargeUploadFramedByManyIdleReadersIsHeldOnce) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__GLIBC__)
  GTEST_SKIP() << "measures the memory that the C library hands back";
#endif
  keep_freed_memory_for_reuse();  // as the checker program does
  TestServer server(lasting_checker_pages());
  const std::string document = largest_cheap_document();
  CheckerVisit owner(server.Port());
  const RawResponse checked = owner.Upload("large.css", document);
  ASSERT_TRUE(holds(checked.body, "frimolinenbr"));

  const std::string request =
      "GET /" + frame_source(checked.body) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  std::vector<FrameReader> readers(kConnections);
  for (FrameReader& reader : readers) {
    reader.fd = connect_loopback(server.Port(), 16384);
    ASSERT_EQ(send(reader.fd, request.data(), request.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(request.size()));
  }
  // Each answer has begun: the server holds what it has not yet sent.
  for (FrameReader& reader : readers) {
    pollfd begun{reader.fd, POLLIN, 0};
    ASSERT_EQ(poll(&begun, 1, 120000), 1);
  }
  const int64_t held = resident_bytes();
  EXPECT_LE(held, int64_t{yrhttp::kMaxAnswerBytesInFlight} + kBeyondTheBound)
      << held / 1000000 << " MB held";

  CheckerVisit other(server.Port());
  EXPECT_TRUE(holds(result_line(other.Upload("small.html", "<html><p>x</p></html>").body),
                    "(small.html)"));

  const auto deadline = std::chrono::steady_clock::now() + 15min;
  std::vector<pollfd> waiting;
  while (std::chrono::steady_clock::now() < deadline) {
    waiting.clear();
    for (const FrameReader& reader : readers) {
      if (!reader.Whole() && !reader.ended) waiting.push_back({reader.fd, POLLIN, 0});
    }
    if (waiting.empty()) break;
    if (poll(waiting.data(), waiting.size(), 1000) <= 0) continue;
    for (const pollfd& ready : waiting) {
      if (ready.revents == 0) continue;
      auto reader = std::find_if(readers.begin(), readers.end(),
                                 [&](const FrameReader& each) { return each.fd == ready.fd; });
      reader->Read(document);
    }
  }
  for (const FrameReader& reader : readers) {
    EXPECT_EQ(reader.header.compare(0, 15, "HTTP/1.1 200 OK"), 0) << reader.header;
    EXPECT_TRUE(reader.Whole()) << reader.bodyRead << " of " << document.size() << " bytes";
    EXPECT_EQ(reader.bodyLength, document.size());
    EXPECT_TRUE(reader.same);
    close(reader.fd);
  }
}

}  // namespace
