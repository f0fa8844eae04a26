// Requests whose body's end the server cannot tell safely, against the real
// server: each is refused with its own status and the connection closed, so
// no body is ever read as a request of its own. Fields named like the
// entries the server derives from the request line change nothing.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "framework/support/raw_http.h"
#include "framework/support/test_server.h"

namespace {

const std::string kSmuggled = "GET /smuggled HTTP/1.1\r\nHost: x\r\n\r\n";
const std::string kLength = std::to_string(kSmuggled.size());
const std::string kChunked = "23\r\n" + kSmuggled + "\r\n0\r\n\r\n";

/// Sends the bytes and gives all that comes back until the server closes
/// (or the limit passes, which only guards against a hang).
std::string exchange_until_close(uint16_t port, const std::string& bytes) {
  const int fd = connect_loopback(port);
  std::string received;
  if (send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size())) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    char buffer[65536];
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd ready{fd, POLLIN, 0};
      if (poll(&ready, 1, 1000) <= 0) continue;
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      received.append(buffer, static_cast<size_t>(n));
    }
  }
  close(fd);
  return received;
}

size_t count_of(const std::string& text, const std::string& piece) {
  size_t count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

std::string filler_lines(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += "X-Filler-" + std::to_string(i) + ": v\r\n";
  return lines;
}

// Guards: a chunked body, a second Content-Length, or one the server did not
// read (a blank or other control character before the colon, folded, past the
// 100th line, behind a line without a colon or a bare CR in the request line)
// left the body to be answered as a request of its own.
TEST(ServerFraming, BodiesOfUnclearLengthAreRefusedNeverAnsweredAsRequests) {
  const std::string start = "POST /kolvey HTTP/1.1\r\nHost: x\r\n";
  const std::string badRequest = "HTTP/1.1 400 Bad Request\r\n";
  const std::string notImplemented = "HTTP/1.1 501 Not Implemented\r\n";
  const struct {
    std::string name;
    std::string bytes;
    std::string statusLine;
  } cases[] = {
      {"chunked body holding a request", start + "Transfer-Encoding: chunked\r\n\r\n" + kChunked,
       notImplemented},
      {"chunked beside a length",
       start + "Content-Length: 0\r\nTransfer-Encoding: chunked\r\n\r\n" + kChunked, notImplemented},
      {"GET with a transfer coding",
       "GET /kolvey HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" + kChunked,
       notImplemented},
      {"two lengths, the last 0",
       start + "Content-Length: " + kLength + "\r\nContent-Length: 0\r\n\r\n" + kSmuggled, badRequest},
      {"two lengths, the first 0",
       start + "Content-Length: 0\r\nContent-Length: " + kLength + "\r\n\r\n" + kSmuggled, badRequest},
      {"blank before the colon", start + "Content-Length : " + kLength + "\r\n\r\n" + kSmuggled,
       badRequest},
      {"tab before the colon", start + "Content-Length\t: " + kLength + "\r\n\r\n" + kSmuggled,
       badRequest},
      {"vertical tab before the colon",
       start + "Content-Length\v: " + kLength + "\r\n\r\n" + kSmuggled, badRequest},
      {"form feed before the colon",
       start + "Content-Length\f: " + kLength + "\r\n\r\n" + kSmuggled, badRequest},
      {"delete character before the colon",
       start + "Content-Length\x7f: " + kLength + "\r\n\r\n" + kSmuggled, badRequest},
      {"quotation marks around the name",
       start + "\"Content-Length\": " + kLength + "\r\n\r\n" + kSmuggled, badRequest},
      {"field line without a colon", start + "Transfer-Encoding chunked\r\n\r\n" + kSmuggled,
       badRequest},
      {"bare CR inside the request line",
       "POST /kolvey HTTP/1.1\rContent-Length: " + kLength + "\r\nHost: x\r\n\r\n" + kSmuggled,
       badRequest},
      {"zero byte inside the request line",
       "POST /kolvey HTTP/1.1" + std::string(1, '\0') + "Content-Length: " + kLength +
           "\r\nHost: x\r\n\r\n" + kSmuggled,
       badRequest},
      {"length folded onto its own line",
       start + "Content-Length:\r\n " + kLength + "\r\n\r\n" + kSmuggled, badRequest},
      {"length folded into the line before",
       start + "X-Note: a\r\n Content-Length: " + kLength + "\r\n\r\n" + kSmuggled, badRequest},
      {"length after the 100th line",
       start + filler_lines(99) + "Content-Length: " + kLength + "\r\n\r\n" + kSmuggled, badRequest},
      {"length behind a lone line feed",
       start + "X-Note: a\nContent-Length: " + kLength + "\r\n\r\n" + kSmuggled, badRequest},
  };
  TestServer server;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string answer = exchange_until_close(server.Port(), c.bytes);
    EXPECT_EQ(answer.substr(0, c.statusLine.size()), c.statusLine) << answer;
    EXPECT_EQ(count_of(answer, "HTTP/1.1 "), 1u) << answer;
    EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos);
    EXPECT_NE(answer.find("<h1>Error " + c.statusLine.substr(9, 3) + " - "), std::string::npos);
  }
}

// The same length given twice is one length: the body is read as a body.
TEST(ServerFraming, RepeatedEqualLengthsFrameOneBody) {
  TestServer server;
  server.AddFile("next.txt", "N");
  RawHttpConnection connection(server.Port());
  connection.Send("POST /kolvey HTTP/1.1\r\nHost: x\r\nContent-Length: " + kLength +
                  "\r\nContent-Length: " + kLength + "\r\n\r\n" + kSmuggled);
  EXPECT_EQ(connection.Receive().statusLine, "HTTP/1.1 404 not found");
  EXPECT_EQ(connection.Get("/next.txt").body, "N");
}

// Guards: request fields and the entries the server derives shared one map,
// so a "#first_line" field replaced the request line (answered with the
// script) and "#allformdataget" a program's query.
TEST(ServerFraming, FieldsNamedLikeDerivedEntriesChangeNothing) {
  TestServer server;
  server.AddProgram("env.sh",
                    "#!/bin/sh\nprintf 'Content-Type: text/plain\\r\\n\\r\\nq=%s\\n' \"$QUERY_STRING\"\n"
                    "env | grep '^HTTP_' | sort\n");
  const std::string request = "GET /cgi-bin/env.sh HTTP/1.1\r\nHost: x\r\n";
  RawHttpConnection connection(server.Port());
  connection.Send(request + "\r\n");
  const RawResponse plain = connection.Receive();
  ASSERT_EQ(plain.status, 200);
  for (const char* field : {"#first_line: GET /frimodhtml.js HTTP/1.1", "#AllFormDataGet: forged=1"}) {
    SCOPED_TRACE(field);
    connection.Send(request + field + "\r\n\r\n");
    const RawResponse forged = connection.Receive();
    EXPECT_EQ(forged.statusLine, plain.statusLine);
    EXPECT_EQ(forged.body, plain.body);
  }
}

}  // namespace
