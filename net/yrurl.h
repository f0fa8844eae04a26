#pragma once
// A URL taken apart once, at construction; afterwards a plain value.
// Strict about the authority, loose about the rest: nothing is decoded,
// lower-cased or validated beyond the shape of scheme, user, host and port.

#include <cstdint>
#include <string>

/// What a URL's scheme is.
constexpr int32_t YR_PROTOCOL_NONE = 0;
constexpr int32_t YR_PROTOCOL_HTTP = 3;
constexpr int32_t YR_PROTOCOL_HTTPS = 4;
constexpr int32_t YR_PROTOCOL_FILE = 5;
constexpr int32_t YR_PROTOCOL_FRIMO = 6;
constexpr int32_t YR_PROTOCOL_FRIMOS = 7;

/// Direction of the data source a URL belongs to.
constexpr int32_t YR_PROTOCOL_IN = 1;
constexpr int32_t YR_PROTOCOL_OUT = 2;

class YRURL {
 public:
  YRURL() = default;
  /// Parses the text; throws YRException when its shape is wrong.
  YRURL(const std::string& text, int32_t direction);

  const std::string& Scheme() const { return _scheme; }
  const std::string& User() const { return _user; }
  const std::string& Password() const { return _password; }
  const std::string& Host() const { return _host; }
  const std::string& Port() const { return _port; }
  const std::string& Path() const { return _path; }
  const std::string& Query() const { return _query; }
  const std::string& Fragment() const { return _fragment; }
  int32_t Kind() const { return _kind; }
  int32_t Direction() const { return _direction; }

 private:
  void _parse_network(const std::string& text, std::string::size_type authority);
  void _parse_file(const std::string& text, std::string::size_type start);

  std::string _scheme;
  std::string _user;
  std::string _password;
  std::string _host;
  std::string _port;
  std::string _path;
  std::string _query;
  std::string _fragment;
  int32_t _kind = YR_PROTOCOL_NONE;
  int32_t _direction = YR_PROTOCOL_IN;
};
