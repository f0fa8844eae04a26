/*
 * Keeps one moment in three forms: the time_t in _time, the broken-down local fields in _tm, and
 * the set and valid flags that say whether the value counts. The constructors, ParseText and Add
 * all end in SetTime, which refreshes _tm from _time; ToQuarterStart edits _tm alone. Dates built
 * from a day, month and year sit at local noon through mktime, and comparisons read only the year,
 * month and day of _tm. Assign turns any reading failure into a cleared valid flag, while the
 * constructors that take text let the exception reach the caller.
 */
#include "model/yrdatum.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <limits>
#include <tuple>

#include "foundation/yrstring.h"
#include "foundation/yrtime.h"

namespace {

// DaysTo divides a difference of time_t seconds by this to get days.
constexpr int32_t kSecondsPerDay = 86400;

// Decimal reading as strtoull does it: leading blanks, a sign, at least one
// digit, trailing characters ignored; throws when nothing can be read.
uint64_t read_unsigned64(const std::string& text) { return std::stoull(text); }

// The same, limited to what a 32-bit unsigned reading accepts; a negative
// number wraps as it would there.
uint32_t read_unsigned32(const std::string& text) {
  const uint64_t value = read_unsigned64(text);
  constexpr uint64_t kMax32 = std::numeric_limits<uint32_t>::max();
  // A negative text wraps in stoull to a value near 2^64 and passes here. For example, "-5" gives
  // 2^64-5, which the cast cuts to 4294967291 and which a later int32_t cast reads as -5. A true
  // overflow such as "4294967296" throws.
  if (value > kMax32 && value <= std::numeric_limits<uint64_t>::max() - kMax32) {
    throw std::out_of_range("stoul");
  }
  return static_cast<uint32_t>(value);
}

// Gregorian rule: 2024 and 2000 are leap years; 1900 is not.
bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Any month outside 4, 6, 9, 11 and 2, including one out of range, gets 31.
int days_in_month(int month, int year) {
  switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return is_leap(year) ? 29 : 28;
    default:
      return 31;
  }
}

// An index past the list gives the shared empty text; ParseText takes an empty third part to mean
// the current year.
const std::string& part_or_empty(const YRStringList& parts, size_t index) {
  return index < parts.size() ? parts[index] : empty_text;
}

}  // namespace

YRDatum::YRDatum() {
  SetToNow();
  _set = 1;
}

// _set stays 0, so IsNull is true although the fields hold the current time.
YRDatum::YRDatum(Unset) { SetToNow(); }

YRDatum::YRDatum(time_t value) {
  SetTime(value);
  _set = 1;
}

YRDatum::YRDatum(int day, int month, int year) {
  // Day -1 picks the month's last day: month 2 of 2024 gives 29.
  if (day == -1) day = days_in_month(month, year);
  BuildFromDayMonthYear(day, month, year);
  _set = 1;
}

// A null pointer reads as the empty text.
YRDatum::YRDatum(const char* text) : YRDatum(std::string(text != nullptr ? text : "")) {}

YRDatum::YRDatum(const std::string& text) {
  ParseText(text);
  _set = 1;
}

// _valid is not in the list, so a copy starts with the valid flag at 0.
YRDatum::YRDatum(const YRDatum& other)
    : YRXMLComplexAttribute2(other),
      _time(other._time),
      _extra(other._extra),
      _tm(other._tm),
      _set(other._set) {}

YRDatum::~YRDatum() = default;

// ---- attribute interface ----

bool YRDatum::IsSet() { return _valid != 0 || _set != 0; }

// Writes the form that ParseText reads back through its blank-separated branch, for example "86400
// 0 1".
void YRDatum::Print(std::ostream& out) {
  out << static_cast<int64_t>(_time) << " " << _extra << " " << _set;
}

// ParseText throws on a part it cannot read as a number; the catch-all keeps that failure from
// leaving Assign.
const std::string& YRDatum::Assign(const std::string& text) {
  try {
    ParseText(text);
    _valid = 1;
  } catch (...) {
    _valid = 0;
  }
  return empty_text;
}

const char* YRDatum::Assign(const char* text) {
  // A null text clears the valid flag and leaves the date as it was.
  if (text == nullptr) {
    _valid = 0;
  } else {
    Assign(std::string(text));
  }
  return text;
}

// ---- reading ----

