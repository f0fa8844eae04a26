// The checker page served on a loopback port, as a browser uses it: what its
// frame loads, and what the page shows after a document too large to check
// or an address that cannot be fetched.

#include <gtest/gtest.h>

#include <string>

#include "checker/support/checker_visit.h"
#include "checker/yrstartup.h"
#include "foundation/yrstring.h"
#include "framework/support/test_server.h"
#include "framework/support/text_search.h"
#include "net/support/fakehttpserver.h"

namespace {

const char kSmallPage[] = "<html><head><title>t</title></head>\n<body><p>small</p></body></html>\n";
const size_t kTooLarge = 16 * 1024 * 1024 + 1;

std::string ok_answer(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class CheckerPageServed : public ::testing::Test {
 protected:
  CheckerPageServed() : server(make_checker_context), visit(server.Port()) {}

  TestServer server;
  CheckerVisit visit;
};

// Before the first check the frame gets an empty page, not a 404 (the 404 that
// a browser's console shows for a fresh page is its request for /favicon.ico).
TEST_F(CheckerPageServed, TheFrameIsAnEmptyPageBeforeAnyCheck) {
  ASSERT_FALSE(visit.Frimoid().empty());
  ASSERT_TRUE(holds(visit.FirstAnswer().body, "src=\"kolvey-localfile.html?frimoid=" +
                                                visit.Frimoid() + "\""));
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
    EXPECT_TRUE(holds(answer.body, "src=\"kolvey-localfile.html?frimoid=" + visit.Frimoid() + "\""));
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
    EXPECT_TRUE(holds(answer.body, "src=\"kolvey-localfile.html?frimoid=" + visit.Frimoid() + "\""));
    EXPECT_EQ(visit.Frame().body, "");
    // A view of the page brings no document and keeps the line.
    EXPECT_EQ(result_line(visit.View().body), line);
  }
}

}  // namespace
