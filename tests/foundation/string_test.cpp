/*
 * Checks the helpers of yrstring.h against fixed inputs: splitting and key-value parsing, list
 * access, trimming, the URL, backslash, JavaScript and HTML escapes, hex digits, line counting and
 * a few constants. Most tests run a table of cases through one function, and SCOPED_TRACE names
 * the case that failed. The HTML tests hold the buffer-writing forms (write_escaped_html,
 * write_escaped_line, append_escaped_html) to the output of escape_html, so the string form serves
 * as the reference for the others.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "foundation/yrstring.h"

// A leading delimiter yields an empty first piece, but a trailing one adds no empty last piece:
// "a,b," gives two pieces, "," alone gives one empty piece and "" gives none.
TEST(StringUtilities, SplitString) {
  struct Case {
    std::string text, delimiter;
    YRStringList expected;
  } cases[] = {
      {"", ",", {}},
      {"a", ",", {"a"}},
      {"a,,b", ",", {"a", "", "b"}},
      {",a", ",", {"", "a"}},
      {"a,b,", ",", {"a", "b"}},
      {",", ",", {""}},
      {"a::b:c", "::", {"a", "b:c"}},
      {"a:::b", "::", {"a", ":b"}},  // occurrences do not overlap
      {"abc", "", {"abc"}},         // an empty delimiter leaves one piece
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " at " + c.delimiter);
    EXPECT_EQ(split_string(c.text, c.delimiter), c.expected);
  }
}

TEST(StringUtilities, ParseKeyValues) {
  // A repeated key keeps its last value, so "a" ends up as "3".
  EXPECT_EQ(parse_key_values("a=1&b=2&a=3", "&", "="), (YRStringMap{{"a", "3"}, {"b", "2"}}));
  // A pair with an empty value ("a=") and a pair with no separator ("b") are both left out, so
  // nothing remains.
  EXPECT_EQ(parse_key_values("a=&b", "&", "="), YRStringMap{});
  // An empty key is kept when it has a value, while "x=1=2", which holds the separator twice, is
  // dropped.
  EXPECT_EQ(parse_key_values("=1&x=1=2", "&", "="), (YRStringMap{{"", "1"}}));
  EXPECT_EQ(parse_key_values("w:300;h:200;", ";", ":"), (YRStringMap{{"h", "200"}, {"w", "300"}}));
  // With an empty pair delimiter the whole text is read as one pair.
  EXPECT_EQ(parse_key_values("a=1", "", "="), (YRStringMap{{"a", "1"}}));
}

TEST(StringUtilities, StringLists) {
  const YRStringList list{"x", "y"};
  EXPECT_EQ(string_list_size(list), 2);
  EXPECT_EQ(string_list_count(list), 2);
  // Compares addresses: string_list_at returns a reference into the list, not a copy.
  EXPECT_EQ(&string_list_at(list, 1), &list[1]);
  EXPECT_EQ(string_list_get(list, 0), "x");
  // Index 2 is one past the end of the two-element list; string_list_get gives an empty string
  // there.
  EXPECT_EQ(string_list_get(list, 2), "");
  EXPECT_EQ(pass_through(std::string("v")), "v");
}

TEST(StringUtilities, Trim) {
  // The second argument is a set of characters; only runs at the ends go, so the inner space
  // stays.
  EXPECT_EQ(trim("  a b  ", " "), "a b");
  EXPECT_EQ(trim(" \t a\tb \t\t", " \t"), "a\tb");
  EXPECT_EQ(trim(" \t ", " \t"), "");
  EXPECT_EQ(trim("", " "), "");
  EXPECT_EQ(trim_left("xxa", "x"), "a");
  EXPECT_EQ(trim_right("axx", "x"), "a");
  // Each one-sided form touches only its end: the trailing "x" of "xxax" stays.
  EXPECT_EQ(trim_left("xxax", "x"), "ax");
  EXPECT_EQ(trim_right("xaxx", "x"), "xa");
}

TEST(StringUtilities, Escapes) {
  // Each space becomes "%20" on its own, so two spaces in a row give two codes.
  EXPECT_EQ(encode_spaces("a b  c"), "a%20b%20%20c");
  EXPECT_EQ(encode_spaces(" "), "%20");
  std::string appended = "x";
  append_encoded_spaces(appended, "a b ");
  EXPECT_EQ(appended, "xa%20b%20");
  EXPECT_EQ(escape_spaces("my file.php"), "my\\ file.php");
  // Only the angle brackets are replaced; the ampersand and both quote kinds pass through.
  EXPECT_EQ(escape_angles("a<b>&c\"'"), "a&lt;b&gt;&c\"'");
  EXPECT_EQ(escape_js("\\n"), "\\\\n");
  EXPECT_EQ(escape_js("\n"), "\\n");
  // Both strings hold a zero byte, so they are built with explicit lengths: six of the eight input
  // characters each become a backslash pair (twelve bytes), and the vertical tab and zero byte are
  // copied raw, giving fourteen.
  EXPECT_EQ(escape_js(std::string("\b\t\f\r\"'\v\0", 8)), std::string("\\b\\t\\f\\r\\\"\\'\v\0", 14));
  // Only ASCII letters are lowered; bytes above 0x7F come back unchanged.
  EXPECT_EQ(to_lower("AbZ-\xC4\xD6"), "abz-\xC4\xD6");
}

// The four sets nest: Angles replaces only < and >; Text also replaces "&", so the "&amp;" already
// in the text becomes "&amp;amp;"; AttributeValue adds the double quote and Markup the single
// quote.
TEST(StringUtilities, HtmlEscapeSetsNestAndNeverReescape) {
  const std::string text = "<a&amp;\"'>";
  const std::pair<HtmlEscapes, const char*> cases[] = {
      {HtmlEscapes::Angles, "&lt;a&amp;\"'&gt;"},
      {HtmlEscapes::Text, "&lt;a&amp;amp;\"'&gt;"},
      {HtmlEscapes::AttributeValue, "&lt;a&amp;amp;&quot;'&gt;"},
      {HtmlEscapes::Markup, "&lt;a&amp;amp;&quot;&#39;&gt;"},
  };
  for (const auto& [set, expected] : cases) {
    SCOPED_TRACE(expected);
    EXPECT_EQ(escape_html(text, set), expected);
  }
  EXPECT_EQ(escape_document_text(text), escape_html(text, HtmlEscapes::Text));
  EXPECT_EQ(escape_markup(text), escape_html(text, HtmlEscapes::Markup));
  std::string out = "<kept>";
  // The existing "<kept>" stays unescaped; only the appended text is escaped.
  append_escaped_html(out, text, HtmlEscapes::Text);
  EXPECT_EQ(out, "<kept>" + escape_document_text(text));
}

// Guards: a zero byte went raw into a listing, a message or a result line,
// where a browser drops it. An attribute value keeps it, so that a stored
// value reads back as it was.
TEST(StringUtilities, EveryShownSetShowsAZeroByte) {
  // Built with an explicit length because the literal would end at the zero byte.
  const std::string text("a\0b", 3);
  for (const HtmlEscapes set : {HtmlEscapes::Angles, HtmlEscapes::Text, HtmlEscapes::Markup}) {
    EXPECT_EQ(escape_html(text, set), "a\xEF\xBF\xBD" "b");
  }
  EXPECT_EQ(escape_html(text, HtmlEscapes::AttributeValue), text);
}

// With K = kEscapedSliceBytes, the first run has K-1 bytes, so "<" is the last byte of the first
// slice and the rest of "<&\"'>" spills into the next; the later runs put "<" at 2K-1 and 3K-1 the
// same way.
TEST(StringUtilities, LongTextsAreEscapedWhole) {
  // Escaped in slices of kEscapedSliceBytes: escaped bytes on both sides of
  // each slice edge come out as those of short pieces do.
  std::vector<std::string> pieces;
  std::string text;
  for (size_t slice = 1; slice <= 3; ++slice) {
    // Subtracting what text already holds makes the next "<" land on the last byte of slice number
    // `slice`.
    pieces.push_back(std::string(slice * kEscapedSliceBytes - 1 - text.size(), 'x'));
    pieces.push_back("<&\"'>");
    text += pieces[pieces.size() - 2] + pieces.back();
  }
  std::string expected;
  // The expected output comes from the pieces escaped one by one, none of which reaches a slice
  // edge.
  for (const std::string& piece : pieces) expected += escape_markup(piece);
  EXPECT_EQ(escape_markup(text), expected);
}

TEST(StringUtilities, WrittenEscapesFitTheirBound) {
  // Each byte alone into exactly the room the bound promises (ASan sees any overflow).
  for (const HtmlEscapes set : {HtmlEscapes::Angles, HtmlEscapes::Text,
                                HtmlEscapes::AttributeValue, HtmlEscapes::Markup}) {
    for (int value = 0; value < 256; ++value) {
      const std::string byte(1, static_cast<char>(value));
      // A buffer exactly kMaxEscapedBytesPerByte long for each of the 256 byte values in every
      // set, so any escape longer than the bound writes past the vector.
      std::vector<char> room(kMaxEscapedBytesPerByte);
      char* end = write_escaped_html(room.data(), byte, set);
      EXPECT_EQ(std::string(room.data(), end), escape_html(byte, set)) << value;
    }
  }
  char nothing = 'x';
  // Empty input writes nothing and returns the start pointer, so one char is room enough.
  EXPECT_EQ(write_escaped_html(&nothing, std::string_view(), HtmlEscapes::Markup), &nothing);
}

TEST(StringUtilities, EscapedLineStopsAtTheFirstLineEnd) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"a<b\nc>", "a&lt;b"}, {"\n<", ""}, {"&'\"", "&amp;'\""}, {"", ""}, {"x\n\n", "x"},
      {"a>\r\nb", "a&gt;"},  {"a\rb\nc", "a"}, {"\r", ""}};
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    // Room for the longest escape of every byte plus one.
    std::vector<char> room(text.size() * kMaxEscapedBytesPerByte + 1);
    const YREscapedLine line = write_escaped_line(room.data(), text, HtmlEscapes::Text);
    EXPECT_EQ(std::string_view(room.data(), static_cast<size_t>(line.end - room.data())), expected);
    // line.read is the index of the first "\r" or "\n"; without one, find_first_of gives npos and
    // min clamps it to the text size. For "a>\r\nb" it is 2, with "a&gt;" written.
    EXPECT_EQ(line.read, std::min(text.find_first_of("\r\n"), text.size()));
  }
  // Elsewhere line ends are kept like any other byte.
  EXPECT_EQ(escape_html("a\r\n<\r", HtmlEscapes::Text), "a\r\n&lt;\r");
}

TEST(StringUtilities, DigitsAtTheEdgesOfTheirRanges) {
  // Each case sits at or just past a range edge: '/' and ':' bracket the digits, '@' and 'G' the
  // upper-case letters, '`' and 'g' the lower-case ones; a byte above 0x7F gives -1.
  const std::pair<char, int32_t> hex[] = {{'/', -1}, {'0', 0}, {'9', 9}, {':', -1}, {'@', -1},
                                          {'A', 10}, {'F', 15}, {'G', -1}, {'`', -1}, {'a', 10},
                                          {'f', 15}, {'g', -1}, {'\xB0', -1}};
  for (const auto& [c, value] : hex) {
    SCOPED_TRACE(c);
    EXPECT_EQ(hex_value(c), value);
    // is_digit must hold exactly where the hex value is 0 to 9.
    EXPECT_EQ(is_digit(c), value >= 0 && value <= 9 && c <= '9');
  }
}

TEST(StringUtilities, CountLines) {
  const std::string text("a\nb\n");
  // count_lines counts the "\n" bytes before the position, plus one, so an empty text has one
  // line.
  EXPECT_EQ(count_lines("", kNoPosition), 1u);
  EXPECT_EQ(count_lines("", 5), 1u);
  EXPECT_EQ(count_lines(text, kNoPosition), 3u);
  EXPECT_EQ(count_lines(text, 100), 3u);
  // In "a\nb\n" position 1 is the first "\n", not yet counted, giving 1; position 2 is past it,
  // giving 2; kNoPosition or a position past the end gives 3.
  EXPECT_EQ(count_lines(text, 1), 1u);
  EXPECT_EQ(count_lines(text, 2), 2u);
}

TEST(StringUtilities, Constants) {
  EXPECT_EQ(release_number(), "63");
  EXPECT_EQ(empty_text, "");
  // Sixty-four digits plus "=" at index 64; ASSERT ends the test before find and substr read a
  // table of the wrong size.
  ASSERT_EQ(base64_chars.size(), 65u);
  EXPECT_EQ(base64_chars.find('A'), 0u);
  EXPECT_EQ(base64_chars.find('a'), 26u);
  EXPECT_EQ(base64_chars.find('0'), 52u);
  EXPECT_EQ(base64_chars.substr(62), "+/=");
}

TEST(StringUtilities, SeldomUsedHelpers) {
  EXPECT_TRUE(is_true("true"));
  // Case-sensitive: only the exact lowercase word counts.
  EXPECT_FALSE(is_true("True"));

  // remove_entities drops from an "&" up to but not including the next ";", so "&amp;" leaves ";";
  // with no ";" after it the text stays as is.
  EXPECT_EQ(remove_entities("a&amp;b"), "a;b");
  EXPECT_EQ(remove_entities("a&b&lt;c"), "a;c");  // the first "&" runs to the only ";"
  EXPECT_EQ(remove_entities("x&y"), "x&y");

  // The limit includes the three dots: 6 gives "..." and the last three characters; a text already
  // at the limit is kept whole, and a limit of 2 throws.
  EXPECT_EQ(truncate_front("abcdefgh", 6), "...fgh");
  EXPECT_EQ(truncate_front("abc", 3), "abc");
  EXPECT_THROW(truncate_front("abcdef", 2), std::out_of_range);

  // Occurrences do not overlap: "aaaa" holds two, "aaa" one; an empty needle counts zero.
  EXPECT_EQ(count_occurrences("aaaa", "aa"), 2u);
  EXPECT_EQ(count_occurrences("aaa", "aa"), 1u);
  EXPECT_EQ(count_occurrences("abc", ""), 0u);

  // setenv changes the whole process's environment, so the variable is removed again before the
  // test ends; unset, tango_host gives an empty string.
  setenv("TANGO_HOST", "db:10000", 1);
  EXPECT_EQ(tango_host(), "db:10000");
  unsetenv("TANGO_HOST");
  EXPECT_EQ(tango_host(), "");
}

TEST(StringUtilities, DumpMap) {
  testing::internal::CaptureStdout();
  // Given out of order but printed sorted by key, one "[key] = value" line each.
  dump_map({{"b", "2"}, {"a", "1"}});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[a] = 1\n[b] = 2\n");
}
