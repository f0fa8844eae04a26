// Parses and checks that run out of memory part way, at every allocation in
// turn: the parse fails with its message, the check is answered with its
// failure text and never with a part of itself, and what follows is whole.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "checker/support/checker_exchange.h"
#include "checker/support/checker_visit.h"
#include "checker/yrcheckergrammars.h"
#include "foundation/support/failing_allocator.h"
#include "foundation/yrexception.h"
#include "framework/support/fake_programs.h"
#include "parser/yrdtdparser.h"

namespace {

using failing_allocator::Failing;
constexpr uint64_t kCountOnly = UINT64_MAX;

// Problems in a style sheet and a style attribute, and a warning.
const std::string kPage =
    "<html><head><title>t</title><style>p { colr: red }</style></head>\n<body>\n"
    "<p style=\"color: nonsense\">x</p>\n<ul><li>one<li>two</ul>\n</body></html>\n";

bool has(const std::string& text, const std::string& piece) {
  return text.find(piece) != std::string::npos;
}

// The page that a parse of kPage builds, as printed; "" when it failed, with
// the failure's message.
std::string parsed_page(YRDTDParser& parser, YRDTDSet& grammars, Failing& failing,
                        std::string& message) {
  std::unique_ptr<YRXMLComplexElement> page;
  try {
    page.reset(parser.Parse(kPage, grammars, "HTMLdocument", "Document", 0));
  } catch (const YRException& failure) {
    failing.Stop();
    message = failure.what();
  } catch (const std::bad_alloc&) {
    failing.Stop();
    message = "std::bad_alloc";
  }
  failing.Stop();
  if (page == nullptr) return "";
  std::ostringstream printed;
  page->Print(printed);
  return printed.str();
}

TEST(CheckerMemory, AParseFailsWithItsMessageWhereverMemoryRunsOut) {
  YRDTDSet grammars;
  add_checker_grammars(grammars);
  std::string whole;
  uint64_t allocations = 0;
  {
    YRDTDParser parser;
    std::string message;
    Failing counting(kCountOnly);
    whole = parsed_page(parser, grammars, counting, message);
    allocations = counting.Counted();
  }
  ASSERT_NE(whole, "");
  std::vector<std::string> wrong;  // reported once standard output is back
  StdoutCapture quiet;  // each failure is written to standard output
  // Memory that ran out for one request, and memory that stays out: then
  // even the message cannot be made, but nothing ends the process.
  for (const bool once : {true, false}) {
    for (uint64_t allowed = 0; allowed < allocations; ++allowed) {
      const std::string trace = std::to_string(allowed) + (once ? " once: " : ": ");
      YRDTDParser parser;
      std::string message;
      std::string page;
      {
        Failing failing(allowed, once);
        page = parsed_page(parser, grammars, failing, message);
      }
      if (page.empty() && (message.empty() || (once && message == "std::bad_alloc"))) {
        wrong.push_back(trace + "failed with \"" + message + "\"");
      }
      if (!page.empty() && page != whole) wrong.push_back(trace + page);
      // The parser serves on.
      Failing counting(kCountOnly);
      if (parsed_page(parser, grammars, counting, message) != whole) {
        wrong.push_back(trace + "not whole after the failure");
      }
    }
  }
  quiet.Finish();
  EXPECT_EQ(wrong, std::vector<std::string>());
}

TEST(CheckerMemory, ACheckIsAnsweredWholeOrWithItsFailureWhereverMemoryRunsOut) {
  CheckerExchange checker;
  const std::map<std::string, std::string> upload = {
      {"frimocommand", "loadfile"}, {"htmlfile", kPage}, {"htmlfile.filename", "p.html"},
      {"frimoid", checker.page.GetFrimoID()}};
  StdoutCapture quiet;
  uint64_t allocations = 0;
  {
    Exchange first("/kolvey-file", 1, upload);
    const Failing counting(kCountOnly);
    checker.page.ProcessRequest(first.in, first.out);
    allocations = counting.Counted();
  }
  const std::string wholeResult = checker.Printed("ctildrslt");
  const std::string wholeArea = checker.Printed("cifrmdsply");
  ASSERT_TRUE(has(wholeResult, "<a href=\"#aroundline3\">")) << wholeResult;

  std::vector<std::string> wrong;  // reported once standard output is back
  int notChecked = 0;  // for want of memory; not counted: the parser's own failures
  int notShown = 0;
  // Every allocation up to a few thousand, then evenly spread ones; memory
  // that ran out for one request, and memory that stays out.
  const uint64_t step = allocations / 3000 + 1;
  for (const bool once : {true, false}) {
    for (uint64_t allowed = 0; allowed < allocations; allowed += step) {
      const std::string trace = std::to_string(allowed) + (once ? " once: " : ": ");
      Exchange exchange("/kolvey-file", 1, upload);
      try {
        const Failing failing(allowed, once);
        checker.page.ProcessRequest(exchange.in, exchange.out);
      } catch (const std::bad_alloc&) {
        // Not even the server's failure answer could be made: no answer.
        if (once) wrong.push_back(trace + "no answer");
        continue;
      }
      // Failed before the check began, or its failure could not be shown:
      // no page, and no success.
      if (exchange.out.status >= 500) continue;
      const std::string area = checker.Printed("cifrmdsply");
      if (has(area, "<hr/>not enough memory to check the document")) {
        ++notChecked;
      } else if (has(area, "an unknown exception was caught.")) {
        // the parser's text for a failed build
      } else if (has(area, "<hr/>not enough memory to show the checked document")) {
        ++notShown;
      } else if (without_upload_number(area) != without_upload_number(wholeArea) ||
                 checker.Printed("ctildrslt") != wholeResult) {
        wrong.push_back(trace + "a part of the check");
      }
      if (exchange.out.Body() != checker.page.PageText()) {
        wrong.push_back(trace + "a part of the page");
      }
    }
  }
  // The page serves on.
  Exchange last("/kolvey-file", 1, upload);
  checker.page.ProcessRequest(last.in, last.out);
  quiet.Finish();
  EXPECT_EQ(wrong, std::vector<std::string>());
  EXPECT_GT(notChecked, 0);
  EXPECT_GT(notShown, 0);
  EXPECT_EQ(without_upload_number(checker.Printed("cifrmdsply")), without_upload_number(wholeArea));
  EXPECT_EQ(checker.Printed("ctildrslt"), wholeResult);
}

}  // namespace
