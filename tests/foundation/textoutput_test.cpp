// Printing into one text: counted first, then written into room of its size.
#include <gtest/gtest.h>

#include <string>

#include "foundation/yrtextoutput.h"

namespace {

template <typename Out>
void write_some(Out& out) {
  out << "a" << 'b' << 42 << std::string(5000, 'x');
  out.put('c');
  out.write("de", 2);
}

TEST(TextOutput, CountsAndWritesAllThatIsPrinted) {
  YRByteCounter counter;
  write_some(counter);
  YRTextOutput out(counter.Count());
  write_some(out);
  const std::string text = out.Take();
  EXPECT_EQ(text, "ab42" + std::string(5000, 'x') + "cde");
  EXPECT_EQ(counter.Count(), text.size());
  EXPECT_EQ(out.Take(), "");
}

}  // namespace
