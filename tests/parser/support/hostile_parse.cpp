/*
 * Measures this thread's CPU time and builds texts of one piece repeated.
 */
#include "parser/support/hostile_parse.h"

#include <ctime>

double thread_cpu_seconds() {
  timespec used{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
  return static_cast<double>(used.tv_sec) + used.tv_nsec / 1e9;
}

std::string repeated(const std::string& piece, size_t times) {
  std::string text;
  // One allocation for the whole text.
  text.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}
