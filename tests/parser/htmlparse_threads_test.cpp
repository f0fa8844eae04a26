// HTML parses share nothing but the global CSS inspector of style attributes:
// request jobs parse pages at the same time, each with its own parser and set.
// (Standard output is not captured here: capturing is not thread-safe.)
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "foundation/yrexception.h"
#include "parser/support/xml_parse.h"
#include "parser/yrstandardgrammars.h"

namespace {

std::string printed_page(const std::string& text) {
  YRDTDSet set;
  add_standard_grammars(set);
  YRDTDParser parser;
  std::unique_ptr<YRXMLComplexElement> page(parser.Parse(text, set, "HTMLdocument", "Document", 0));
  return printed(*page);
}

int32_t failure_position(const std::string& text) {
  try {
    printed_page(text);
  } catch (YRException1I& failure) {
    return failure.GetValue();
  }
  return -1;
}

TEST(HTMLParseThreads, ConcurrentParsesGiveTheSameResults) {
  const std::string text =
      "<!DOCTYPE html><html><body style=\"margin: 0; color: red\">\n<ul><li>a<li>b</ul>"
      "<script>if (a<b) go();</script><div style='font-size: 12px'>x</br>y</div></body></html>";
  const std::string expected = printed_page(text);
  std::vector<std::thread> threads;
  std::vector<int> mismatches(6, 0);
  for (size_t t = 0; t < mismatches.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 100; ++i) {
        if (printed_page(text) != expected) ++mismatches[t];
        // The fatal error reads the per-parse line table.
        if (failure_position("<p>\n< b") != 4) ++mismatches[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int count : mismatches) EXPECT_EQ(count, 0);
}

}  // namespace
