// Style sheets a hostile page could carry: deep, unterminated or huge. Each
// ends with the right answer, within a generous time.
#include <gtest/gtest.h>

#include "parser/support/css_parse.h"
#include "parser/support/hostile_parse.h"
#include "parser/support/reoutput.h"
#include "parser/support/xml_parse.h"

namespace {

TEST(HostileCSS, NestedBlocksEndAtTheLimit) {
  CSSParse css;
  Outcome outcome = parse_within_bound(css, repeated("a{", 50000));
  EXPECT_EQ(outcome.message, "document nested too deeply");
  EXPECT_EQ(outcome.position, 2 * 2000);
  EXPECT_EQ(css.parser.root, nullptr);

  // At the limit the sheet is still a sheet.
  outcome = parse_within_bound(css, repeated("@media a{", 1999) + "b{c:d}" + repeated("}", 1999));
  ASSERT_TRUE(outcome.parsed) << outcome.message;
  EXPECT_EQ(printed(*outcome.document).size(), 1999 * 16 + 14);
}

// Guards: each whitespace attempt once searched the rest of the text for the
// end of an unterminated comment.
TEST(HostileCSS, UnterminatedCommentsAreSearchedOnce) {
  const std::string comments = repeated("/* ", 100000);
  CSSParse css;
  Outcome outcome = parse_within_bound(css, "a{color:red " + comments + "}");
  ASSERT_TRUE(outcome.parsed) << outcome.message;
  EXPECT_EQ(printed(*outcome.document).size(), 20 + 3 * 100000);

  outcome = parse_within_bound(css, comments);
  EXPECT_EQ(outcome.message, "error while reading element. Hint: ");
}

TEST(HostileCSS, LargeSheetsOfEveryShape) {
  const size_t kSixteenMiB = 16u << 20;
  const std::string huge(kSixteenMiB, 'x');
  const struct {
    std::string text;
    std::string printed;
  } cases[] = {
      {"/*" + huge + "*/a{}", "/*" + huge + "*/\na {\n}\n\n"},
      {huge + "{}", huge + " {\n}\n\n"},
      {"a{content:'" + huge + "'}", "a {\n  content:'" + huge + "';\n}\n\n"},
      {"a{b:" + std::string(kSixteenMiB, ' ') + "c}", "a {\n  b:c;\n}\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 12));
    CSSParse css;
    const Outcome outcome = parse_within_bound(css, c.text);
    ASSERT_TRUE(outcome.parsed) << outcome.message;
    const std::string shown = printed(*outcome.document);
    // Compared whole, but not printed whole when they differ.
    EXPECT_TRUE(shown == c.printed) << shown.size() << " bytes, beginning " << shown.substr(0, 40);
  }
}

// Strings, escapes, calls and at-statements by the megabyte, checked whole
// (parse and re-output) as the checker checks them.
TEST(HostileCSS, EscapesCallsAndAtStatementsByTheMegabyte) {
  const size_t kFourMiB = 4u << 20;
  const struct {
    std::string text;
    std::string key;
    std::string failure;  // "" when the check goes through
  } cases[] = {
      {"a{content:'" + std::string(kFourMiB, '\\') + "'}", "CSSdocument", ""},
      {"a{content:'" + repeated("\\'", kFourMiB / 2) + "'}", "CSSdocument", ""},
      {"a{b:" + repeated("url('", kFourMiB / 5) + "}", "CSSdocument",
       "CSS property must have at least one value 4"},
      {"a{b:" + repeated("f(') ", kFourMiB / 5) + "}", "CSSdocument", ""},
      {repeated("@import 'a';", kFourMiB / 12), "CSSdocument", ""},
      // Each try of an at-statement ends where the selector tried next ends.
      {"@x '{}" + repeated("@x \\'{}", kFourMiB / 7), "CSSdocument", ""},
      {"<p style=\"font-family:" + repeated("&quot;a&quot;,", kFourMiB / 14) + "b\">x</p>",
       "HTMLdocument", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 16));
    const double start = thread_cpu_seconds();
    std::string failure;
    try {
      check_document(c.text, c.key, c.key == "CSSdocument" ? "DocumentCSS" : "Document");
    } catch (const YRException& error) {
      failure = error.what();
    }
    EXPECT_LT(thread_cpu_seconds() - start, kGenerousCpuSeconds);
    EXPECT_EQ(failure, c.failure);
  }
}

}  // namespace
