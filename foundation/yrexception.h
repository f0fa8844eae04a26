#pragma once
// The one family of exceptions the system throws. Constructors take the
// source line and a source tag at the throw site; neither is kept.

#include <cstdint>
#include <exception>
#include <string>

class YRException : public std::exception {
 public:
  YRException(const std::string& message, int32_t sourceLine, const std::string& sourceTag);
  YRException(const std::string& message, const std::string& secondText);
  YRException(const YRException& other) = default;
  YRException& operator=(const YRException& other) = default;
  ~YRException() override;

  const char* what() const noexcept override;
  /// The whole message: what() ends at its first zero byte, which a message
  /// that quotes a document may hold.
  const std::string& Message() const noexcept;

 private:
  std::string _message;
  std::string _secondText;
};

/// Failure of the TLS set-up; the message always begins with "(SSL) ".
class YRException_SSL : public YRException {
 public:
  YRException_SSL(const std::string& message, int32_t sourceLine, const std::string& sourceTag);
  ~YRException_SSL() override;
};

/// Carries the byte position in a checked document at which parsing failed.
class YRException1I : public YRException {
 public:
  YRException1I(const std::string& message, int32_t value, int32_t sourceLine,
                const std::string& sourceTag);
  ~YRException1I() override;

  int32_t& GetValue();

 private:
  std::string _textA;
  std::string _textB;
  int32_t _value;
};

/// A variant with extra texts; offered but never thrown.
class YRException2T : public YRException {
 public:
  YRException2T(const std::string& message, const std::string& textC, const std::string& textD,
                int32_t sourceLine, const std::string& sourceTag);
  ~YRException2T() override;

 private:
  std::string _textA;
  std::string _textB;
  std::string _textC;
  std::string _textD;
};
