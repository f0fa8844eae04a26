/*
 * Implements attribute objects: a base whose defaults print nothing and store nothing, a proxy
 * forwarding to an attribute it does not own, a raw text attribute, and typed members for text,
 * double, unsigned and signed 64-bit integers and booleans. Each typed member keeps a value and a
 * set flag, and prints nothing until set. Assignment from std::string uses the throwing standard
 * conversions; assignment from a C string uses the quiet ones that give 0, and a null pointer
 * leaves the member unset.
 */
#include "model/yrattribute.h"

#include <cerrno>
#include <cstdlib>

#include "foundation/yrstring.h"

namespace {

// Conversions of a zero-terminated string that never throw: any failure gives 0.
double quiet_double(const char* text) {
  // errno is cleared first because strtod only sets it on failure; "abc" and "1e999" give 0, while
  // trailing text is ignored, so "12x" gives 12.
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text, &end);
  return (end == text || errno == ERANGE) ? 0.0 : value;
}

uint64_t quiet_uint64(const char* text) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text, &end, 10);
  return (end == text || errno == ERANGE) ? 0 : value;
}

int64_t quiet_int64(const char* text) {
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  return (end == text || errno == ERANGE) ? 0 : value;
}

}  // namespace

// ---- interface ----

YRXMLComplexAttribute2::~YRXMLComplexAttribute2() = default;

bool YRXMLComplexAttribute2::IsSet() { return true; }

void YRXMLComplexAttribute2::Print(std::ostream&) {}

const std::string& YRXMLComplexAttribute2::Assign(const std::string&) { return empty_text; }

// Returns the argument unchanged and stores nothing.
const char* YRXMLComplexAttribute2::Assign(const char* text) { return text; }

// ---- proxy ----

YRXMLComplexAttributeProxy2::YRXMLComplexAttributeProxy2(YRXMLComplexAttribute2* target)
    : _target(target) {}

// The target is not owned and must stay alive as long as the proxy is used.
bool YRXMLComplexAttributeProxy2::IsSet() { return _target->IsSet(); }

void YRXMLComplexAttributeProxy2::Print(std::ostream& out) { _target->Print(out); }

const std::string& YRXMLComplexAttributeProxy2::Assign(const std::string& text) {
  return _target->Assign(text);
}

const char* YRXMLComplexAttributeProxy2::Assign(const char* text) { return _target->Assign(text); }

// ---- generic ----

YRXMLGenericAttribute::YRXMLGenericAttribute(std::string value) : _value(std::move(value)) {}

bool YRXMLGenericAttribute::IsSet() { return true; }

void YRXMLGenericAttribute::Print(std::ostream& out) { out << _value; }

const std::string& YRXMLGenericAttribute::Assign(const std::string& text) {
  _value = text;
  return _value;
}

const char* YRXMLGenericAttribute::Assign(const char* text) {
  // A null pointer is stored as the empty text, yet the null itself is returned.
  _value = text != nullptr ? text : "";
  return text;
}

// ---- text ----

YRXMLStringYRAttribute::YRXMLStringYRAttribute() : _isSet(false) {}

YRXMLStringYRAttribute::YRXMLStringYRAttribute(std::string value) : _isSet(true) {
  _value = std::move(value);
}

bool YRXMLStringYRAttribute::IsSet() { return _isSet; }

void YRXMLStringYRAttribute::Print(std::ostream& out) {
  if (_isSet) out << _value;
}

const std::string& YRXMLStringYRAttribute::Assign(const std::string& text) {
  _isSet = true;
  _value = text;
  // The reference points at the stored text and stays valid only until the next assignment.
  return _value.str();
}

const char* YRXMLStringYRAttribute::Assign(const char* text) {
  // Assigning null makes the member unset and silent in Print, while "" sets it to the empty text.
  _isSet = text != nullptr;
  _value = text != nullptr ? text : "";
  return text;
}

const std::string& YRXMLStringYRAttribute::Value() { return _value.str(); }

// ---- double ----

YRXMLDoubleYRAttribute::YRXMLDoubleYRAttribute() : _value(0), _isSet(false) {}

YRXMLDoubleYRAttribute::YRXMLDoubleYRAttribute(double value) : _value(value), _isSet(true) {}

bool YRXMLDoubleYRAttribute::IsSet() { return _isSet; }

void YRXMLDoubleYRAttribute::Print(std::ostream& out) {
  if (_isSet) out << _value;
}

