/*
 * Tests YRDatum: reading typed dates in day-month-year or ISO order, its three-number stored form,
 * its text forms, month and year arithmetic, stepping, comparisons and day differences. The
 * parameterised tests run under four TZ settings and assert only dates, so a result that depended
 * on the local zone would fail in one of them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>

#include "model/yrdatum.h"

namespace {

// Print writes the stored form, three space-separated numbers whose first is the time value, for
// example 100 for time_t 100.
std::string Stored(YRDatum& date) {
  std::ostringstream out;
  date.Print(out);
  return out.str();
}

std::string Ymd(const YRDatum& date) { return date.ToDateString(); }

// The current year, from a default-constructed date, is the expected year of texts that give none.
int CurrentYear() { return YRDatum().Year(); }

// Every date test runs in several zones; dates are asserted, never hours.
class DatumInZone : public ::testing::TestWithParam<const char*> {
 protected:
  // TZ is saved, replaced and tzset called so the C library's local-time functions use the test's
  // zone; TearDown restores or removes it so later tests see the original zone.
  void SetUp() override {
    const char* previous = std::getenv("TZ");
    _hadZone = previous != nullptr;
    if (_hadZone) _previousZone = previous;
    setenv("TZ", GetParam(), 1);
    tzset();
  }
  void TearDown() override {
    if (_hadZone) {
      setenv("TZ", _previousZone.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  bool _hadZone = false;
  std::string _previousZone;
};

// UTC, Central European time with its summer rule, a fixed zone three hours behind UTC in
// angle-bracket form, and US Eastern time with its summer rule.
INSTANTIATE_TEST_SUITE_P(Zones, DatumInZone,
                         ::testing::Values("UTC0", "CET-1CEST,M3.5.0,M10.5.0/3",
                                           "<-03>3", "EST5EDT,M3.2.0,M11.1.0"));

TEST_P(DatumInZone, TypedDatesInEveryOrder) {
  const std::string thisYear = std::to_string(CurrentYear());
  struct Case {
    const char* text;
    std::string date;
  } cases[] = {
      {"5.3.2024", "2024-03-05"},       {"5/3/2024", "2024-03-05"},
      {"5-3-2024", "2024-03-05"},       {"2024-3-5", "2024-03-05"},
      {"5.3.24", "2024-03-05"},         {"5.3.75", "1975-03-05"},
      {"5.3.", thisYear + "-03-05"},    {"5.3", thisYear + "-03-05"},
      {"40.3.2024", "2024-03-31"},      {"0.3.2024", "2024-03-01"},
      {"5.13.2024", "2024-12-05"},      {"5.3.2024 10:30", "2024-03-05"},
      {"2024-03-05 14:07", "2024-03-05"}, {"31.4.2024", "2024-05-01"},
      {"29.2.2023", "2023-03-01"},      {"5.7.2040", "2040-07-05"},
  };
  // Two-digit years map 24 to 2024 and 75 to 1975. Day 40 is clamped to 31, day 0 to 1 and month
  // 13 to 12, yet 31.4 and 29.2.2023 roll into the next month's first day. A time after the date
  // is ignored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    YRDatum date(YRDatum::Unset{});
    date.Assign(std::string(c.text));
    EXPECT_TRUE(date.IsSet());
    EXPECT_EQ(Ymd(date), c.date);
    // Construction from the same text must agree with Assign.
    EXPECT_EQ(Ymd(YRDatum(c.text)), c.date);
  }
}

TEST_P(DatumInZone, UnreadableTextsOnlyClearValid) {
  for (const char* text : {"", ".5", "x.y.z", "5.99999999999.2024"}) {
    SCOPED_TRACE(text);
    YRDatum date(YRDatum::Unset{});
    date.Assign(std::string(text));
    // Unreadable text or null only unsets the date when assigned, while the constructor throws
    // invalid_argument for it.
    EXPECT_FALSE(date.IsSet());
  }
  YRDatum date(YRDatum::Unset{});
  date.Assign(static_cast<const char*>(nullptr));
  EXPECT_FALSE(date.IsSet());
  EXPECT_THROW(YRDatum(".5"), std::invalid_argument);
}

TEST_P(DatumInZone, TextWithoutSeparatorIsNow) {
  YRDatum date(YRDatum::Unset{});
  // A single number with no separator reads as today.
  date.Assign(std::string("5"));
  EXPECT_EQ(Ymd(date), Ymd(YRDatum()));
}

TEST_P(DatumInZone, StoredForm) {
  struct Case {
    const char* text;
    const char* stored;
  } cases[] = {{"100 0 1", "100 0 1"},
               {"100 7", "100 0 1"},
               {"100 0 0", "100 0 0"},
               {"5 3 2024", "5 0 2024"},
               {"4102444800 0 1", "4102444800 0 1"}};  // 2100: beyond 32 bits
  // The middle number is always written as 0, and a missing third number is written as 1.
  // 4102444800, a time in 2100, shows the time is kept beyond 32 bits.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    YRDatum date(YRDatum::Unset{});
    date.Assign(std::string(c.text));
    EXPECT_EQ(Stored(date), c.stored);
  }
  YRDatum fromTime(static_cast<time_t>(100));
  EXPECT_EQ(Stored(fromTime), "100 0 1");
}

TEST_P(DatumInZone, DatesPastTwentyThirtyEight) {
  YRDatum late(1, 1, 2040);
  EXPECT_EQ(late.ToDateString(), "2040-01-01");
  YRDatum back(YRDatum::Unset{});
  // Reading the stored form back gives the same date past the signed 32-bit limit of 2038.
  back.Assign(Stored(late));
  EXPECT_EQ(back.ToDateString(), "2040-01-01");
}

TEST_P(DatumInZone, TextForms) {
  YRDatum date(5, 3, 2024);
  const std::string full = date.ToDateTimeString();
  EXPECT_EQ(full.substr(0, 11), "2024-03-05 ");
  // "YYYY-MM-DD HH:MM:SS" is 19 characters; only the layout is checked, since the hour depends on
  // the zone.
  EXPECT_EQ(full.size(), 19u);
  EXPECT_EQ(full[13], ':');
  // Month names are Portuguese, and the long form reads "day de Month de year".
  EXPECT_EQ(date.ToLongDateString(YRDatum::MonthNames()), "5 de Março de 2024");
  EXPECT_EQ(YRDatum(7, 10, 999).ToDateString(), "999-10-07");
  EXPECT_EQ(date.WeekDay(), 2);  // a Tuesday
  EXPECT_EQ(date.Week(), 9);     // day 64 of the year
}

TEST_P(DatumInZone, MonthArithmeticKeepsTheDayInsideTheMonth) {
  struct Case {
    YRDatum start;
    YRDatumSpan span;
    const char* date;
  } cases[] = {
      {YRDatum(31, 1, 2024), {0, 1, 0}, "2024-02-29"},
      {YRDatum(31, 1, 2023), {0, 1, 0}, "2023-02-28"},
      {YRDatum(31, 3, 2024), {0, 1, 0}, "2024-04-30"},
      {YRDatum(31, 1, 2024), {31, 0, 0}, "2024-03-02"},
      {YRDatum(30, 11, 2024), {0, 3, 0}, "2025-02-28"},
      {YRDatum(31, 3, 2024), {0, -13, 0}, "2023-02-28"},
      {YRDatum(29, 2, 2024), {0, 0, 1}, "2025-02-28"},
      {YRDatum(15, 6, 2024), {-20, 0, 0}, "2024-05-26"},
  };
  // Adding months clamps the day to the target month's length (31 Jan 2024 plus one month is 29
  // Feb), while adding 31 days to 31 Jan counts on to 2 Mar. A year from 29 Feb 2024 lands on 28
  // Feb 2025.
  for (Case& c : cases) {
    SCOPED_TRACE(c.date);
    c.start.Add(c.span);
    EXPECT_EQ(Ymd(c.start), c.date);
  }
}

TEST_P(DatumInZone, StepsAndComparisons) {
  YRDatum date(28, 2, 2024);
  // Post-increment returns the old date and steps one day, here into the leap day 29 Feb 2024.
  YRDatum old = date++;
  EXPECT_EQ(Ymd(old), "2024-02-28");
  EXPECT_EQ(Ymd(date), "2024-02-29");
  EXPECT_EQ(Ymd(++date), "2024-03-01");
  EXPECT_EQ(Ymd(--date), "2024-02-29");
  EXPECT_EQ(Ymd(date + YRDatumSpan{0, 0, 1}), "2025-02-28");
  // One month back from 29 Feb 2024 is 29 Jan, since January is long enough for the day.
  date -= YRDatumSpan{0, 1, 0};
  EXPECT_EQ(Ymd(date), "2024-01-29");

  YRDatum morning(static_cast<time_t>(1709625600));  // 2024-03-05 08:00 UTC
  // The rebuilt date compares equal to a value made from 08:00 UTC even though the two were built
  // differently.
  YRDatum sameDay(morning.Day(), morning.Month(), morning.Year());
  EXPECT_TRUE(morning == sameDay);
  EXPECT_TRUE(YRDatum(1, 3, 2024) > YRDatum(28, 2, 2024));
  EXPECT_TRUE(YRDatum(31, 12, 2023) < YRDatum(1, 1, 2024));
  EXPECT_TRUE(YRDatum(1, 1, 2024) <= YRDatum(1, 1, 2024));
  EXPECT_TRUE(YRDatum(1, 1, 2024) >= YRDatum(31, 12, 2023));
}

TEST_P(DatumInZone, DaysToCountsWholeDaysAcrossDaylightSaving) {
  // DaysTo gives this date minus the argument in whole days, so a later date gives a positive
  // count. 1 Jan to 1 Jul 2024 is 182 days even across a summer-time change.
  EXPECT_EQ(YRDatum(1, 3, 2024).DaysTo(YRDatum(28, 2, 2024)), 2);
  EXPECT_EQ(YRDatum(28, 2, 2024).DaysTo(YRDatum(1, 3, 2024)), -2);
  EXPECT_EQ(YRDatum(1, 7, 2024).DaysTo(YRDatum(1, 1, 2024)), 182);
  EXPECT_EQ(YRDatum(1, 1, 2025).DaysTo(YRDatum(1, 7, 2024)), 184);
  EXPECT_EQ(YRDatum().DaysTo(), 0);
}

TEST_P(DatumInZone, MonthEndsAndQuarters) {
  // Day -1 is the month's last day; 2100 is divisible by 100 but not 400, so it is no leap year.
  EXPECT_EQ(Ymd(YRDatum(-1, 2, 2024)), "2024-02-29");
  EXPECT_EQ(Ymd(YRDatum(-1, 2, 2100)), "2100-02-28");
  EXPECT_EQ(Ymd(YRDatum(-1, 4, 2024)), "2024-04-30");

  YRDatum date(10, 2, 2023);
  date.ToEndOfMonth();
  EXPECT_EQ(Ymd(date), "2023-02-28");

  YRDatum quarter(17, 8, 2024);
  const std::string storedBefore = Stored(quarter);
  quarter.ToQuarterStart();
  EXPECT_EQ(Ymd(quarter), "2024-07-01");
  EXPECT_EQ(Stored(quarter), storedBefore);  // the time itself is not moved
}

TEST(Datum, LeapYearsAndSetFlag) {
  YRDatum date(1, 1, 2024);
  EXPECT_TRUE(date.IsLeapYear());
  EXPECT_FALSE(date.IsLeapYear(1900));
  EXPECT_TRUE(date.IsLeapYear(2000));
  EXPECT_FALSE(date.IsNull());
  // SetSet(false) makes IsNull true without giving a new date.
  date.SetSet(false);
  EXPECT_TRUE(date.IsNull());
  EXPECT_TRUE(YRDatum(YRDatum::Unset{}).IsNull());
}

TEST(Datum, MonthNamesByNumber) {
  const std::string& names = YRDatum::MonthNames();
  EXPECT_EQ(YRDatum::MonthName(names, 0, "en"), "Janeiro");
  EXPECT_EQ(YRDatum::MonthName(names, 3, "en"), "Março");
  EXPECT_EQ(YRDatum::MonthName(names, 12, "en"), "Dezembro");
  // Month numbers are held to 1..12, so 0 gives Janeiro and 13 gives Dezembro. An empty name list
  // gives an empty string, and "en" does not translate the names.
  EXPECT_EQ(YRDatum::MonthName(names, 13, "en"), "Dezembro");
  EXPECT_EQ(YRDatum::MonthName("", 3, "en"), "");
}

}  // namespace
