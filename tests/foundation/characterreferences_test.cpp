// A text read with its character references, and the way back from each
// position of what was read to the bytes as written. (What is read as a
// reference is tested with the XML store's values.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/yrcharacterreferences.h"

namespace {

TEST(CharacterReferences, EveryReadPositionLeadsBackToItsWrittenBytes) {
  const struct {
    std::string written;
    std::string read;
    std::vector<size_t> writtenAt;  // for each read position and the end
  } cases[] = {
      {"", "", {0}},
      {"a&b &c;", "a&b &c;", {0, 1, 2, 3, 4, 5, 6, 7}},
      {"a&quot;b", "a\"b", {0, 1, 7, 8}},
      {"&#34;&#x27;", "\"'", {0, 5, 11}},
      // A reference that stands for several bytes: each leads to its "&".
      {"x&#x20AC;y", "x\xE2\x82\xAC" "y", {0, 1, 1, 1, 9, 10}},
      {"&amp;amp;", "&amp;", {0, 5, 6, 7, 8, 9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    const YRReadReferences read(c.written);
    EXPECT_EQ(read.Text(), c.read);
    ASSERT_EQ(c.writtenAt.size(), c.read.size() + 1);
    for (size_t position = 0; position <= c.read.size(); ++position) {
      EXPECT_EQ(read.Written(position), c.writtenAt[position]) << position;
    }
    EXPECT_EQ(read.WrittenRange(0, c.read.size()), c.written);
  }
}

TEST(CharacterReferences, MegabytesOfReferencesAreReadInOnePass) {
  std::string written;
  for (int i = 0; i < 1 << 20; ++i) written += "&quot;;";
  const YRReadReferences read(written);
  EXPECT_EQ(read.Text().size(), 2u << 20);
  EXPECT_EQ(read.Written(read.Text().size() - 1), written.size() - 1);
  EXPECT_EQ(read.WrittenRange(2, 4), "&quot;;");
}

}  // namespace
