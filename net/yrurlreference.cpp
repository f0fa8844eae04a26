#include "net/yrurlreference.h"

#include <vector>

namespace {

bool is_scheme_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_scheme_char(char c) {
  return is_scheme_start(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

/// A scheme and its ":" before any "/", "?" or "#".
bool has_scheme(const std::string& reference) {
  if (reference.empty() || !is_scheme_start(reference[0])) return false;
  for (char c : reference) {
    if (c == ':') return true;
    if (!is_scheme_char(c)) return false;
  }
  return false;
}

/// An absolute path without its "." and ".." segments; ".." never climbs
/// above the root, and a last "." or ".." leaves the path ending in "/".
std::string without_dot_segments(const std::string& path) {
  std::vector<std::string> kept;
  std::string::size_type start = 1;
  for (;;) {
    const std::string::size_type end = path.find('/', start);
    const bool last = end == std::string::npos;
    const std::string segment = path.substr(start, last ? std::string::npos : end - start);
    if (segment == "..") {
      if (!kept.empty()) kept.pop_back();
    } else if (segment != ".") {
      kept.push_back(segment);
    }
    if (last) {
      if (segment == "." || segment == "..") kept.emplace_back();
      break;
    }
    start = end + 1;
  }
  std::string result;
  for (const std::string& segment : kept) result += "/" + segment;
  return result.empty() ? "/" : result;
}

/// The base path up to and with its last "/": the folder a relative path lies in.
std::string folder_of(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? "/" : path.substr(0, slash + 1);
}

}  // namespace

std::string resolve_url_reference(const YRURL& base, const std::string& reference) {
  if (has_scheme(reference)) return reference;
  if (reference.compare(0, 2, "//") == 0) return base.Scheme() + ":" + reference;
  const std::string origin = base.Scheme() + "://" + base.Host() + ":" + base.Port();
  const std::string::size_type tail = reference.find_first_of("?#");
  const std::string path = reference.substr(0, tail);
  const std::string rest = tail == std::string::npos ? std::string() : reference.substr(tail);
  if (path.empty()) {
    // Only a query or a fragment: the base's path, and its query before a fragment.
    const bool keepsQuery = rest.empty() || rest[0] == '#';
    const std::string query = keepsQuery && !base.Query().empty() ? "?" + base.Query() : "";
    return origin + (base.Path().empty() ? "/" : base.Path()) + query + rest;
  }
  const std::string merged = path[0] == '/' ? path : folder_of(base.Path()) + path;
  return origin + without_dot_segments(merged) + rest;
}
