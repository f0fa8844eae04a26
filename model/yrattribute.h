#pragma once
// Attribute objects of the element model: the interface, the raw text
// attribute the element makes for unknown names, the typed member attributes,
// and the proxy through which an element's map reaches a member.

#include <cstdint>
#include <ostream>
#include <string>

#include "parser/yrnodetext.h"

/// What an element's attribute map holds: set or not, printable, assignable from text.
class YRXMLComplexAttribute2 {
 public:
  virtual ~YRXMLComplexAttribute2();
  virtual bool IsSet();
  virtual void Print(std::ostream& out);
  virtual const std::string& Assign(const std::string& text);
  virtual const char* Assign(const char* text);
};

/// Forwards everything to a member attribute it does not own.
class YRXMLComplexAttributeProxy2 : public YRXMLComplexAttribute2 {
 public:
  explicit YRXMLComplexAttributeProxy2(YRXMLComplexAttribute2* target);
  bool IsSet() override;
  void Print(std::ostream& out) override;
  const std::string& Assign(const std::string& text) override;
  const char* Assign(const char* text) override;

 private:
  YRXMLComplexAttribute2* _target;
};

/// A raw text value; always set.
class YRXMLGenericAttribute : public YRXMLComplexAttribute2 {
 public:
  explicit YRXMLGenericAttribute(std::string value);
  bool IsSet() override;
  void Print(std::ostream& out) override;
  const std::string& Assign(const std::string& text) override;
  const char* Assign(const char* text) override;

 private:
  std::string _value;
};

/// A text member; printed only once set (the empty text counts as set).
class YRXMLStringYRAttribute : public YRXMLComplexAttribute2 {
 public:
  YRXMLStringYRAttribute();
  explicit YRXMLStringYRAttribute(std::string value);
  bool IsSet() override;
  void Print(std::ostream& out) override;
  const std::string& Assign(const std::string& text) override;
  const char* Assign(const char* text) override;
  virtual const std::string& Value();

 private:
  YRNodeText _value;  // one pointer while empty: every HTML element has two of these
  bool _isSet;
};

/// A double member; text assignment throws std::invalid_argument / std::out_of_range ("stod").
class YRXMLDoubleYRAttribute : public YRXMLComplexAttribute2 {
 public:
  YRXMLDoubleYRAttribute();
  explicit YRXMLDoubleYRAttribute(double value);
  bool IsSet() override;
  void Print(std::ostream& out) override;
  const std::string& Assign(const std::string& text) override;
  const char* Assign(const char* text) override;
  const double& Set(double value);
  const double& Value() const;

 private:
  double _value;
  bool _isSet;
};

/// An unsigned 64-bit member; "-1" gives the largest value, as strtoull does ("stoull").
class YRXMLUint64_tYRAttribute : public YRXMLComplexAttribute2 {
 public:
  YRXMLUint64_tYRAttribute();
  explicit YRXMLUint64_tYRAttribute(uint64_t value);
  bool IsSet() override;
  void Print(std::ostream& out) override;
  const std::string& Assign(const std::string& text) override;
  const char* Assign(const char* text) override;
  const uint64_t& Set(uint64_t value);
  const uint64_t& Value() const;

 private:
  uint64_t _value;
  bool _isSet;
};

/// A signed 64-bit member ("stoll").
class YRXMLInt64_tYRAttribute : public YRXMLComplexAttribute2 {
 public:
  YRXMLInt64_tYRAttribute();
  explicit YRXMLInt64_tYRAttribute(int64_t value);
  bool IsSet() override;
  void Print(std::ostream& out) override;
  const std::string& Assign(const std::string& text) override;
  const char* Assign(const char* text) override;
  const int64_t& Set(int64_t value);
  const int64_t& Value() const;

 private:
  int64_t _value;
  bool _isSet;
};

/// A boolean member: a number (nonzero is true) or the word "true" in any case; prints 1 or 0.
class YRXMLBoolYRAttribute : public YRXMLComplexAttribute2 {
 public:
  YRXMLBoolYRAttribute();
  explicit YRXMLBoolYRAttribute(bool value);
  bool IsSet() override;
  void Print(std::ostream& out) override;
  const std::string& Assign(const std::string& text) override;
  const char* Assign(const char* text) override;
  const bool& Set(bool value);
  const bool& Value() const;

 private:
  bool _value;
  bool _isSet;
};
