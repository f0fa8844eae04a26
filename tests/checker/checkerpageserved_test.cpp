// The checker page served on a loopback port, as a browser uses it: what its
// frame loads, and what the page shows after a document too large to check,
// an address that cannot be fetched, a fetch that brings no document or an
// answer whose length cannot be trusted, an upload without a document, or a
// zero byte or an "&" in a document, a name or an answer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checker/support/checker_visit.h"
#include "checker/support/listed_text.h"
#include "checker/yrstartup.h"
#include "foundation/yrstring.h"
#include "framework/support/test_server.h"
#include "framework/support/text_search.h"
#include "net/support/fakehttpserver.h"

namespace {

const char kSmallPage[] = "<html><head><title>t</title></head>\n<body><p>small</p></body></html>\n";
const size_t kTooLarge = 16 * 1024 * 1024 + 1;

/// The listing of a checked document on the page: what follows the rule
/// below the exchange and the problems.
std::string listing(const std::string& page) {
  const size_t rule = page.find("<hr/>", page.find("<pre"));
  return rule == std::string::npos ? "" : page.substr(rule, page.find("</pre>", rule) - rule);
}

/// The markup of the listed line with this number, up to the next line's.
std::string listed_line(const std::string& listing, const std::string& number) {
  const size_t start = listing.find(">" + number + "&nbsp;|&nbsp;");
  if (start == std::string::npos) return "";
  return listing.substr(start, listing.find("frimolinenbr", start) - start);
}

/// A literal's bytes, zero bytes among them.
template <size_t N>
std::string bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

/// The failure message above a failure display, as printed; "" without one.
std::string failure_message(const std::string& page) {
  const size_t link = page.find("<a href=\"#here");
  if (link == std::string::npos) return "";
  const size_t start = page.find('>', link) + 1;
  return page.substr(start, page.find("</a>", start) - start);
}

const char kReplacementCharacter[] = "\xEF\xBF\xBD";

std::string ok_answer(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class CheckerPageServed : public ::testing::Test {
 protected:
  CheckerPageServed() : server(make_checker_context), visit(server.Port()) {}

  /// The page's frame asks the page for its upload, never an address.
  bool frames_an_upload(const std::string& page) {
    const std::string asked = "kolvey-localfile.html?frimoid=" + visit.Frimoid() + "&";
    return frame_source(page).rfind(asked, 0) == 0;
  }

  TestServer server;
  CheckerVisit visit;
};

// Before the first check the frame gets an empty page, not a 404 (the 404 that
// a browser's console shows for a fresh page is its request for /favicon.ico).
TEST_F(CheckerPageServed, TheFrameIsAnEmptyPageBeforeAnyCheck) {
  ASSERT_FALSE(visit.Frimoid().empty());
  ASSERT_EQ(frame_source(visit.FirstAnswer().body),
            "kolvey-localfile.html?frimoid=" + visit.Frimoid() + "&yrupload=0");
  RawResponse frame = visit.Frame();
  EXPECT_EQ(frame.status, 200) << frame.statusLine;
  EXPECT_EQ(frame.headers["content-type"].rfind("text/html", 0), 0u);
  EXPECT_EQ(frame.body, "");
}

// Guards: a refused document left the result line and the frame of the
// document before it, which read as the refused document's result.
TEST_F(CheckerPageServed, ADocumentTooLargeShowsItsRefusalAndNoEarlierDocument) {
  const std::string tooLarge = "<html>" + std::string(kTooLarge - 6, ' ');
  FakeHttpServer documents({ClosingAnswer({ok_answer(tooLarge)})});
  const std::string typed = documents.Url("/big.html").substr(7);
  const struct {
    const char* how;
    std::string name;
  } refusals[] = {{"upload", "big.html"}, {"address", "http://" + typed}};
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.how);
    ASSERT_TRUE(holds(visit.Upload("small.html", kSmallPage).body, "no errors found. (small.html) "));
    ASSERT_EQ(visit.Frame().body, kSmallPage);

    const RawResponse answer = refusal.name == "big.html" ? visit.Upload("big.html", tooLarge)
                                                          : visit.LoadUrl(typed);
    const std::string line = result_line(answer.body);
    EXPECT_TRUE(holds(line, "document larger than 16 MiB")) << line;
    EXPECT_TRUE(holds(line, "(" + refusal.name + ")")) << line;
    EXPECT_FALSE(holds(line, "small.html")) << line;
    EXPECT_TRUE(frames_an_upload(answer.body)) << frame_source(answer.body);
    EXPECT_EQ(visit.Frame().body, "");
    // Later views of the page still say so.
    EXPECT_EQ(result_line(visit.View().body), line);
  }
}

