// Uploads in encodings other than UTF-8: the check reads them in UTF-8 on
// their own lines, the frame gets them as they came with the encoding they
// were read in, and the size limit is that of the bytes that came.

#include <gtest/gtest.h>

#include <string>

#include "checker/support/checker_exchange.h"
#include "foundation/support/utf16_bytes.h"

namespace {

const char kProblemLine[] = "<p style=\"color: nonsense\">";

bool has(const std::string& text, const std::string& piece) {
  return text.find(piece) != std::string::npos;
}


class CheckedEncodingTest : public ::testing::Test {
 protected:
  CheckerExchange checker;
};

TEST_F(CheckedEncodingTest, UploadsAreListedInUtf8WithTheirProblemsOnTheirLines) {
  const std::u16string page =
      u"<html><head><title>t</title></head>\n<body>\n<p style=\"color: nonsense\">Gr\u00fc\u00dfe "
      u"\u20ac</p>\n</body></html>\n";
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"utf16le.html", "\xFF\xFE" + utf16_bytes(page, true)},
      {"utf16be.html", "\xFE\xFF" + utf16_bytes(page, false)},
      {"bom.html", "\xEF\xBB\xBF<html><head><title>t</title></head>\n<body>\n" +
                       std::string(kProblemLine) + "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC</p>\n"},
      {"windows1252.html", "<html><head><title>t</title></head>\n<body>\n" +
                               std::string(kProblemLine) + "Gr\xFC\xDF" "e \x80</p>\n"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    checker.Upload(test.name, test.bytes);
    const std::string resultLine = checker.Printed("ctildrslt");
    EXPECT_TRUE(has(resultLine, std::string("document has comments or errors !, (") + test.name))
        << resultLine;
    EXPECT_TRUE(has(resultLine, "<a href=\"#aroundline3\">around line 3</a>")) << resultLine;
    const std::string area = checker.Printed("cifrmdsply");
    EXPECT_TRUE(has(area, ">Gr\xC3\xBC\xC3\x9F" "e</span>")) << area;
    EXPECT_TRUE(has(area, ">\xE2\x82\xAC</span>")) << area;
    EXPECT_TRUE(has(area, "name=\"aroundline3\"")) << area;
    EXPECT_EQ(checker.page.lastSource.Text(), test.bytes);
  }
}

// Guards: the frame has an origin of its own, so a browser read an undeclared
// UTF-8 document there as windows-1252 while the listing showed it right.
TEST_F(CheckedEncodingTest, TheFrameIsToldTheEncodingThatTheListingWasReadIn) {
  const struct {
    const char* name;
    std::string bytes;
    const char* charset;
  } cases[] = {
      {"utf8.html", "<p>Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC</p>", "utf-8"},
      {"windows1252.html", "<p>Gr\xFC\xDF" "e \x80</p>", "windows-1252"},
      {"utf16le.html", "\xFF\xFE" + utf16_bytes(u"<p>Gr\u00fc\u00dfe</p>", true), "utf-16le"},
      {"koi8r.html", "<meta charset=\"koi8-r\"><p>\xC1</p>", "koi8-r"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    checker.Upload(test.name, test.bytes);
    const Exchange& frame = checker.Frame();
    EXPECT_EQ(frame.out.Body(), test.bytes);
    EXPECT_NE(frame.out.headerText.find(std::string("\r\nContent-Type: text/html; charset=") +
                                        test.charset + "\r\n"),
              std::string::npos)
        << frame.out.headerText;
  }
}

TEST_F(CheckedEncodingTest, AFailedParseOfUtf16IsShownSplitOnItsLine) {
  // The rule on line 2 never closes.
  checker.Upload("broken.css", "\xFF\xFE" + utf16_bytes(u"a { color: red; }\nb { content: \"\u00fc\";\n", true));
  const std::string area = checker.Printed("cifrmdsply");
  EXPECT_TRUE(has(checker.Printed("ctildrslt"), "document has comments or errors ! (broken.css)"));
  // The text from the failure on, in UTF-8 on its own lines.
  EXPECT_TRUE(has(area, ">002&nbsp;|&nbsp;</span><span class=\"frimoBW\" >b { content: \"\xC3\xBC\";"))
      << area;
  EXPECT_FALSE(has(area, ">003&nbsp;")) << area;
}

// The limit is on what came: 16 MiB of UTF-16 become 24 MiB of UTF-8 and are
// checked; two bytes more are refused.
TEST_F(CheckedEncodingTest, TheSizeLimitCountsTheBytesAsUploaded) {
  const std::string opening = "\xFF\xFE" + utf16_bytes(u"/*", true);
  const std::string closing = utf16_bytes(u"*/", true);
  std::string largest = opening;
  const std::string euro = utf16_bytes(u"\u20ac", true);
  while (largest.size() + closing.size() < 16u * 1024 * 1024) largest += euro;
  largest += closing;
  ASSERT_EQ(largest.size(), 16u * 1024 * 1024);
  checker.Upload("largest.css", largest);
  EXPECT_FALSE(has(checker.Printed("cifrmdsply"), "document larger than 16 MiB"));
  EXPECT_TRUE(has(checker.Printed("ctildrslt"), "(largest.css) "));

  checker.Upload("big.css", largest + euro);
  EXPECT_TRUE(has(checker.Printed("cifrmdsply"), "<hr/>document larger than 16 MiB"));
}

}  // namespace
