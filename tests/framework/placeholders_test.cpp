/*
 * Tests expand_placeholders, which rewrites a string in place by replacing each [[key]] with what
 * a lookup callback returns for that key and the room left under kMaxPlaceholderOutput. A table of
 * cases covers unknown keys, unclosed markers, nested and empty keys, and replacements that join
 * the text after them. Further tests cover the level limit on self-reference, the output limit,
 * linear time on large texts and the room passed to each lookup.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/yrplaceholders.h"

namespace {

// Looks keys up in a fixed table; a missing key gives an empty string, so its placeholder
// vanishes, as the "nobody" case expects.
std::string expand(std::string text, const std::map<std::string, std::string>& values) {
  expand_placeholders(text, [&values](const std::string& key, size_t) {
    const auto found = values.find(key);
    return found == values.end() ? std::string() : found->second;
  });
  return text;
}

TEST(Placeholders, Cases) {
  const std::map<std::string, std::string> values = {
      {"greeting", "World"}, {"nested", "<[[greeting]]>"}, {"open", "[[gree"},
      {"[", "bracket"},      {"", "empty key"}};
  struct Case {
    std::string text, expected;
  } cases[] = {
      {"Hello [[greeting]]", "Hello World"},
      {"Hello [[nobody]]", "Hello "},
      {"no placeholders", "no placeholders"},
      {"a [[greeting", "a [[greeting"},
      {"[[greeting]] [[b] c", "World [[b] c"},
      {"[[nested]][[nested]]", "<World><World>"},
      {"[[[]]", "bracket"},
      {"[[]]", "empty key"},
      // A replacement is read on into the text after it.
      {"[[open]]ting]]!", "World!"},
      {"ä[[greeting]]ö", "äWorldö"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(expand(c.text, values), c.expected);
  }
}

TEST(Placeholders, SelfReferenceStopsAfterItsLevels) {
  const std::string levels(kMaxPlaceholderLevels, '(');
  const std::string closing(kMaxPlaceholderLevels, ')');
  // Each level wraps one more pair of parentheses, so after kMaxPlaceholderLevels levels the
  // innermost [[x]] is left as it stands.
  EXPECT_EQ(expand("a[[x]]b", {{"x", "([[x]])"}}), "a" + levels + "[[x]]" + closing + "b");
  // A value that grows each level stops there too.
  const std::string grown = expand("[[x]]", {{"x", "[[x]][[x]]"}});
  // A value that doubles at each level is allowed at most 10 bytes past the output limit.
  EXPECT_LE(grown.size(), kMaxPlaceholderOutput + 10);
}

TEST(Placeholders, OutputStopsBeforePassingItsLimit) {
  const std::string big(kMaxPlaceholderOutput / 2 + 1, 'b');
  // Each big value is kMaxPlaceholderOutput/2+1 bytes, so the first fits but a second would pass
  // the limit; it and every placeholder after it stay unexpanded.
  EXPECT_EQ(expand("[[big]]-[[big]]-[[big]]", {{"big", big}}), big + "-[[big]]-[[big]]");
}

TEST(Placeholders, BigTextsInOnePass) {
  // Guards: splicing each replacement into the text made this quadratic.
  std::string text;
  for (int i = 0; i < 1 << 20; ++i) text += "ab[[k]]";
  // Each 7-byte "ab[[k]]" becomes the 3 bytes "abc", 2^20 times.
  EXPECT_EQ(expand(text, {{"k", "c"}}).size(), 3u << 20);

  std::string unclosed(8 << 20, '[');
  EXPECT_EQ(expand(unclosed, {}), unclosed);
}

TEST(Placeholders, EachLookupIsToldTheRoomLeft) {
  std::vector<size_t> rooms;
  std::string text = "[[a]][[a]][[big]][[a]]";
  expand_placeholders(text, [&rooms](const std::string& key,
                                     size_t room) -> std::optional<std::string> {
    rooms.push_back(room);
    if (key == "big") return std::nullopt;  // it would not fit
    return std::string(10, 'x');
  });
  EXPECT_EQ(text, std::string(20, 'x') + "[[big]][[a]]");
  // The room shrinks by 10 after each replacement. The refused "big" leaves the final [[a]]
  // unexpanded and never looked up, so only three rooms are recorded.
  EXPECT_EQ(rooms, (std::vector<size_t>{kMaxPlaceholderOutput, kMaxPlaceholderOutput - 10,
                                        kMaxPlaceholderOutput - 20}));
}

}  // namespace