// Guards: an address that could not be fetched said so only below the result
// line of the document before it, whose frame stayed too.
TEST_F(CheckerPageServed, AnAddressThatCannotBeFetchedReplacesTheEarlierResult) {
  FakeHttpServer documents({ClosingAnswer({ok_answer(kSmallPage)})});
  const std::string earlierTyped = documents.Url("/clean.html").substr(7);
  const std::string typed = "127.0.0.1:1/missing.html";
  for (const bool earlierByAddress : {false, true}) {
    SCOPED_TRACE(earlierByAddress ? "after a check by address" : "after a check by upload");
    const RawResponse earlier = earlierByAddress ? visit.LoadUrl(earlierTyped)
                                                 : visit.Upload("clean.html", kSmallPage);
    ASSERT_TRUE(holds(result_line(earlier.body), "no errors found. (")) << earlier.body;

    const RawResponse answer = visit.LoadUrl(typed);
    const std::string line = result_line(answer.body);
    EXPECT_TRUE(holds(line, escape_markup("can't create data source descriptor") +
                                ", not checked. (http://" + typed + ") "))
        << line;
    EXPECT_FALSE(holds(line, "no errors found")) << line;
    EXPECT_TRUE(frames_an_upload(answer.body)) << frame_source(answer.body);
    EXPECT_EQ(visit.Frame().body, "");
    // A view of the page brings no document and keeps the line.
    EXPECT_EQ(result_line(visit.View().body), line);
  }
}