const std::string& YRXMLDoubleYRAttribute::Assign(const std::string& text) {
  _isSet = true;  // before converting: a failed assignment keeps the old value, set
  // std::stod parses a prefix, so "2.5kg" gives 2.5, while "abc" throws after the flag is already
  // set.
  _value = std::stod(text);
  return empty_text;
}

const char* YRXMLDoubleYRAttribute::Assign(const char* text) {
  _isSet = text != nullptr;
  // Unlike the std::string overload, "abc" here gives 0 without throwing, and the member counts as
  // set.
  _value = text != nullptr ? quiet_double(text) : 0;
  return text;
}

const double& YRXMLDoubleYRAttribute::Set(double value) {
  _value = value;
  _isSet = true;
  return _value;
}

const double& YRXMLDoubleYRAttribute::Value() const { return _value; }

// ---- unsigned 64-bit ----

YRXMLUint64_tYRAttribute::YRXMLUint64_tYRAttribute() : _value(0), _isSet(false) {}

YRXMLUint64_tYRAttribute::YRXMLUint64_tYRAttribute(uint64_t value)
    : _value(value), _isSet(true) {}

bool YRXMLUint64_tYRAttribute::IsSet() { return _isSet; }

void YRXMLUint64_tYRAttribute::Print(std::ostream& out) {
  if (_isSet) out << _value;
}

const std::string& YRXMLUint64_tYRAttribute::Assign(const std::string& text) {
  _isSet = true;
  _value = std::stoull(text);
  return empty_text;
}

const char* YRXMLUint64_tYRAttribute::Assign(const char* text) {
  _isSet = text != nullptr;
  _value = text != nullptr ? quiet_uint64(text) : 0;
  return text;
}

const uint64_t& YRXMLUint64_tYRAttribute::Set(uint64_t value) {
  _value = value;
  _isSet = true;
  return _value;
}

const uint64_t& YRXMLUint64_tYRAttribute::Value() const { return _value; }

// ---- signed 64-bit ----

YRXMLInt64_tYRAttribute::YRXMLInt64_tYRAttribute() : _value(0), _isSet(false) {}

YRXMLInt64_tYRAttribute::YRXMLInt64_tYRAttribute(int64_t value) : _value(value), _isSet(true) {}

bool YRXMLInt64_tYRAttribute::IsSet() { return _isSet; }

void YRXMLInt64_tYRAttribute::Print(std::ostream& out) {
  if (_isSet) out << _value;
}

const std::string& YRXMLInt64_tYRAttribute::Assign(const std::string& text) {
  _isSet = true;
  _value = std::stoll(text);
  return empty_text;
}

const char* YRXMLInt64_tYRAttribute::Assign(const char* text) {
  _isSet = text != nullptr;
  _value = text != nullptr ? quiet_int64(text) : 0;
  return text;
}

const int64_t& YRXMLInt64_tYRAttribute::Set(int64_t value) {
  _value = value;
  _isSet = true;
  return _value;
}

const int64_t& YRXMLInt64_tYRAttribute::Value() const { return _value; }

// ---- boolean ----

YRXMLBoolYRAttribute::YRXMLBoolYRAttribute() : _value(false), _isSet(false) {}

YRXMLBoolYRAttribute::YRXMLBoolYRAttribute(bool value) : _value(value), _isSet(true) {}

bool YRXMLBoolYRAttribute::IsSet() { return _isSet; }

void YRXMLBoolYRAttribute::Print(std::ostream& out) {
  // Prints 1 or 0, so a value assigned as "true" is written back as 1.
  if (_isSet) out << (_value ? "1" : "0");
}

const std::string& YRXMLBoolYRAttribute::Assign(const std::string& text) {
  _isSet = true;
  try {
    // Base 10 and a prefix: "42" gives true, "0" and "0x1" give false. "yes" throws
    // invalid_argument and "99999999999999999999" out_of_range, both logic_errors, so each falls
    // to the word test and gives false; "TRUE" gives true.
    _value = std::stoll(text) != 0;
  } catch (const std::logic_error&) {  // not a number, or too large for 64 bits
    _value = to_lower(text) == "true";
  }
  return empty_text;
}

const char* YRXMLBoolYRAttribute::Assign(const char* text) {
  _isSet = text != nullptr;
  // An empty text gives false directly instead of going through the failing number conversion.
  if (text == nullptr || *text == '\0') {
    _value = false;
  } else {
    Assign(std::string(text));
  }
  return text;
}

const bool& YRXMLBoolYRAttribute::Set(bool value) {
  _value = value;
  _isSet = true;
  return _value;
}

const bool& YRXMLBoolYRAttribute::Value() const { return _value; }
