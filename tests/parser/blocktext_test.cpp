// The re-output's block text: views of finished parts stay valid while more
// text is written, whatever the sizes of the parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser/yrblocktext.h"

namespace {

std::string part_of(size_t size, size_t seed) {
  std::string part(size, 'a');
  for (size_t at = 0; at < size; at += 97) part[at] = static_cast<char>('b' + (seed + at) % 20);
  return part;
}

TEST(BlockText, FinishedPartsStayAsWrittenWhileTheTextGrows) {
  // Empty parts, parts around a block's size, a part longer than any
  // usual block written at once and one written a byte at a time, and many
  // small parts that fill several blocks.
  std::vector<size_t> sizes = {0, 1, (128 << 10) - 1, 128 << 10, (128 << 10) + 1, 0, 3 << 20, 10, 0};
  for (size_t n = 0; n < 20000; ++n) sizes.push_back(1 + n % 300);
  sizes.push_back(1536 << 10);
  sizes.push_back(5);
  YRBlockText text;
  std::vector<std::string> expected;
  std::vector<std::string_view> finished;
  for (size_t n = 0; n < sizes.size(); ++n) {
    expected.push_back(part_of(sizes[n], n));
    if (sizes[n] == 1536 << 10) {
      for (char byte : expected.back()) text.Append(byte);
    } else {
      text.Append(expected.back());
    }
    EXPECT_EQ(text.PartInProgress().size(), sizes[n]);
    finished.push_back(text.FinishPart());
  }
  text.Append("in progress");
  for (size_t n = 0; n < sizes.size(); ++n) {
    ASSERT_EQ(finished[n], expected[n]) << "part " << n << " of " << sizes[n] << " bytes";
  }
  EXPECT_EQ(text.PartInProgress(), "in progress");
}

}  // namespace