void YRDatum::ParseText(const std::string& text) {
  // Splitting yields a list of size 1 when the separator does not occur, which is what present
  // tests.
  const YRStringList dots = split_string(text, ".");
  const YRStringList slashes = split_string(text, "/");
  const YRStringList dashes = split_string(text, "-");
  const YRStringList blanks = split_string(text, " ");
  auto present = [](const YRStringList& parts) { return parts.size() != 1; };

  // The stored form has blanks but none of the date separators, for example "86400 0" gives time
  // 86400, extra 0 and set 1.
  if (blanks.size() >= 2 && !present(dots) && !present(slashes) && !present(dashes)) {
    // The stored form "time extra [set]" that Print writes.
    _time = static_cast<time_t>(read_unsigned64(blanks[0]));
    // The second field is read at 64 bits and cut to 32.
    _extra = static_cast<int32_t>(static_cast<uint32_t>(read_unsigned64(blanks[1])));
    _set = blanks.size() >= 3 ? static_cast<int32_t>(read_unsigned64(blanks[2])) : 1;
    SetTime(_time);
    return;
  }

  // Dots win over slashes, and slashes over dashes: in "2024-03.05" only the dots split the text.
  const YRStringList* parts = present(dots)      ? &dots
                                          : present(slashes) ? &slashes
                                          : present(dashes)  ? &dashes
                                                             : nullptr;
  // Text with no separator, such as a single number, gives the current time without throwing.
  if (parts == nullptr) {
    SetToNow();
    return;
  }
  const int32_t a = static_cast<int32_t>(read_unsigned32(part_or_empty(*parts, 0)));
  const int32_t b = static_cast<int32_t>(read_unsigned32(part_or_empty(*parts, 1)));
  // The month is clamped, so 13 becomes 12 and 0 becomes 1.
  const int month = std::clamp<int32_t>(b, 1, 12);
  int day = 0;
  int year = 0;
  const std::string& third = part_or_empty(*parts, 2);
  // Two parts such as "5.3" mean day 5, month 3 of the current year.
  if (third.empty()) {
    SetToNow();
    year = Year();
    day = std::clamp<int32_t>(a, 1, 31);
  } else {
    const int32_t c = static_cast<int32_t>(read_unsigned32(third));
    // A first part above 31 means year first: "2024-03-05" gives year 2024, day 5, while
    // "05-03-2024" gives day 5, year 2024.
    if (a > 31 && c <= 31) {
      year = a;
      day = c < 1 ? 1 : c;
    } else {
      day = std::clamp<int32_t>(a, 1, 31);
      year = c;
    }
  }
  // Two-digit years pivot at 50: 49 becomes 2049 and 50 becomes 1950.
  if (year <= 99) year += year > 49 ? 1900 : 2000;
  BuildFromDayMonthYear(day, month, year);
}

// ---- time and fields ----

void YRDatum::SetTime(time_t value) {
  _time = value;
  // Every new time drops the extra value to 0.
  _extra = 0;
  SetTime();
}

void YRDatum::SetTime() { local_time(_tm, _time); }

void YRDatum::SetToNow() { SetTime(std::time(nullptr)); }

// Noon with the daylight-saving flag set, as every built date is made.
void YRDatum::BuildFromDayMonthYear(int day, int month, int year) {
  // mktime normalizes fields out of range, so day 31 of April, which ParseText can produce,
  // becomes May 1. tm_wday and tm_yday are recomputed by mktime.
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = 12;
  fields.tm_wday = -1;
  fields.tm_yday = -1;
  fields.tm_isdst = 1;
  SetTime(std::mktime(&fields));
}

int YRDatum::Day() const { return _tm.tm_mday; }

int YRDatum::Month() const { return _tm.tm_mon + 1; }

int YRDatum::Year() const { return _tm.tm_year + 1900; }

int YRDatum::WeekDay() const { return _tm.tm_wday; }

// Zero-based, counted from the year's first day: January 1 to 7 give 0, and January 8 gives 1.
int YRDatum::Week() const { return _tm.tm_yday / 7; }

// Year 0 means the year of this date.
bool YRDatum::IsLeapYear(int year) const { return is_leap(year == 0 ? Year() : year); }

void YRDatum::SetSet(bool flag) { _set = flag ? 1 : 0; }

// Reads only the set flag; _valid plays no part.
bool YRDatum::IsNull() const { return _set == 0; }

int YRDatum::DaysInMonth() const { return days_in_month(Month(), Year()); }

// ---- comparisons: the calendar day only ----

bool YRDatum::operator<(const YRDatum& other) const {
  // Year, month and day are compared in that order, so 10:00 and 18:00 on the same day are equal.
  return std::tie(_tm.tm_year, _tm.tm_mon, _tm.tm_mday) <
         std::tie(other._tm.tm_year, other._tm.tm_mon, other._tm.tm_mday);
}

bool YRDatum::operator>(const YRDatum& other) const { return other < *this; }

bool YRDatum::operator==(const YRDatum& other) const { return !(*this < other) && !(other < *this); }

bool YRDatum::operator<=(const YRDatum& other) const { return !(other < *this); }

bool YRDatum::operator>=(const YRDatum& other) const { return !(*this < other); }

// ---- arithmetic ----

