#pragma once
// Parsing what a hostile page could carry within a generous time, and
// keeping what came back.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/yrexception.h"
#include "model/yrelement.h"

/// Bound on the CPU time of one hostile parse; each takes well under a second
/// in the normal build, the rest is room for the sanitizers.
inline constexpr double kGenerousCpuSeconds = 30;

/// CPU time of this thread: unlike the wall clock, it does not grow with the
/// load of other programs on the machine.
double thread_cpu_seconds();

/// The piece, the given number of times.
std::string repeated(const std::string& piece, size_t times);

struct Outcome {
  bool parsed = false;
  std::string message;
  int32_t position = -1;
  std::unique_ptr<YRXMLComplexElement> document;
};

/// Parses the text with the parse helper (XMLParse, CSSParse) within the
/// time bound, its standard output swallowed; what came back.
template <typename ParseHelper>
Outcome parse_within_bound(ParseHelper& helper, const std::string& text) {
  Outcome outcome;
  const double start = thread_cpu_seconds();
  testing::internal::CaptureStdout();
  try {
    outcome.document = helper.Parse(text);
    outcome.parsed = true;
  } catch (YRException1I& failure) {
    outcome.message = failure.what();
    outcome.position = failure.GetValue();
  } catch (const YRException& failure) {
    outcome.message = failure.what();
  }
  testing::internal::GetCapturedStdout();
  EXPECT_LT(thread_cpu_seconds() - start, kGenerousCpuSeconds);
  return outcome;
}
