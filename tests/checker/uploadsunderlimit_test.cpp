// The console program limited to 4 GB of address space, sent eight uploads
// of the largest size at once: checks beyond the bound of documents checked
// at once wait their turn, every upload is answered whole, and the program
// serves on.
// Guards: all eight checked at once once ran out of memory, and some were
// answered 201 with a part of the page, or cut short.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "checker/support/checker_programs.h"
#include "checker/support/checker_visit.h"
#include "checker/support/running_program.h"
#include "framework/support/fake_programs.h"
#include "framework/support/raw_http.h"
#include "framework/support/scratch_directory.h"
#include "framework/support/test_server.h"

namespace {

using namespace std::chrono_literals;

constexpr int kUploads = 8;
constexpr size_t kDocumentBytes = 16 * 1024 * 1024;
constexpr auto kStartLimit = 120s;
constexpr auto kEndLimit = 120s;
constexpr int kAnswerLimitMs = 900000;

// A style sheet of the largest size: 2 MiB of dense rules, each with a
// problem, whose check takes some hundred MB, then a comment, which costs
// little time. Eight of them checked at once need more than the limit.
std::string largest_style_sheet() {
  const std::string rule = "a { colr: red; padding: 2px 4px }\n";
  std::string sheet;
  while (sheet.size() < 2 * 1024 * 1024) sheet += rule;
  sheet += "/*";
  const std::string end = "*/\n";
  return sheet + std::string(kDocumentBytes - sheet.size() - end.size(), 'x') + end;
}

bool has(const std::string& text, const std::string& piece) {
  return text.find(piece) != std::string::npos;
}

TEST(UploadsUnderALimit, EightLargestUploadsAtOnceAreAllAnsweredWhole) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve terabytes of address space up front: the program "
                  "cannot run under a limit of 4 GB";
#endif
  ScratchDirectory directory;
  FakeProgramDirectory noBrowsers;
  RunningProgram program(
      {"/bin/sh", "-c", "ulimit -v 4194304 && exec \"$0\"", console_program()}, directory.Path());
  ASSERT_TRUE(program.WaitForOutput("please, open document at ", kStartLimit)) << program.Errors();
  const std::string& output = program.Output();
  const size_t at = output.find("http://127.0.0.1:");
  ASSERT_NE(at, std::string::npos) << output;
  const auto port = static_cast<uint16_t>(std::stoi(output.substr(output.find(':', at + 5) + 1)));

  // A page of its own for each upload: one page checks one document at a time.
  std::vector<std::string> frimoids;
  for (int i = 0; i < kUploads; ++i) {
    RawHttpConnection http(port);
    frimoids.push_back(frimoid_in(http.Get("/").body));
    ASSERT_FALSE(frimoids.back().empty());
  }
  const std::string document = largest_style_sheet();
  // What each answer was: a success must be the whole page, with the check
  // or with the check's failure; any other answer must have come whole.
  std::vector<std::string> answers(kUploads);
  std::vector<std::thread> uploads;
  for (int i = 0; i < kUploads; ++i) {
    uploads.emplace_back([&, i] {
      try {
        RawHttpConnection http(port);
        http.Send(upload_request(frimoids[i], "big.css", document));
        const RawResponse answer = http.Receive(kAnswerLimitMs);  // throws when cut short
        const std::string end = "</body></html>";
        const std::string& body = answer.body;
        const bool page =
            body.size() > end.size() && body.compare(body.size() - end.size(), end.size(), end) == 0;
        const bool shown = has(body, "document has comments or errors !, (big.css) <ul") ||
                           has(body, "<hr/>not enough memory to") ||
                           has(body, "an unknown exception was caught.");
        answers[i] = answer.status >= 300 || (page && shown) ? "answered" : answer.statusLine + " cut";
      } catch (const std::exception& failure) {
        answers[i] = failure.what();
      }
    });
  }
  for (std::thread& upload : uploads) upload.join();
  EXPECT_EQ(answers, std::vector<std::string>(kUploads, "answered"));
  EXPECT_TRUE(program.Running()) << program.Errors();
  RawHttpConnection http(port);
  EXPECT_FALSE(frimoid_in(http.Get("/").body).empty());
  program.Send("quit\n");
  EXPECT_EQ(program.Wait(kEndLimit), 0) << program.Errors();
}

}  // namespace
