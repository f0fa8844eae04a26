/*
 * Checks YRTimer, now_text, local_time and to_double. A timer given zero or negative microseconds
 * is expired at once, while a long one counts down and Restart rearms it with a new length.
 * now_text has a fixed 24-character form with no newline, and local_time fills a std::tm correctly
 * past 2038. to_double maps empty text to 0 and throws for text that isn't a number or is out of
 * range.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "foundation/yrtime.h"

TEST(Timer, ZeroAndNegativeExpireAtOnce) {
  for (int32_t microseconds : {0, -5}) {
    YRTimer timer(microseconds);
    EXPECT_TRUE(timer.Expired());
    EXPECT_LE(timer.Remaining(), 0);
  }
}

TEST(Timer, LongTimerRunsAndRestartRearms) {
  // 600000000 microseconds is ten minutes, and the next check allows ten seconds to pass.
  YRTimer timer(600000000);
  EXPECT_FALSE(timer.Expired());
  EXPECT_LE(timer.Remaining(), 600000000);
  EXPECT_GT(timer.Remaining(), 590000000);

  timer.Restart(0);
  EXPECT_TRUE(timer.Expired());
  timer.Restart(2147483647);  // the longest a timer can run, about 35 minutes
  EXPECT_FALSE(timer.Expired());
  EXPECT_GT(timer.Remaining(), 2140000000);
}

TEST(TimeText, NowTextHasTheFixedForm) {
  const std::string text = now_text();
  // The positions checked fit a form such as "Thu Dec 10 14:05:09 2026", with a space at 3 and
  // colons at 13 and 16.
  ASSERT_EQ(text.size(), 24u);
  EXPECT_NE(text.back(), '\n');
  EXPECT_EQ(text[3], ' ');
  EXPECT_EQ(text[13], ':');
  EXPECT_EQ(text[16], ':');
}

TEST(TimeText, LocalTimeBreaksDown) {
  // The zone stays UTC for the rest of the process, so local time here is UTC.
  setenv("TZ", "UTC", 1);
  tzset();
  std::tm fields{};
  // 2026-12-10 14:05:09 UTC; past 2038 as well.
  EXPECT_EQ(local_time(fields, 1796911509), 0);
  // tm_year counts from 1900 and tm_mon from zero: 126 and 11 give December 2026.
  EXPECT_EQ(fields.tm_year, 126);
  EXPECT_EQ(fields.tm_mon, 11);
  EXPECT_EQ(fields.tm_mday, 10);
  EXPECT_EQ(fields.tm_hour, 14);
  EXPECT_EQ(fields.tm_min, 5);
  local_time(fields, std::time_t{4102444800});  // 2100-01-01
  EXPECT_EQ(fields.tm_year, 200);
}

TEST(TimeText, ToDouble) {
  EXPECT_EQ(to_double(""), 0.0);
  EXPECT_EQ(to_double("3.25"), 3.25);
  EXPECT_THROW(to_double("abc"), std::invalid_argument);
  EXPECT_THROW(to_double("1e999"), std::out_of_range);
}
