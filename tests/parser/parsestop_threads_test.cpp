// A parse and a re-output of a large document end soon after the scheduler
// running them stops, so that "quit" does not wait for a check to finish.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <string>
#include <thread>

#include "foundation/yrscheduler.h"
#include "parser/support/html_parse.h"
#include "parser/support/reoutput.h"

namespace {

using namespace std::chrono_literals;

std::string open_paragraphs(size_t size) {
  std::string text = "<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n";
  while (text.size() < size) text += "<p>x";
  return text + "</body></html>\n";
}

// How a job's work ended: "ran to its end" or the text of what it threw.
std::string run_and_stop(const std::function<void()>& work) {
  std::atomic<bool> started{false};
  std::string end;
  YRSorvekScheduler2 scheduler;
  scheduler.AddJob(
      [&](YRSorvekJobParametersAndResult* parameters) {
        started = true;
        try {
          work();
          end = "ran to its end";
        } catch (const std::exception& thrown) {
          end = thrown.what();
        }
        return parameters;
      },
      nullptr, YRSorvekJobAtttributes());
  while (!started) std::this_thread::yield();
  std::this_thread::sleep_for(100ms);  // well into the work
  const auto stopping = std::chrono::steady_clock::now();
  scheduler.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - stopping, 60s);
  return end;
}

// Guards: "quit" during the check of a 16 MiB page waited 20 to 40 s for it.
TEST(ParseStopThreads, AParseAndAReOutputEndWhenTheSchedulerStops) {
  const std::string page = open_paragraphs(8 << 20);
  HTMLParse html;
  testing::internal::CaptureStdout();  // the parse reports its failure there
  const std::string parseEnd = run_and_stop([&] {
    html.parser.ParseWithoutResult(page, html.set, "HTMLdocument", "Document");
  });
  testing::internal::GetCapturedStdout();
  EXPECT_NE(parseEnd.find("server stopping"), std::string::npos) << parseEnd;

  html.parser.ParseWithoutResult(page, html.set, "HTMLdocument", "Document");
  const std::string reOutputEnd = run_and_stop([&] { reoutput(html.parser, page); });
  EXPECT_NE(reOutputEnd.find("server stopping"), std::string::npos) << reOutputEnd;
}

}  // namespace
