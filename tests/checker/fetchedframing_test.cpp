// A fetched answer through the real server, from a loopback peer that sends
// every byte: each is checked whole as HTTP/1.1 frames it, or refused as not
// checked with its reason, however its bytes are split into packets.

#include <gtest/gtest.h>

#include <string>

#include "checker/support/checker_visit.h"
#include "checker/support/listed_text.h"
#include "checker/yrstartup.h"
#include "foundation/yrstring.h"
#include "framework/support/test_server.h"
#include "framework/support/text_search.h"
#include "net/support/fakehttpserver.h"

namespace {

// Its fault is on line 2: a read of its first line alone finds none.
const std::string kSheet = "a { color: red; }\nb { colr: x }\n";
// The sheet's first line with its line end is 18 bytes and the second is 14, 32 in all, so the
// cases below write sizes as 18 and 32 in decimal, or as 12 and e in hexadecimal chunk sizes.
const std::string kFirstLine = kSheet.substr(0, 18);
const std::string kSecondLine = kSheet.substr(18);
const std::string kAccentedSheet = "p::after { content: \"\xC3\xA9 \xC3\xBC\" }\nb { colr: x }\n";

// The status line alone: each case adds its own fields and the empty line that ends the header.
const std::string kOk = "HTTP/1.1 200 OK\r\n";
// Its header is already ended, so the chunks follow directly.
const std::string kChunked = kOk + "Transfer-Encoding: chunked\r\n\r\n";
// Its header is left open, so a case adds a length, a coding or just the empty line.
const std::string kMultipart =
    kOk + "Content-Type: multipart/x-mixed-replace; boundary=Frame\r\n";

// The exact size of the bytes given, so for kSheet this is "Content-Length: 32\r\n".
std::string length_field(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n";
}

/// A part's boundary line, its fields and its bytes, without the line end after them.
std::string part_alone(const std::string& bytes, const std::string& boundaryLine = "--Frame",
                       const std::string& fields = "Content-Type: text/css\r\n") {
  // The line end that belongs after the bytes is left out, so a case can put a close, a wrong
  // boundary or other bytes right after the part.
  return boundaryLine + "\r\n" + fields + length_field(bytes) + "\r\n" + bytes;
}

std::string part(const std::string& type, const std::string& bytes) {
  // Adds the line end that must come before the next boundary line.
  return part_alone(bytes, "--Frame", "Content-Type: " + type + "\r\n") + "\r\n";
}

// The sheet's lines as two parts, and the closing boundary.
const std::string kTwoParts =
    part("text/css", kFirstLine) + part("text/css", kSecondLine) + "--Frame--\r\n";
// Built from a count and a character, since a zero byte inside a string literal would end the text
// at that point when it is joined.
const std::string kNul(1, '\0');

/// A multipart answer whose framing is its closing boundary alone.
std::string unframed(const std::string& body) { return kMultipart + "\r\n" + body; }

// One answer as the peer sends it, and what the result line must say about it.
struct FramingCase {
  const char* name;
  std::string answer;
  /// Why it is not checked, as the result line says it; "" for an answer
  /// whose document is checked whole.
  std::string refusal;
  /// The document that a whole answer brings.
  std::string document = kSheet;
};

// How the result line words an answer whose framing was refused.
std::string unreadable(const std::string& why) {
  return "the answer could not be read (" + why + ")";
}

// Guards: each refused shape here was read in part and said "no errors
// found.", or listed bytes that the document does not hold.
const FramingCase kCases[] = {
    {"a length folded onto the next line",
     kOk + "Content-Length: 18\r\n 32\r\n\r\n" + kSheet,
     unreadable("Content-Length is not a decimal number")},
    {"a length folded with a tab", kOk + "Content-Length: 18\r\n\t14\r\n\r\n" + kSheet,
     unreadable("Content-Length is not a decimal number")},
    {"blanks before a length's colon",
     kOk + "Content-Length : 32\r\nContent-Length: 18\r\n\r\n" + kSheet,
     unreadable("field name \"Content-Length \" is not a token")},
    {"blanks before a coding's colon",
     kOk + "Transfer-Encoding : chunked\r\nContent-Length: 18\r\n\r\n" + kSheet,
     unreadable("field name \"Transfer-Encoding \" is not a token")},
    {"a lone LF before a second length",
     kOk + "Content-Length: 18\r\nX-Note: a\nContent-Length: 32\r\n\r\n" + kSheet,
     unreadable("Content-Length values differ")},
    {"a lone CR before a second length",
     kOk + "Content-Length: 18\r\nX-Note: a\rContent-Length: 32\r\n\r\n" + kSheet,
     unreadable("a CR that ends no line in the header")},
    {"lines that end with LF alone", "HTTP/1.1 200 OK\nContent-Length: 32\n\n" + kSheet, ""},
    {"a size line read as far as its hexadecimal digits go",
     kChunked + "12\r\n" + kFirstLine + "\r\n0x0e\r\n" + kSecondLine + "\r\n0\r\n\r\n",
     unreadable("chunk size line that is not a hexadecimal size")},
    {"chunk data followed by other bytes than CR LF",
     kChunked + "12\r\n" + kFirstLine + "}}0\r\n\r\n",
     unreadable("chunk data not followed by CR LF")},
    {"chunks with extensions",
     kChunked + "12;a=1\r\n" + kFirstLine + "\r\ne ; b\r\n" + kSecondLine + "\r\n0\r\n\r\n", ""},
    {"a coding that is not read", kOk + "Transfer-Encoding: gzip\r\n\r\n" + kSheet,
     unreadable("Transfer-Encoding gzip is not read")},
    {"the identity coding", kOk + "Transfer-Encoding: identity\r\n" + length_field(kSheet) +
                                "\r\n" + kSheet,
     unreadable("Transfer-Encoding identity is not read")},
    {"a part of the document",
     "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-17/32\r\nContent-Length: 18\r\n\r\n" +
         kFirstLine,
     "the server answered 206 Partial Content"},
    {"no content, with bytes after it",
     "HTTP/1.1 204 No Content\r\n" + length_field(kSheet) + "\r\n" + kSheet,
     "the server answered 204 No Content"},
    {"interim answers before the answer",
     "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a.css>; rel=preload\r\n\r\n" +
         kOk + length_field(kSheet) + "\r\n" + kSheet,
     ""},
    {"bytes after the length", kOk + length_field(kSheet) + "\r\n" + kSheet + "c { colr: y }\n",
     ""},
    {"a multipart part in UTF-8",
     kMultipart + "\r\n" + part("text/css; charset=utf-8", kAccentedSheet) + "--Frame--\r\n", "",
     kAccentedSheet},
    {"multipart parts in a chunk",
     kMultipart + "Transfer-Encoding: chunked\r\n\r\n" + Chunk(kTwoParts) + "0\r\n\r\n", ""},
    {"multipart parts cut by the answer's length",
     kMultipart + length_field(kTwoParts.substr(20)) + "\r\n" + kTwoParts,
     unreadable("the answer ended inside a multipart part")},
    {"a part longer than its length",
     kMultipart + "\r\n--Frame\r\nContent-Length: 18\r\n\r\n" + kSheet + "\r\n--Frame--\r\n",
     unreadable("part not followed by a line end")},
    {"a close without the line end before it",
     unframed(part_alone(kFirstLine) + "--Frame--\r\n" + part("text/css", kSecondLine) +
              "--Frame--\r\n"),
     unreadable("part not followed by a line end")},
    {"a close with more after it",
     unframed(part("text/css", kFirstLine) + "--Frame--X\r\n" + part("text/css", kSecondLine) +
              "--Frame--\r\n"),
     unreadable("boundary line with more than the boundary")},
    {"a boundary with more after it",
     unframed(part("text/css", kFirstLine) + part_alone(kSecondLine, "--FrameX") + "\r\n--Frame--"),
     unreadable("boundary line with more than the boundary")},
    {"a zero byte in the answer's type",
     kOk + "Content-Type: multipart/x-mixed-replace" + kNul + "; boundary=Frame\r\n" +
         length_field(kTwoParts) + "\r\n" + kTwoParts,
     unreadable("a zero byte in the header")},
    {"a zero byte in a part's type",
     unframed(part("text/css" + kNul + "; charset=utf-16le", kFirstLine) +
              part("text/css", kSecondLine) + "--Frame--\r\n"),
     unreadable("part header: a zero byte in the header")},
    {"types that differ",
     kOk + "Content-Type: text/css\r\nContent-Type: multipart/x-mixed-replace; boundary=Frame\r\n" +
         length_field(kTwoParts) + "\r\n" + kTwoParts,
     unreadable("Content-Type values differ")},
    {"part types that differ",
     unframed(part_alone(kFirstLine, "--Frame",
                         "Content-Type: text/css\r\nContent-Type: text/plain\r\n") +
              "\r\n" + part("text/css", kSecondLine) + "--Frame--\r\n"),
     unreadable("part Content-Type values differ")},
    {"a CR that ends no line at the header's end",
     kOk + "Content-Length: 42\r\n\r\r\n" + kSheet, unreadable("a CR that ends no line in the header")},
    {"a CR that ends no line at the header's end, an empty line later",
     kOk + "Content-Length: 42\r\n\r\r\n" + kSheet + "\r\n\r\n" + kSheet,
     unreadable("a CR that ends no line in the header")},
    {"boundaries with blanks before their line ends",
     unframed(part_alone(kFirstLine, "--Frame \t") + "\r\n" + part("text/css", kSecondLine) +
              "--Frame-- \t\r\n"),
     ""},
    {"a close at the end of the answer's length",
     kMultipart + length_field(kTwoParts.substr(0, kTwoParts.size() - 2)) + "\r\n" +
         kTwoParts.substr(0, kTwoParts.size() - 2),
     ""},
    {"a close at the end of the connection",
     unframed(kTwoParts.substr(0, kTwoParts.size() - 2)), ""},
    {"the same type twice",
     kOk + "Content-Type: text/css\r\nContent-Type: text/css\r\n" + length_field(kSheet) + "\r\n" +
         kSheet,
     ""},
};

class FetchedFraming : public ::testing::Test {
 protected:
  // The visit needs the server's port, and members are built in the order they are declared, so
  // server must stay declared before visit.
  FetchedFraming() : server(make_checker_context), visit(server.Port()) {}

