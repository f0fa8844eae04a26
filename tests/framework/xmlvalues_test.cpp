/*
 * Checks that escape_attribute_value and unescape_attribute_value round-trip any string, including
 * an embedded zero byte and multibyte UTF-8. It also checks that hand-written references decode to
 * UTF-8 while malformed ones stay as literal text, and that very long inputs still decode.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/yrxmlvalues.h"

namespace {

TEST(XMLValues, EscapeAndBack) {
  for (const std::string& value : std::initializer_list<std::string>{"", "plain", "a \"quoted\" <tag> & more", "&amp; stays a value", "line\nend\r\n",
        "äöü €", "'single'", std::string("nul\0byte", 8)}) {
    SCOPED_TRACE(value);
    const std::string escaped = escape_attribute_value(value);
    // Whatever the input, the escaped form keeps no raw '<', '>' or '"', so it can stand inside a
    // double-quoted attribute.
    EXPECT_EQ(escaped.find_first_of("<>\""), std::string::npos);
    EXPECT_EQ(unescape_attribute_value(escaped), value);
  }
  EXPECT_EQ(escape_attribute_value("a\"<&>"), "a&quot;&lt;&amp;&gt;");
}

TEST(XMLValues, ReadsReferencesWrittenByHand) {
  struct Case {
    std::string text, value;
  } cases[] = {
      {"&apos;&#65;&#x42;&#X43;", "'ABC"},
      {"&#10;&#xE4;&#x20AC;&#x1F600;", "\n\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"a & b", "a & b"},
      {"&unknown; &#0; &#xD800; &#x110000; &#; &#x; &#12a;", "&unknown; &#0; &#xD800; &#x110000; &#; &#x; &#12a;"},
      {"&ampersand", "&ampersand"},
      {"&&amp;", "&&"},
  };
  // An unknown name, code point 0, a surrogate, a value above U+10FFFF and empty or non-hex digits
  // are each kept verbatim rather than dropped or replaced.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(unescape_attribute_value(c.text), c.value);
  }
}

TEST(XMLValues, LongRunsStayLinear) {
  // 16 << 20 lone ampersands, none starting a reference, must all be copied through unchanged.
  const std::string ampersands(16 << 20, '&');
  EXPECT_EQ(unescape_attribute_value(ampersands), ampersands);
  std::string references;
  for (int i = 0; i < 1 << 20; ++i) references += "&lt;";
  EXPECT_EQ(unescape_attribute_value(references), std::string(1 << 20, '<'));
}

}  // namespace
