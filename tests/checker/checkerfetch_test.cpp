// Fetching a document by address against scripted loopback peers: what is
// checked, what is refused, and what the exchange log keeps.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "checker/yrcheckerfetch.h"
#include "checker/yrcheckerlimits.h"
#include "net/support/fakehttpserver.h"
#include "net/support/refusing_port.h"

namespace {

std::string ok(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string redirect_to(const std::string& path) {
  return "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:{PORT}" + path +
         "\r\nContent-Length: 5\r\n\r\nmoved";
}

TEST(CheckerFetch, ADocumentArrivesWithItsExchange) {
  FakeHttpServer server({ClosingAnswer({ok("<html><body>hi</body></html>")})});
  const YRFetchedDocument fetched = fetch_document(server.Url("/page.html"));
  EXPECT_TRUE(fetched.loaded);
  EXPECT_TRUE(fetched.refusal.empty());
  EXPECT_EQ(fetched.content, "<html><body>hi</body></html>");
  EXPECT_NE(fetched.exchangeLog.find("GET /page.html HTTP/1.1"), std::string::npos);
  EXPECT_NE(fetched.exchangeLog.find("200 OK"), std::string::npos);
}

TEST(CheckerFetch, ARedirectDiscardsWhatCameBeforeIt) {
  FakeHttpServer server(
      {ClosingAnswer({redirect_to("/b.css")}), ClosingAnswer({ok("p { color: red; }")})});
  const YRFetchedDocument fetched = fetch_document(server.Url("/a.css"));
  EXPECT_TRUE(fetched.loaded);
  EXPECT_EQ(fetched.content, "p { color: red; }");
  EXPECT_EQ(server.Connections(), 2u);
}

// Guard: a redirect's body counted toward the limit of the document it led to.
TEST(CheckerFetch, OnlyTheDocumentCheckedCountsTowardItsLimit) {
  const std::string moved(9 << 20, 'm');
  FakeHttpServer server({ClosingAnswer({"HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:{PORT}/b\r\n"
                                        "Content-Length: " +
                                        std::to_string(moved.size()) + "\r\n\r\n" + moved}),
                         ClosingAnswer({ok(std::string(8 << 20, 'x'))}),
                         ClosingAnswer({redirect_to("/d")}),
                         ClosingAnswer({ok(std::string(16 << 20, 'x'))})});
  for (const auto& [path, size] : {std::pair{"/a", 8u << 20}, std::pair{"/c", 16u << 20}}) {
    SCOPED_TRACE(path);
    const YRFetchedDocument fetched = fetch_document(server.Url(path));
    EXPECT_EQ(fetched.refusal, "");
    EXPECT_EQ(fetched.content.size(), size);
    EXPECT_EQ(fetched.content.find_first_not_of('x'), std::string::npos);
  }
}

// Guards: each of these was checked as a document (the load failure text, an
// empty one, or the part that came) and could read "no errors found".
TEST(CheckerFetch, AFetchThatBringsNoWholeDocumentSaysWhy) {
  const RefusingPort refusing;
  const std::string closed = refusing.HostAndPort();
  const struct {
    const char* name;
    std::vector<FakeAnswer> answers;
    std::string refusal;
  } cases[] = {
      {"fourth redirect",
       {ClosingAnswer({redirect_to("/1")}), ClosingAnswer({redirect_to("/2")}),
        ClosingAnswer({redirect_to("/3")}), ClosingAnswer({redirect_to("/4")})},
       "redirected more than 3 times"},
      {"redirect to a closed port",
       {ClosingAnswer({"HTTP/1.1 302 Found\r\nLocation: http://" + closed +
                       "/\r\nContent-Length: 0\r\n\r\n"})},
       "the address redirected to could not be reached (can't connect to " + closed + ")"},
      {"close-delimited body", {ClosingAnswer({"HTTP/1.1 200 OK\r\n\r\np { }"})},
       "the answer could not be read (response without Content-Length, chunked coding "
       "or multipart type)"},
      {"chunk size without a digit",
       {Answer({"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"})},
       "the answer could not be read (chunk size line without a hexadecimal size)"},
      {"an empty body", {ClosingAnswer({ok("")})}, "the address gave an empty document"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    FakeHttpServer server(test.answers);
    testing::internal::CaptureStdout();
    const YRFetchedDocument fetched = fetch_document(server.Url("/0"));
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(fetched.loaded);
    EXPECT_EQ(fetched.refusal, test.refusal);
    EXPECT_EQ(fetched.content, "");
    EXPECT_NE(fetched.exchangeLog.find("GET /0 HTTP/1.1"), std::string::npos);
  }
}

// Guards: the document was cut at its first zero byte, the rest unchecked,
// and one that began with it refused as empty.
TEST(CheckerFetch, AZeroByteEndsNothing) {
  const std::string texts[] = {std::string("a { }\0b { }", 11), std::string("\0p { }", 6)};
  for (const std::string& text : texts) {
    FakeHttpServer server({ClosingAnswer({ok(text)})});
    const YRFetchedDocument fetched = fetch_document(server.Url("/z.css"));
    EXPECT_TRUE(fetched.loaded);
    EXPECT_EQ(fetched.content, text);
  }
}

std::string ok_typed(const std::string& type, const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: " + type +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The document is checked in UTF-8, whatever it came in; its Content-Type
// (a multipart answer's parts') beats what it declares itself, and a
// redirect's type counts for nothing.
TEST(CheckerFetch, ADocumentIsReadInTheEncodingItsAnswerDeclares) {
  const std::string page = "<meta charset=\"utf-8\"><p>Gr\xFC\xDF" "e</p>";
  const std::string utf16 = std::string("\xFF\xFE<\0p\0>\0\xFC\0\0\0x\0", 14);
  FakeHttpServer server(
      {ClosingAnswer({"HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:{PORT}/p.html\r\n"
                      "Content-Type: text/html; charset=utf-16\r\nContent-Length: 0\r\n\r\n"}),
       ClosingAnswer({ok_typed("text/html; charset=ISO-8859-1", page)}),
       ClosingAnswer({ok_typed("text/html", utf16)}),
       ClosingAnswer({ok_typed("multipart/x-mixed-replace; boundary=F",
                               "--F\r\nContent-Type: text/css; charset=utf-16le\r\n"
                               "Content-Length: 6\r\n\r\n" + std::string("p\0{\0}\0", 6) +
                               "\r\n--F--\r\n")})});
  EXPECT_EQ(fetch_document(server.Url("/moved.html")).content,
            "<meta charset=\"utf-8\"><p>Gr\xC3\xBC\xC3\x9F" "e</p>");
  EXPECT_EQ(fetch_document(server.Url("/u.html")).content, std::string("<p>\xC3\xBC\0x", 7));
  // A multipart answer's document in the encoding of its parts.
  EXPECT_EQ(fetch_document(server.Url("/parts.css")).content, "p{}");
}

TEST(CheckerFetch, AddressesThatCannotBeFetchedAreRefusedWithAMessage) {
  const RefusingPort refusing;
  const struct {
    std::string address;
    std::string message;
  } cases[] = {
      {"file:///etc/passwd", "only http addresses can be fetched"},
      {"https://127.0.0.1/", "only http addresses can be fetched"},
      {"http://", "can't create data source descriptor"},
      {"http://" + refusing.HostAndPort() + "/", "can't create data source descriptor"},
      {"no address at all", "missing URL scheme"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.address);
    const YRFetchedDocument fetched = fetch_document(test.address);
    EXPECT_FALSE(fetched.loaded);
    EXPECT_EQ(fetched.refusal, test.message);
    EXPECT_EQ(fetched.content, "");
  }
}

/// Parts of 1 MiB each, and one of `extra` bytes, in a multipart body whose
/// chunks end elsewhere than its parts.
std::string chunked_parts(int parts, size_t extra) {
  const std::string mebibyte(1 << 20, 'x');
  std::string body;
  for (int i = 0; i < parts; ++i) body += "--F\r\nContent-Length: 1048576\r\n\r\n" + mebibyte + "\r\n";
  body += "--F\r\nContent-Length: " + std::to_string(extra) + "\r\n\r\n" +
          std::string(extra, 'x') + "\r\n--F--\r\n";
  std::string chunked = "HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace; boundary=F\r\n"
                        "Transfer-Encoding: chunked\r\n\r\n";
  for (size_t at = 0; at < body.size(); at += mebibyte.size()) {
    chunked += Chunk(body.substr(at, mebibyte.size()));
  }
  return chunked + "0\r\n\r\n";
}

TEST(CheckerFetch, ADocumentOf16MiBIsTakenAndOneByteMoreRefused) {
  // Announced too large, and too large only once the chunks or parts have added up.
  const std::string chunk = std::string(1 << 20, 'x');
  std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  for (int i = 0; i < 17; ++i) chunked += "100000\r\n" + chunk + "\r\n";
  chunked += "0\r\n\r\n";
  FakeHttpServer server(
      {ClosingAnswer({ok(std::string(16 << 20, 'x'))}), ClosingAnswer({chunked_parts(15, 1 << 20)}),
       ClosingAnswer({"HTTP/1.1 200 OK\r\nContent-Length: 16777217\r\n\r\n"}),
       ClosingAnswer({chunked}), ClosingAnswer({chunked_parts(16, 1)})});
  for (const char* path : {"/exactly", "/parts"}) {
    SCOPED_TRACE(path);
    const YRFetchedDocument whole = fetch_document(server.Url(path));
    EXPECT_TRUE(whole.loaded);
    EXPECT_EQ(whole.refusal, "");
    EXPECT_EQ(whole.content.size(), 16u << 20);
    EXPECT_EQ(whole.content.find_first_not_of('x'), std::string::npos);
  }
  for (const char* path : {"/announced", "/chunked", "/parts"}) {
    SCOPED_TRACE(path);
    const YRFetchedDocument fetched = fetch_document(server.Url(path));
    EXPECT_FALSE(fetched.loaded);
    EXPECT_EQ(fetched.refusal, "document larger than 16 MiB");
    EXPECT_EQ(fetched.content, "");
  }
}

// The bound of a fetch, shortened: a server that never answers is given up,
// and so is one that trickles, whose part is not checked as if it were whole.
TEST(CheckerFetch, AFetchEndsAtItsBoundWithoutADocument) {
  constexpr int64_t kBound = 1;
  std::string body;
  std::vector<std::string> trickle;
  for (int line = 0; line < 100; ++line) trickle.push_back("p { margin: " + std::to_string(line) + "px }\n");
  for (const std::string& line : trickle) body += line;
  trickle.insert(trickle.begin(),
                 "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n");
  FakeHttpServer server({Answer({}), Answer(trickle)});
  const struct {
    const char* path;
    const char* refusal;
  } cases[] = {{"/silent", "no answer within 2 s"},
               {"/trickle", "the document was not complete within 2 s"}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.path);
    const auto start = std::chrono::steady_clock::now();
    const YRFetchedDocument fetched = fetch_document(server.Url(test.path), kBound);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::seconds(kBound));
    // The given bound, not the default one.
    EXPECT_LT(took, std::chrono::seconds(yrchecker::kFetchSeconds));
    EXPECT_FALSE(fetched.loaded);
    EXPECT_EQ(fetched.refusal, test.refusal);
    EXPECT_EQ(fetched.content, "");
  }
}

}  // namespace