  /// The page after the checker fetched the answer from a peer that plays it.
  std::string checked(const FakeAnswer& answer, std::string& address) {
    // The peer plays only this answer and is destroyed when this call returns.
    FakeHttpServer peer({answer});
    // The full address is handed back because the expected result line names it.
    address = peer.Url("/sheet.css");
    return visit.LoadUrl(address.substr(7)).body;
  }

  TestServer server;
  CheckerVisit visit;
};

/// The answer in two packets: up to the end of its last header, then its body.
FakeAnswer header_apart(const std::string& answer) {
  // The last status line, so for the case with interim 100 and 103 answers the split comes after
  // the final answer's header and not after an interim one.
  const size_t status = answer.rfind("HTTP/1.");
  const size_t end = answer.find("\r\n\r\n", status);
  // Answers whose lines end with LF alone have no CR LF CR LF, so their header ends at the first
  // empty LF line instead.
  const size_t body = end == std::string::npos ? answer.find("\n\n", status) + 2 : end + 4;
  return ClosingAnswer({answer.substr(0, body), answer.substr(body)});
}

// Each case is played three ways, because a reader that waits on packet edges could frame the same
// bytes differently each time.
TEST_F(FetchedFraming, AnAnswerIsCheckedWholeOrNotCheckedHoweverItsPacketsSplitIt) {
  for (const FramingCase& test : kCases) {
    const FakeAnswer whole = ClosingAnswer({test.answer});
    const struct {
      const char* how;
      FakeAnswer answer;
    } deliveries[] = {{"in one piece", whole},
                      {"its header apart", header_apart(test.answer)},
                      {"a byte at a time", Trickled(whole)}};
    for (const auto& [how, answer] : deliveries) {
      // Names the case and the way it was delivered in every failure inside this loop.
      SCOPED_TRACE(std::string(test.name) + ", " + how);
      std::string address;
      const std::string page = checked(answer, address);
      const std::string line = result_line(page);
      EXPECT_FALSE(holds(line, "no errors found")) << line;
      if (test.refusal.empty()) {
        EXPECT_TRUE(holds(line, "&iexcl; document has comments or errors !, (" + address + ")"))
            << line;
        EXPECT_TRUE(holds(line, "<a href=\"#aroundline2\">")) << line;
        // The listed bytes must equal the document exactly, so framing bytes may not leak in and
        // none may be lost. Bytes sent after the length, as in "bytes after the length", must not
        // be listed either.
        EXPECT_EQ(listed_text(page), test.document);
      } else {
        // The reason is escaped because the result line is markup; quotes in a refusal such as the
        // field-name ones appear as entities there.
        EXPECT_TRUE(holds(line, ">" + escape_markup(test.refusal) + ", not checked. (" + address +
                                    ") "))
            << line;
      }
    }
  }
}

}  // namespace
