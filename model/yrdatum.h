#pragma once
// A local date and time: an attribute value with fixed text forms, a tolerant
// reader of typed dates and calendar arithmetic.

#include <cstdint>
#include <ctime>
#include <ostream>
#include <string>

#include "model/yrattribute.h"

/// The argument of date arithmetic.
struct YRDatumSpan {
  int32_t days = 0;
  int32_t months = 0;
  int32_t years = 0;
};

class YRDatum : public YRXMLComplexAttribute2 {
 public:
  /// Selects the constructor that makes the current time without counting as set.
  struct Unset {};

  YRDatum();                               ///< now, set
  explicit YRDatum(Unset);                 ///< now, not set
  explicit YRDatum(time_t value);          ///< that time, set
  YRDatum(int day, int month, int year);   ///< that day at noon; day -1 is the month's last
  explicit YRDatum(const char* text);      ///< read by ParseText; failures reach the caller
  explicit YRDatum(const std::string& text);
  YRDatum(const YRDatum& other);
  YRDatum& operator=(const YRDatum& other) = default;
  ~YRDatum() override;

  bool IsSet() override;
  /// The stored form: time, extra and set, separated by blanks.
  void Print(std::ostream& out) override;
  /// Reads the text; failures only clear the valid flag.
  const std::string& Assign(const std::string& text) override;
  const char* Assign(const char* text) override;

  /// Reads a stored form or a typed date (day-month-year or year-month-day).
  void ParseText(const std::string& text);
  void SetTime(time_t value);
  void SetTime();

  int Day() const;
  int Month() const;
  int Year() const;
  int WeekDay() const;
  int Week() const;
  bool IsLeapYear(int year = 0) const;
  void SetSet(bool flag);
  bool IsNull() const;

  bool operator<(const YRDatum& other) const;
  bool operator>(const YRDatum& other) const;
  bool operator==(const YRDatum& other) const;
  bool operator<=(const YRDatum& other) const;
  bool operator>=(const YRDatum& other) const;

  void Add(const YRDatumSpan& span);
  YRDatum& operator+=(const YRDatumSpan& span);
  YRDatum& operator-=(const YRDatumSpan& span);
  YRDatum operator+(const YRDatumSpan& span) const;
  YRDatum& operator++();
  YRDatum& operator--();
  YRDatum operator++(int);
  YRDatum operator--(int);
  void ToEndOfMonth();
  /// Moves the broken-down fields only (not the time) to the quarter's first day.
  void ToQuarterStart();
  /// Whole days from the other date (today without one) to this one.
  int32_t DaysTo(const YRDatum& other) const;
  int32_t DaysTo() const;

  std::string ToDateTimeString() const;  ///< "2024-03-05 14:07:09"
  std::string ToDateString() const;      ///< "2024-03-05"
  std::string ToLongDateString(const std::string& monthNames) const;  ///< "5 de Março de 2024"
  void PrintDate() const;
  void Dump() const;

  static const std::string& MonthNames();
  /// Name n (1-12) of a comma-separated list: 0 gives the first, past the end the last.
  static std::string MonthName(const std::string& monthNames, int n, const std::string& language);

 private:
  void BuildFromDayMonthYear(int day, int month, int year);
  void SetToNow();
  int DaysInMonth() const;

  time_t _time = 0;
  int32_t _extra = 0;
  std::tm _tm{};
  int32_t _set = 0;
  uint8_t _valid = 0;
};
