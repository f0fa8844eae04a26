/*
 * Feeds every row of cssPropertyRows each of a list of malformed, extreme and random values, and
 * expects CheckProperty to return without throwing every time. HostileValues joins fixed edge
 * cases, among them unbalanced calls, open comments, embedded NUL bytes and strings tens of
 * thousands of bytes long, with 200 random strings.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "css/yrcssinspector.h"
#include "css/yrcsstable.h"

namespace {

// Guards: the check must answer for any text, never throw or read out of
// bounds (run under the sanitizer build).
std::vector<std::string> HostileValues() {
  // The NUL cases are built with explicit lengths, since a plain literal would end at the first
  // NUL.
  std::vector<std::string> values = {
      "", " ", "1e400px", "-1e400", "1e-400", "nan", "NaN%", "inf", "-infinity", "0x1p3px",
      "99999999999999999999999999px", "rgb(", "rgb()", "rgb(,,)", "rgba(,,,)", "rgb(1,2,3",
      "rgba(0,0,0,1e400)", "rgba(0,0,0,nan)", "cubic-bezier(", "cubic-bezier(,,,)",
      "cubic-bezier(1e999,1,1,1)", "url(", "url()", ")", "((((", "/*", "*/", "/*/", "/**/",
      "!important!important", "!importan", "#", "##", "1px/", "/", "//", "a/b/c", ",", ",,,",
      "  \t  ", std::string(1, '\0'), std::string("1\0px", 4), "\xff\xfe", "1-4 length",
      std::string(100000, '9') + "px", std::string(50000, ' ') + "red", std::string(20000, '('),
      std::string(10000, 'a') + " " + std::string(10000, 'b'),
  };
  // A fixed seed gives the same random strings on every run, so a failure repeats.
  std::mt19937 random(20240611);
  const std::string alphabet = "0123456789.,-+e%#()/* !abcdefgprsxzimnotu\t";
  for (int i = 0; i < 200; ++i) {
    std::string value;
    // Lengths run from 0 to 39, so an empty string can come up here too.
    const int length = static_cast<int>(random() % 40);
    for (int j = 0; j < length; ++j) value += alphabet[random() % alphabet.size()];
    values.push_back(value);
  }
  return values;
}

TEST(CSSValueFuzz, EveryPropertyAnswersForHostileValues) {
  const YRCSSInspector inspector;
  const std::vector<std::string> values = HostileValues();
  for (const YRCSSTableRow& row : cssPropertyRows) {
    for (const std::string& original : values) {
      std::string value = original;
      // Streaming the row name makes a failure report which property it was.
      EXPECT_NO_THROW(inspector.CheckProperty(std::string(row.name), value)) << row.name;
    }
  }
}

}  // namespace
