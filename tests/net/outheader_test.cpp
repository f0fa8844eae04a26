/*
 * Checks the exact header text YRHTMLoutHeader builds for pages, created answers, redirects and
 * not-found answers. It also checks how a program's extra fields merge into the object's own
 * fields and what Reset clears. Field lines come out sorted by name. The date is read back from
 * the object, so comparisons do not depend on the clock. A Status field from the program replaces
 * the number in the status line.
 */
#include <gtest/gtest.h>

#include <string>

#include "net/yroutheader.h"

namespace {

TEST(OutHeader, PageHeaderByteForByte) {
  YRHTMLoutHeader out;
  out.Reset(nullptr);
  out.SetContent("<p/>x");
  EXPECT_EQ(out.status, 264);
  EXPECT_EQ(out.contentLength, 5);
  EXPECT_EQ(out.bodyInMemory, 1);
  EXPECT_EQ(out.Body(), "<p/>x");
  // Only the date's length is fixed at 24 characters, so the expected text reuses out.date for
  // both Date and Last-Modified.
  EXPECT_EQ(out.date.size(), 24u);
  EXPECT_EQ(out.headerText,
            "HTTP/1.1 200 OK\r\n"
            "Cache-Control: max-age=0, no-cache\r\n"
            "Content-Length: 5\r\n"
            "Content-Type: text/html\r\n"
            "Date: " + out.date + "\r\n"
            "Last-Modified: " + out.date + "\r\n"
            "MIME-Version: 1.0\r\n"
            "Server: tarnoxi/0.2.1\r\n"
            "\r\n");

  // After SetCreated, a later SetContent keeps the created status, and the status line becomes 201
  // Created.
  out.SetCreated(1, "made");
  out.SetContent("ab");
  EXPECT_EQ(out.status, 265);
  EXPECT_EQ(out.headerText.substr(0, 22), "HTTP/1.1 201 Created\r\n");
}

TEST(OutHeader, RedirectCarriesItsBodyInTheHeader) {
  YRHTMLoutHeader out;
  // The redirect writes its generated HTML body straight after the blank line of headerText,
  // naming the target, while contentLength and bodyInMemory stay 0 so no separate body follows.
  out.SetStatus("/next?frimoid=f", 303);
  const std::string body = "<html><head /><body>will be forwarded to /next?frimoid=f</body></html>";
  EXPECT_EQ(out.headerText,
            "HTTP/1.1 303 Reset Content\r\n"
            "Content-Length: " + std::to_string(body.size()) + "\r\n"
            "Content-Location: /next?frimoid=f\r\n"
            "Date: " + out.date + "\r\n"
            "Location: /next?frimoid=f\r\n"
            "Server: tarnoxi/0.2.1\r\n"
            "\r\n" + body);
  EXPECT_EQ(out.contentLength, 0);
  EXPECT_EQ(out.bodyInMemory, 0);
}

TEST(OutHeader, NotFoundHasThreeFields) {
  YRHTMLoutHeader out;
  // For 404 the reason passed in is not used: the line reads not found, and only Content-Length,
  // Date and Server follow.
  out.BuildHeader(404, "ignored", 12, 1, 0);
  EXPECT_EQ(out.headerText,
            "HTTP/1.1 404 not found\r\n"
            "Content-Length: 12\r\n"
            "Date: " + out.date + "\r\n"
            "Server: tarnoxi/0.2.1\r\n"
            "\r\n");
}

TEST(OutHeader, ProgramFieldsMergeIntoOurs) {
  YRHTMLoutHeader out;
  // Content-type replaces Content-Type regardless of case and loses its leading spaces. Status 201
  // changes only the number and keeps OK. X-Powered-By does not appear. The Set-Cookie@ entries
  // each give one Set-Cookie line, in suffix order.
  out.extraHeaderFields = {{"Content-type", "  text/plain"},
                           {"Status", " 201 Created"},
                           {"X-Powered-By", "php"},
                           {"Set-Cookie@0", "a=1"},
                           {"Set-Cookie@1", "b=2"}};
  out.BuildHeader(200, "OK", 7, 0, 0);
  EXPECT_EQ(out.headerText,
            "HTTP/1.1 201 OK\r\n"
            "Cache-Control: max-age=0, no-cache\r\n"
            "Content-Length: 7\r\n"
            "Content-Type: text/plain\r\n"
            "Date: " + out.date + "\r\n"
            "Last-Modified: " + out.date + "\r\n"
            "MIME-Version: 1.0\r\n"
            "Server: tarnoxi/0.2.1\r\n"
            "Set-Cookie: a=1\r\n"
            "Set-Cookie: b=2\r\n"
            "\r\n");
}

// Guards: a program's "Status" without a number once threw out of the header writer.
TEST(OutHeader, StatusWithoutNumberIsABrokenAnswer) {
  // A word, an empty value and a number too large for the status all turn the status line into
  // 500, while the reason stays OK.
  for (const std::string value : {"Found", "", "99999999999999"}) {
    SCOPED_TRACE(value);
    YRHTMLoutHeader out;
    out.extraHeaderFields["Status"] = value;
    out.BuildHeader(200, "OK", 0, 0, 0);
    EXPECT_EQ(out.headerText.substr(0, 16), "HTTP/1.1 500 OK\r");
  }
}

TEST(OutHeader, MimeKindGivesContentType) {
  YRHTMLoutHeader out;
  // The fourth argument picks the content type: 0 gives application/octet-stream and 3 gives
  // text/css.
  out.BuildHeader(200, "OK", 0, 0, 0);
  EXPECT_NE(out.headerText.find("Content-Type: application/octet-stream\r\n"), std::string::npos);
  out.BuildHeader(200, "OK", 0, 3, 0);
  EXPECT_NE(out.headerText.find("Content-Type: text/css\r\n"), std::string::npos);
}

TEST(OutHeader, ResetForgetsTheResponse) {
  YRHTMLoutHeader out;
  EXPECT_EQ(out.state, 0);
  out.SetContent("x");
  out.AddDropId("frimoid0x1abcde");
  out.ids["frimoid0x2abcde"] = 0;
  out.extraHeaderFields["Status"] = "302";
  out.state = 2;
  out.SetContext(nullptr);
  out.Reset(nullptr);
  // Reset returns the status to 500 and empties the body, header, both id lists, extra fields and
  // context, on top of setting the state back to 0.
  EXPECT_EQ(out.status, 500);
  EXPECT_EQ(out.state, 0);
  EXPECT_EQ(out.Body(), "");
  EXPECT_EQ(out.headerText, "");
  EXPECT_TRUE(out.DropIds().empty());
  EXPECT_TRUE(out.ids.empty());
  EXPECT_TRUE(out.extraHeaderFields.empty());
  EXPECT_EQ(out.Context(), nullptr);
}

}  // namespace
