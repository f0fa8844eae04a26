// Re-outputs share nothing: request jobs of several checker pages write their
// documents back at the same time, each with its own parser, tree and writer.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "model/yrelement.h"
#include "parser/support/reoutput.h"

namespace {

// Parse and re-output without capturing standard output, which is one per process.
std::string code_of(const std::string& text, const std::string& key, const std::string& root) {
  YRDTDSet set;
  add_checker_grammars(set);
  YRDTDParser parser;
  std::unique_ptr<YRXMLComplexElement> result(parser.Parse(text, set, key, root, 0));
  const ReOutputResult out = reoutput(parser, text);
  return out.code + out.list;
}

TEST(ReOutputThreads, ConcurrentReOutputsGiveTheSameResults) {
  const std::string page =
      "<html><body style='color:red;colr:blue'>\n<ul><li>a<li>b</ul>\n"
      "<style>a{color:red;margin:0 auto}\nb{colr:x}</style></body></html>\n";
  const std::string sheet = "a{color:red}\nb{-webkit-box:x;width:10px}\n}";
  const std::string expectedPage = code_of(page, "HTMLdocument", "Document");
  const std::string expectedSheet = code_of(sheet, "CSSdocument", "DocumentCSS");
  std::vector<int> mismatches(6, 0);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < mismatches.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 100; ++round) {
        if (code_of(page, "HTMLdocument", "Document") != expectedPage) ++mismatches[t];
        if (code_of(sheet, "CSSdocument", "DocumentCSS") != expectedSheet) ++mismatches[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const int count : mismatches) EXPECT_EQ(count, 0);
}

}  // namespace
