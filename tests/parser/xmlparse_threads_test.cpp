// Parses share nothing: request jobs of the store and the checker parse at
// the same time, each with its own parser and grammars.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "foundation/yrexception.h"
#include "parser/support/xml_parse.h"

namespace {

TEST(XMLParseThreads, ConcurrentParsesGiveTheSameResults) {
  const std::string text =
      "<?xml version=\"1.0\"?>\n<frimo a=\"1\">\n <p name='x'>t <b>u</b></p>\n<!--c--></frimo>";
  const std::string expected = printed(*XMLParse().Parse(text));
  std::vector<std::thread> threads;
  std::vector<int> mismatches(6, 0);
  for (size_t t = 0; t < mismatches.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        XMLParse xml;
        if (printed(*xml.Parse(text)) != expected) ++mismatches[t];
        // Failures too: warnings and the fatal error use the same per-parse state.
        XMLParse broken;
        broken.Parse("<a>\n</b></c>");
        try {
          broken.Parse("<a>\n< b");
          ++mismatches[t];
        } catch (const YRException&) {
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int count : mismatches) EXPECT_EQ(count, 0);
}

}  // namespace
