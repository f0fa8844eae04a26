/*
 * Implements the exception family, in which every class keeps its message in the base, where
 * what() and Message() both read it.
 */
#include "foundation/yrexception.h"

// The source line and tag are unnamed here and dropped.
YRException::YRException(const std::string& message, int32_t, const std::string&)
    : _message(message) {}

// The only constructor that keeps a second text.
YRException::YRException(const std::string& message, const std::string& secondText)
    : _message(message), _secondText(secondText) {}

YRException::~YRException() = default;

const char* YRException::what() const noexcept { return _message.c_str(); }

const std::string& YRException::Message() const noexcept { return _message; }

// The prefix is added before the base stores the message, so what() begins with it too.
YRException_SSL::YRException_SSL(const std::string& message, int32_t sourceLine,
                                 const std::string& sourceTag)
    : YRException("(SSL) " + message, sourceLine, sourceTag) {}

YRException_SSL::~YRException_SSL() = default;

YRException1I::YRException1I(const std::string& message, int32_t value, int32_t sourceLine,
                             const std::string& sourceTag)
    : YRException(message, sourceLine, sourceTag), _value(value) {}

YRException1I::~YRException1I() = default;

// Returned by reference, so a catcher can change the stored position.
int32_t& YRException1I::GetValue() { return _value; }

YRException2T::YRException2T(const std::string& message, const std::string& textC,
                             const std::string& textD, int32_t sourceLine,
                             const std::string& sourceTag)
    : YRException(message, sourceLine, sourceTag), _textC(textC), _textD(textD) {}

YRException2T::~YRException2T() = default;
