/*
 * Splits a URL text into scheme, user, password, host, port, path, query and fragment once, at
 * construction. The constructor takes the scheme before the first colon and routes the text:
 * network schemes and "file" must have "//" next and go to _parse_network or _parse_file, refused
 * schemes throw, and any other scheme keeps only its scheme. Each failure throws a YRException
 * through fail.
 */
#include "net/yrurl.h"

#include <cstdint>

#include "foundation/yrexception.h"

namespace {

constexpr uint32_t kHighestPort = 65535;

[[noreturn]] void fail(const char* message) { throw YRException(message, __LINE__, "yrurl"); }

bool is_network_scheme(const std::string& scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "frimo" ||
         scheme == "frimos";
}

bool is_refused_scheme(const std::string& scheme) {
  return scheme == "mailto" || scheme == "news" || scheme == "nntp" || scheme == "telnet";
}

// The customary ports of this system: "https" and "frimos" use 442, "ftp" 23.
std::string default_port(const std::string& scheme) {
  if (scheme == "https" || scheme == "frimos") return "442";
  if (scheme == "ftp") return "23";
  return "80";
}

int32_t kind_of(const std::string& scheme) {
  if (scheme == "http") return YR_PROTOCOL_HTTP;
  if (scheme == "https") return YR_PROTOCOL_HTTPS;
  if (scheme == "file") return YR_PROTOCOL_FILE;
  if (scheme == "frimo") return YR_PROTOCOL_FRIMO;
  if (scheme == "frimos") return YR_PROTOCOL_FRIMOS;
  return YR_PROTOCOL_NONE;
}

// Digits only and not empty; the check runs per digit, so "65536" fails at its last digit and a
// long digit run stops before the value can overflow.
bool is_valid_port(const std::string& port) {
  if (port.empty()) return false;
  uint32_t value = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint32_t>(c - '0');
    if (value > kHighestPort) return false;
  }
  return true;
}

// compare clips at the text's end, so "http:/" compares "/" with "//" and fails.
bool starts_with_slashes(const std::string& text, std::string::size_type at) {
  return text.compare(at, 2, "//") == 0;
}

}  // namespace

// The scheme is compared as written, so "HTTP" matches no list and leaves every other field empty
// with kind NONE; "ftp" is parsed as a network URL but gets kind NONE too.
YRURL::YRURL(const std::string& text, int32_t direction) : _direction(direction) {
  const auto colon = text.find(':');
  if (colon == std::string::npos) fail("missing URL scheme");
  _scheme = text.substr(0, colon);
  if (is_network_scheme(_scheme)) {
    if (!starts_with_slashes(text, colon + 1)) fail("wrong URL scheme");
    // colon + 3 skips the ":" and both slashes.
    _parse_network(text, colon + 3);
  } else if (_scheme == "file") {
    if (!starts_with_slashes(text, colon + 1)) fail("wrong URL scheme");
    _parse_file(text, colon + 3);
  } else if (is_refused_scheme(_scheme)) {
    fail("not supported URL scheme");
  }
  _kind = kind_of(_scheme);
}

void YRURL::_parse_network(const std::string& text, std::string::size_type authority) {
  // npos here means the authority runs to the end and the URL has no path, query or fragment.
  const auto authorityEnd = text.find_first_of("/?#", authority);
  // User information only counts inside the authority: an "@" in the path
  // must not change which host is fetched from.
  const auto at = text.find('@', authority);
  if (at != std::string::npos && at < authorityEnd) {
    const std::string userInfo = text.substr(authority, at - authority);
    const auto colon = userInfo.find(':');
    _user = userInfo.substr(0, colon);
    if (colon != std::string::npos) _password = userInfo.substr(colon + 1);
    if (_user.empty()) fail("wrong URL scheme, user not defined");
    authority = at + 1;
  }

  const std::string hostPart =
      authorityEnd == std::string::npos ? text.substr(authority)
                                        : text.substr(authority, authorityEnd - authority);
  // "h:8080" gives host "h" and port "8080"; "h:" leaves an empty port, which fails.
  const auto colon = hostPart.find(':');
  if (colon != std::string::npos) {
    _host = hostPart.substr(0, colon);
    _port = hostPart.substr(colon + 1);
    if (!is_valid_port(_port)) fail("wrong URL scheme, wrong port number");
    if (_host.empty()) fail("wrong URL scheme, missing host");
  } else {
    _host = hostPart;
    // Without a colon no host check is made, so an empty host is kept.
    _port = default_port(_scheme);
  }
  if (authorityEnd == std::string::npos) return;

  const auto question = text.find('?', authorityEnd);
  if (question != std::string::npos) {
    _path = text.substr(authorityEnd, question - authorityEnd);
    const auto hash = text.find('#', question + 1);
    if (hash != std::string::npos) {
      _query = text.substr(question + 1, hash - question - 1);
      _fragment = text.substr(hash + 1);
    } else {
      _query = text.substr(question + 1);
    }
    return;
  }
  const auto hash = text.find('#', authorityEnd);
  if (hash != std::string::npos) {
    _path = text.substr(authorityEnd, hash - authorityEnd);
    _fragment = text.substr(hash + 1);
  } else {
    _path = text.substr(authorityEnd);
  }
}

void YRURL::_parse_file(const std::string& text, std::string::size_type start) {
  const auto pathEnd = text.find_first_of("?#", start);
  _path = text.substr(start, pathEnd == std::string::npos ? std::string::npos : pathEnd - start);
  if (pathEnd == std::string::npos) return;
  const std::string rest = text.substr(pathEnd + 1);
  if (text[pathEnd] == '#') {
    _fragment = rest;
    return;
  }
  const auto hash = rest.find('#');
  _query = rest.substr(0, hash);
  if (hash != std::string::npos) _fragment = rest.substr(hash + 1);
}