void YRDatum::Add(const YRDatumSpan& span) {
  // When days are added, or the day is 28 at most, mktime's normalization does the work: January
  // 31 plus one day becomes February 1.
  if (span.days != 0 || _tm.tm_mday <= 28) {
    _tm.tm_mday += span.days;
    _tm.tm_mon += span.months;
    _tm.tm_year += span.years;
  } else {
    // Whole months from a day 29-31: keep the day inside the new month.
    int years = span.months / 12;
    // For example, tm_mon 10 (November) plus 3 months gives 13, which becomes month 1 of the next
    // year, that is February.
    int month = span.months - 12 * years + _tm.tm_mon;
    if (month > 11) {
      month -= 12;
      ++years;
    } else if (month < 0) {
      month += 12;
      --years;
    }
    _tm.tm_mon = month;
    _tm.tm_year += years + span.years;
    // These zero-based months are April, June, September and November, which have 30 days.
    if ((month == 3 || month == 5 || month == 8 || month == 10) && _tm.tm_mday == 31) {
      _tm.tm_mday = 30;
    }
    // Month 1 is February: a non-leap year forces day 28, and a leap year turns day 30 or 31 into
    // 29.
    if (month == 1) {
      if (!is_leap(_tm.tm_year + 1900)) {
        _tm.tm_mday = 28;
      } else if (_tm.tm_mday >= 30) {
        _tm.tm_mday = 29;
      }
    }
  }
  // mktime fixes up the edited fields, and SetTime then takes its result as the new _time and _tm.
  SetTime(std::mktime(&_tm));
}

YRDatum& YRDatum::operator+=(const YRDatumSpan& span) {
  Add(span);
  return *this;
}

YRDatum& YRDatum::operator-=(const YRDatumSpan& span) {
  // Each field is negated, so subtracting one month from March 31 goes through the same month-end
  // clamping.
  Add(YRDatumSpan{-span.days, -span.months, -span.years});
  return *this;
}

YRDatum YRDatum::operator+(const YRDatumSpan& span) const {
  YRDatum sum(*this);
  sum.Add(span);
  return sum;
}

YRDatum& YRDatum::operator++() { return *this += YRDatumSpan{1, 0, 0}; }

YRDatum& YRDatum::operator--() { return *this -= YRDatumSpan{1, 0, 0}; }

// Returns the copy taken before the step.
YRDatum YRDatum::operator++(int) {
  YRDatum old(*this);
  ++*this;
  return old;
}

YRDatum YRDatum::operator--(int) {
  YRDatum old(*this);
  --*this;
  return old;
}

// Day 10 of April adds 20 days and lands on April 30.
void YRDatum::ToEndOfMonth() { Add(YRDatumSpan{DaysInMonth() - Day(), 0, 0}); }

void YRDatum::ToQuarterStart() {
  _tm.tm_mday = 1;
  // The month is rounded down to a multiple of three: tm_mon 7 (August) becomes 6 (July).
  _tm.tm_mon = _tm.tm_mon / 3 * 3;
}

int32_t YRDatum::DaysTo(const YRDatum& other) const {
  // Both dates are rebuilt at noon of their own day, so their clock times play no part; the result
  // is positive when this date is the later one.
  const YRDatum self(Day(), Month(), Year());
  const YRDatum that(other.Day(), other.Month(), other.Year());
  return static_cast<int32_t>((self._time - that._time) / kSecondsPerDay);
}

// Measures against today, made by the default constructor.
int32_t YRDatum::DaysTo() const { return DaysTo(YRDatum()); }

// ---- text forms ----

std::string YRDatum::ToDateTimeString() const {
  char text[64];
  std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d", Year(), Month(), Day(),
                _tm.tm_hour, _tm.tm_min, _tm.tm_sec);
  return text;
}

std::string YRDatum::ToDateString() const {
  char text[32];
  std::snprintf(text, sizeof text, "%d-%02d-%02d", Year(), Month(), Day());
  return text;
}

// The name comes from the given list at Month(); MonthName does not use the language it is passed.
std::string YRDatum::ToLongDateString(const std::string& monthNames) const {
  return std::to_string(Day()) + " de " + MonthName(monthNames, Month(), "en") + " de " +
         std::to_string(Year());
}

void YRDatum::PrintDate() const { std::cout << ToDateString() << std::endl; }

void YRDatum::Dump() const {
  // Prints the raw fields: mon is zero-based, and year counts from 1900.
  std::cout << "time: " << static_cast<int64_t>(_time) << "\nextra: " << _extra
            << "\nsec: " << _tm.tm_sec << "\nmin: " << _tm.tm_min << "\nhour: " << _tm.tm_hour
            << "\nmday: " << _tm.tm_mday << "\nmon: " << _tm.tm_mon << "\nyear: " << _tm.tm_year
            << "\nwday: " << _tm.tm_wday << "\nyday: " << _tm.tm_yday
            << "\nisdst: " << _tm.tm_isdst << "\n";
  PrintDate();
}

const std::string& YRDatum::MonthNames() {
  // January first, separated by commas, in the form MonthName splits.
  static const std::string names =
      "Janeiro,Fevereiro,Março,Abril,Maio,Junho,Julho,Agosto,Setembro,Outubro,Novembro,Dezembro";
  return names;
}

std::string YRDatum::MonthName(const std::string& monthNames, int n, const std::string&) {
  const YRStringList names = split_string(monthNames, ",");
  // With twelve names, n 13 gives the twelfth and n 0 gives the first.
  if (names.empty()) return std::string();
  if (n <= 0) return names.front();
  if (static_cast<size_t>(n) > names.size()) return names.back();
  return names[n - 1];
}