// Guards: each of these fetches left "no errors found" on the page: the error
// page checked, the earlier upload's verdict kept, or a part checked as whole.
// A server that stays silent goes the same way after the fetch's bound
// (CheckerFetch tests it with a short one).
TEST_F(CheckerPageServed, AFetchThatBringsNoDocumentReplacesTheEarlierResult) {
  const std::string errorPage = "<html><body><p>gone</p></body></html>";
  const auto redirect_to = [](const std::string& location) {
    return ClosingAnswer(
        {"HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n"});
  };
  const FakeAnswer again = redirect_to("http://127.0.0.1:{PORT}/again");
  const struct {
    const char* name;
    std::vector<FakeAnswer> answers;
    std::string said;
  } cases[] = {
      {"404 with a small page",
       {ClosingAnswer({"HTTP/1.1 404 Not Found\r\nContent-Length: " +
                       std::to_string(errorPage.size()) + "\r\n\r\n" + errorPage})},
       "the server answered 404 Not Found"},
      {"500 with a small page",
       {ClosingAnswer({"HTTP/1.1 500 Internal Server Error\r\nContent-Length: " +
                       std::to_string(errorPage.size()) + "\r\n\r\n" + errorPage})},
       "the server answered 500 Internal Server Error"},
      {"closed without an answer", {ClosingAnswer({})}, "the connection closed without an answer"},
      {"200 with an empty body", {ClosingAnswer({ok_answer("")})},
       "the address gave an empty document"},
      {"fewer bytes than announced",
       {ClosingAnswer({"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n<html><body>"})},
       "the connection closed before the document was complete"},
      {"redirect to https",
       {redirect_to("https://127.0.0.1/")},
       "redirected to an https address, which is not fetched"},
      {"a fourth redirect", {again, again, again, again}, "redirected more than 3 times"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    FakeHttpServer documents(test.answers);
    const std::string typed = documents.Url("/doc.html").substr(7);
    ASSERT_TRUE(holds(result_line(visit.Upload("clean.html", kSmallPage).body),
                      "no errors found. (clean.html) "));

    const RawResponse answer = visit.LoadUrl(typed);
    const std::string line = result_line(answer.body);
    const std::string said = escape_markup(test.said) + ", not checked. (http://" + typed + ") ";
    EXPECT_TRUE(holds(line, ">" + said)) << line;
    // The exchange stays below it; nothing of the earlier upload stays.
    EXPECT_TRUE(holds(answer.body, "GET /doc.html HTTP/1.1")) << answer.body;
    EXPECT_TRUE(frames_an_upload(answer.body)) << frame_source(answer.body);
    EXPECT_EQ(visit.Frame().body, "");
  }
}

// Guards: an empty file, or the upload button pressed with no file chosen
// (an empty file part without a name), kept the verdict of the document
// before it above the listing of an empty check.
TEST_F(CheckerPageServed, AnUploadWithoutADocumentReplacesTheEarlierResult) {
  const struct {
    const char* name;
    std::string fileName;
    std::string document;
    std::string said;
  } cases[] = {
      {"an empty file", "empty.html", "", "the file is empty, not checked. (empty.html) "},
      {"a byte-order mark only", "bom.css", "\xEF\xBB\xBF",
       "the file is empty, not checked. (bom.css) "},
      {"no file chosen", "", "", "no file was chosen, not checked. "},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    ASSERT_TRUE(holds(result_line(visit.Upload("clean.html", kSmallPage).body),
                      "no errors found. (clean.html) "));

    const RawResponse answer = visit.Upload(test.fileName, test.document);
    const std::string line = result_line(answer.body);
    EXPECT_TRUE(holds(line, ">" + test.said + "</span>")) << line;
    EXPECT_FALSE(holds(answer.body, "no errors found")) << line;
    EXPECT_FALSE(holds(answer.body, "clean.html")) << line;
    EXPECT_TRUE(frames_an_upload(answer.body)) << frame_source(answer.body);
    EXPECT_EQ(visit.Frame().body, "");
    EXPECT_EQ(result_line(visit.View().body), line);
  }
}

// Guards: the frame's address named no upload, so the frame of an earlier
// result (the browser's Back) showed the page's last document beside it.
TEST_F(CheckerPageServed, TheFrameOfAnEarlierResultNeverShowsALaterDocument) {
  const std::string a = "<html><body><p>a</p></body></html>\n";
  const std::string b = "<html><body><p>b</p></body></html>\n";
  const std::string first = frame_source(visit.Upload("a.html", a).body);
  const std::string second = frame_source(visit.Upload("b.html", b).body);
  EXPECT_EQ(visit.Frame(second).body, b);
  const std::string unnumbered = "kolvey-localfile.html?frimoid=" + visit.Frimoid();
  const std::vector<std::string> earlier = {first, unnumbered};
  for (const std::string& source : earlier) {
    SCOPED_TRACE(source);
    const RawResponse frame = visit.Frame(source);
    EXPECT_EQ(frame.status, 200) << frame.statusLine;
    EXPECT_TRUE(holds(frame.body, "this document is no longer kept")) << frame.body;
  }
  // A later fetch by address is no upload either: its frame loads the address.
  FakeHttpServer documents({ClosingAnswer({ok_answer(kSmallPage)})});
  ASSERT_TRUE(holds(result_line(visit.LoadUrl(documents.Url("/c.html").substr(7)).body),
                    "no errors found."));
  EXPECT_TRUE(holds(visit.Frame(second).body, "this document is no longer kept"));
}

// Guards: a fetched document was cut at its first zero byte, the rest
// unchecked ("no errors found." beside a faulty element after the byte), and
// one that began with a zero byte was refused as empty.
TEST_F(CheckerPageServed, ADocumentWithAZeroByteIsCheckedWholeByAddressAsByUpload) {
  const struct {
    const char* name;
    std::string document;
    std::string verdict;
  } cases[] = {
      {"a zero byte before a faulty element",
       bytes("<html><body><p>a</p>\0<p style=\"color\">x</p><p>b</p></body></html>\n"),
       "&iexcl; document has comments or errors !"},
      {"a zero byte first", bytes("\0<html><body><p>x</p></body></html>\n"),
       "no errors found."},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    FakeHttpServer documents({ClosingAnswer({ok_answer(test.document)})});
    const std::string address = documents.Url("/zero.html");
    const std::string uploaded = visit.Upload("zero.html", test.document).body;
    const std::string fetched = visit.LoadUrl(address.substr(7)).body;
    EXPECT_TRUE(holds(result_line(uploaded), test.verdict + " (zero.html)")) << uploaded;
    EXPECT_TRUE(holds(result_line(fetched), test.verdict + " (" + address + ")")) << fetched;
    EXPECT_EQ(listing(fetched), listing(uploaded));
  }
}

// Guards: a zero byte went raw into the listing, where a browser drops it.
TEST_F(CheckerPageServed, AZeroByteIsListedWhereItStands) {
  const std::string document = bytes("<html>\n<body>\n<p>a\0b</p>\n<p>c</p>\n</body>\n</html>\n");
  FakeHttpServer documents({ClosingAnswer({ok_answer(document)})});
  const std::string pages[] = {visit.Upload("zero.html", document).body,
                               visit.LoadUrl(documents.Url("/zero.html").substr(7)).body};
  for (const std::string& page : pages) {
    EXPECT_EQ(page.find('\0'), std::string::npos);
    EXPECT_EQ(listed_text(page),
              "<html>\n<body>\n<p>a\xEF\xBF\xBD" "b</p>\n<p>c</p>\n</body>\n</html>\n");
    const std::string lines = listing(page);
    EXPECT_TRUE(holds(listed_line(lines, "003"), ">a\xEF\xBF\xBD" "b<")) << lines;
    EXPECT_TRUE(holds(listed_line(lines, "004"), ">c<")) << lines;
    EXPECT_TRUE(holds(listed_line(lines, "006"), "&lt;/html&gt;")) << lines;
    EXPECT_EQ(listed_line(lines, "007"), "");
  }
}

// Guards: a length that was not one plain number ("18x", "18 13", a list or
// fields that differ) was read up to its first non-digit: the sheet was
// checked up to there and read as clean.
TEST_F(CheckerPageServed, AnAnswerWhoseLengthIsNotOneNumberIsNotChecked) {
  const std::string sheet = "a { color: red; }\nb { colr: x }\n";
  ASSERT_EQ(sheet.size(), 32u);
  const struct {
    const char* name;
    std::string fields;
    std::string said;  // "" for a sheet that is checked whole
  } cases[] = {
      {"a letter after the number", "Content-Length: 18x\r\n",
       "Content-Length is not a decimal number"},
      {"two numbers", "Content-Length: 18 13\r\n", "Content-Length is not a decimal number"},
      {"a list of two lengths", "Content-Length: 18, 32\r\n", "Content-Length values differ"},
      {"a zero byte after the number", bytes("Content-Length: 18\0\r\n"),
       "a zero byte in the header"},
      {"two fields", "Content-Length: 18\r\nContent-Length: 32\r\n",
       "Content-Length values differ"},
      {"the whole length", "Content-Length: 32\r\n", ""},
      {"the whole length with blanks around it", "Content-Length:   32  \r\n", ""},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    FakeHttpServer documents(
        {ClosingAnswer({"HTTP/1.1 200 OK\r\n" + test.fields + "\r\n" + sheet})});
    const std::string address = documents.Url("/sheet.css");
    const std::string line = result_line(visit.LoadUrl(address.substr(7)).body);
    EXPECT_FALSE(holds(line, "no errors found")) << line;
    if (test.said.empty()) {
      EXPECT_TRUE(holds(line, "&iexcl; document has comments or errors !, (" + address + ")"))
          << line;
      EXPECT_TRUE(holds(line, "<a href=\"#aroundline2\">")) << line;
    } else {
      EXPECT_TRUE(holds(line, ">the answer could not be read (" + test.said +
                                  "), not checked. (" + address + ") "))
          << line;
    }
  }
}

// Guards: the listing showed a zero byte as U+FFFD, but a warning, the result
// line, the not-checked line and the exchange record kept it raw, and a
// browser dropped it: "vs /ht\0ml" read as "vs /html".
TEST_F(CheckerPageServed, AZeroByteIsShownWhereverThePageQuotesIt) {
  const std::string shown = kReplacementCharacter;
  FakeHttpServer documents({ClosingAnswer(
      {bytes("HTTP/1.1 404 Not\0Found\r\nX-Note: a\0b\r\nContent-Length: 4\r\n\r\ngone")})});
  const struct {
    const char* name;
    RawResponse answer;
    std::vector<std::string> quoted;
  } cases[] = {
      {"a warning",
       visit.Upload("page.html",
                    bytes("<html><body><p style=\"colr:red\">x</p>\n</body></ht\0ml>\n")),
       {"originally html", " vs /ht" + shown + "ml"}},
      {"an upload's name", visit.Upload(bytes("a\0b.html"), kSmallPage),
       {"no errors found. (a" + shown + "b.html) "}},
      {"an answer's status line and field, which refuse it",
       visit.LoadUrl(documents.Url("/gone.html").substr(7)),
       {">the answer could not be read (a zero byte in the header), not checked. (",
        "HTTP/1.1 404 Not" + shown + "Found\r\nX-Note: a" + shown + "b\r\n"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const std::string& page = test.answer.body;
    EXPECT_EQ(page.find('\0'), std::string::npos);
    for (const std::string& quote : test.quoted) EXPECT_TRUE(holds(page, quote)) << page;
  }
}

// Guards: the exchange record and failure messages escaped "<" and ">" but
// passed "&" raw, so a quoted character reference read as its character:
// "X-Note: &lt;b&gt;" showed as "X-Note: <b>".
TEST_F(CheckerPageServed, AnAmpersandReadsAsSentWhereverThePageQuotesIt) {
  FakeHttpServer documents(
      {ClosingAnswer({"HTTP/1.1 200 OK\r\nX-Note: &lt;b&gt;\r\nContent-Length: 5\r\n\r\np { }"})});
  const std::string fetched = visit.LoadUrl(documents.Url("/a.css").substr(7)).body;
  EXPECT_TRUE(holds(fetched, "X-Note: &amp;lt;b&amp;gt;\r\n")) << fetched;

  const std::string message = failure_message(visit.Upload("sheet.css", "b { &lt;x }\n").body);
  EXPECT_TRUE(holds(message, "} &amp;lt;x")) << message;
}

// Guards: a failure message that quotes the document passed on as its
// exception's C string, which ended at the zero byte: the rest of the quote
// and the failure's position were lost.
TEST_F(CheckerPageServed, AFailureMessageQuotesTheDocumentWhole) {
  const struct {
    const char* name;
    std::string document;
  } cases[] = {
      {"sheet.css", "b { coloQr }\n"},
      {"page.html", "<html>\n<body>\n<p style=\"aQbcd efg\">x</p>\n</body>\n</html>\n"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    std::string withZero = test.document;
    withZero[withZero.find('Q')] = '\0';
    std::string expected = failure_message(visit.Upload(test.name, test.document).body);
    ASSERT_TRUE(holds(expected, "Q")) << expected;
    expected.replace(expected.find('Q'), 1, kReplacementCharacter);
    EXPECT_EQ(failure_message(visit.Upload(test.name, withZero).body), expected);
  }
}

}  // namespace
