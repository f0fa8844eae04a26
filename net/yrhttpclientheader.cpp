#include "net/yrhttpclientheader.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "foundation/yrstring.h"
#include "net/yrhttpsyntax.h"

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr uint64_t kBeyond32Bits = uint64_t{1} << 32;
// CR LF CR LF.
constexpr size_t kLongestHeaderEnd = 4;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_control_but_tab(char c) {
  return c != '\t' && has_control_character(std::string_view(&c, 1));
}

/// Calls `take` with the value of each field called `lowerName`, in order,
/// until it returns false.
template <typename Take>
void for_each_field(const YRClientHeader& header, const std::string& lowerName, Take take) {
  for (const auto& [name, value] : header.fields) {
    if (name == lowerName && !take(value)) return;
  }
}

/// The value of the digits of `text`, held at kBeyond32Bits once it passes
/// 32 bits, so that no length overflows.
uint64_t digits_value(std::string_view text) {
  uint64_t value = 0;
  for (char c : text) {
    value = std::min(kBeyond32Bits, value * 10 + static_cast<uint64_t>(c - '0'));
  }
  return value;
}

/// One field line after the first; gives why it cannot be read, or "".
std::string add_field_line(std::string_view line, YRClientHeader& split) {
  if (is_blank(line.front())) {
    // A folded line goes on with the value above it, a blank in its place.
    if (split.fields.empty()) return "a folded line with no field above it";
    std::string& value = split.fields.back().second;
    const std::string_view more = trim_view(line, kBlanks);
    if (!more.empty()) value.append(value.empty() ? "" : " ").append(more);
    return "";
  }
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return "a header line without a colon";
  const std::string_view name = line.substr(0, colon);
  if (!is_http_token(name)) return "field name \"" + std::string(name) + "\" is not a token";
  split.fields.emplace_back(to_lower(std::string(name)),
                            std::string(trim_view(line.substr(colon + 1), kBlanks)));
  return "";
}

/// Why a header line cannot be read for its bytes alone; "" when it can.
std::string unreadable_bytes(std::string_view line) {
  // Some peers end a line there, others do not: either reading hides a field.
  if (line.find('\r') != std::string_view::npos) return yrclient::kStrayCarriageReturn;
  // A value that holds one is read otherwise by each peer that takes it.
  if (line.find('\0') != std::string_view::npos) return "a zero byte in the header";
  if (std::any_of(line.begin(), line.end(), is_control_but_tab)) {
    return "a control character in the header";
  }
  return "";
}

/// What a look over a header's bytes came to.
enum class Scan { Wait, Found, StrayCarriageReturn };

/// Looks for the end of the header at the start of `bytes` from `from` on,
/// up to the first CR that ends no line. `stop` is where the look stopped:
/// the end's last byte, that CR, or the size of `bytes`.
Scan scan_header(std::string_view bytes, size_t from, YRHeaderEnd& end, size_t& stop) {
  // A CR must begin a line end; the last byte may be one that has not come whole.
  const auto stray = [bytes](size_t cr) {
    return cr + 1 < bytes.size() && bytes[cr + 1] != '\n';
  };
  for (size_t at = bytes.find_first_of("\r\n", from); at != std::string_view::npos;
       at = bytes.find_first_of("\r\n", at + 1)) {
    if (bytes[at] == '\r') {
      if (!stray(at)) continue;
      stop = at;
      return Scan::StrayCarriageReturn;
    }
    size_t next = at + 1;
    if (next < bytes.size() && bytes[next] == '\r') {
      if (stray(next)) {
        stop = next;
        return Scan::StrayCarriageReturn;
      }
      ++next;
    }
    if (next < bytes.size() && bytes[next] == '\n') {
      end.headerBytes = at > 0 && bytes[at - 1] == '\r' ? at - 1 : at;
      end.endBytes = next + 1 - end.headerBytes;
      stop = next;
      return Scan::Found;
    }
  }
  stop = bytes.size();
  return Scan::Wait;
}

}  // namespace

YRHeaderSearch::Outcome YRHeaderSearch::Look(std::string_view header, size_t lead) {
  if (lead != _lead) {
    _lead = lead;
    _searched = 0;
  }
  YRHeaderEnd end;
  size_t stop = 0;
  const Scan scan = scan_header(header, _searched, end, stop);
  if (scan == Scan::Found) {
    // An end past the limit is refused, whatever pieces brought it.
    if (lead + end.headerBytes > yrclient::kMaxHeaderBytes) return Outcome::TooLarge;
    _end = end;
    _searched = 0;
    return Outcome::Found;
  }
  // Bytes that smaller pieces would have waited on: this many may hold no end.
  const size_t waited = scan == Scan::Wait ? header.size() : stop + 1;
  if (lead + waited >= yrclient::kMaxHeaderBytes + kLongestHeaderEnd) return Outcome::TooLarge;
  if (scan == Scan::StrayCarriageReturn) return Outcome::StrayCarriageReturn;
  // The last bytes may begin an end that has not come whole.
  _searched = header.size() >= kLongestHeaderEnd - 1 ? header.size() - (kLongestHeaderEnd - 1) : 0;
  return Outcome::Wait;
}

std::string client_split_header(std::string_view header, YRClientHeader& split) {
  split = YRClientHeader();
  bool first = true;
  for (;;) {
    const size_t lf = header.find('\n');
    std::string_view line = header.substr(0, lf);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (std::string why = unreadable_bytes(line); !why.empty()) return why;
    if (first) {
      split.firstLine = std::string(line);
      first = false;
    } else if (line.empty()) {
      return "an empty line inside the header";
    } else if (std::string why = add_field_line(line, split); !why.empty()) {
      return why;
    }
    if (lf == std::string_view::npos) return "";
    header.remove_prefix(lf + 1);
  }
}

YRFieldValue client_single_field(const YRClientHeader& header, const std::string& lowerName,
                                 std::string& value) {
  YRFieldValue outcome = YRFieldValue::Missing;
  for_each_field(header, lowerName, [&](const std::string& repeated) {
    if (outcome == YRFieldValue::Read && repeated != value) {
      outcome = YRFieldValue::Differing;
      return false;
    }
    value = repeated;
    outcome = YRFieldValue::Read;
    return true;
  });
  return outcome;
}

std::optional<std::string> client_header_list(const YRClientHeader& header,
                                              const std::string& lowerName) {
  std::optional<std::string> list;
  for_each_field(header, lowerName, [&list](const std::string& value) {
    list = list ? *list + ", " + value : value;
    return true;
  });
  return list;
}

YRContentLength client_content_length(const YRClientHeader& header, uint32_t& length) {
  YRContentLength outcome = YRContentLength::Missing;
  uint64_t announced = 0;
  for_each_field(header, "content-length", [&](const std::string& value) {
    std::string_view rest = value;
    for (;;) {
      const size_t comma = rest.find(',');
      const std::string_view listed = trim_view(rest.substr(0, comma), kBlanks);
      if (!is_http_decimal(listed)) {
        outcome = YRContentLength::NotANumber;
        return false;
      }
      const uint64_t number = digits_value(listed);
      if (outcome == YRContentLength::Read && number != announced) {
        outcome = YRContentLength::Differing;
        return false;
      }
      announced = number;
      outcome = YRContentLength::Read;
      if (comma == std::string_view::npos) return true;
      rest.remove_prefix(comma + 1);
    }
  });
  if (outcome != YRContentLength::Read) return outcome;
  if (announced == kBeyond32Bits) return YRContentLength::TooLarge;
  length = static_cast<uint32_t>(announced);
  return outcome;
}

std::string client_length_refusal(YRContentLength announced) {
  switch (announced) {
    case YRContentLength::NotANumber: return "Content-Length is not a decimal number";
    case YRContentLength::Differing: return "Content-Length values differ";
    case YRContentLength::TooLarge: return "Content-Length is not a number that fits";
    case YRContentLength::Missing:
    case YRContentLength::Read: break;
  }
  return "Content-Length not read";
}

std::optional<YRStatusLine> client_status_line(const std::string& line) {
  constexpr std::string_view kVersion = "HTTP/1.";
  constexpr size_t kCodeDigits = 3;
  if (line.compare(0, kVersion.size(), kVersion) != 0 || line.size() <= kVersion.size() ||
      !is_digit(line[kVersion.size()])) {
    return std::nullopt;
  }
  YRStatusLine status;
  status.http10 = line[kVersion.size()] == '0';
  std::string_view rest(line);
  rest.remove_prefix(kVersion.size() + 1);
  if (rest.empty() || !is_blank(rest.front())) return std::nullopt;
  rest = trim_view(rest, kBlanks);
  const std::string_view code = rest.substr(0, kCodeDigits);
  if (code.size() != kCodeDigits || !is_http_decimal(code)) return std::nullopt;
  rest.remove_prefix(kCodeDigits);
  if (!rest.empty() && !is_blank(rest.front())) return std::nullopt;
  status.status = static_cast<uint32_t>(digits_value(code));
  status.reason = std::string(trim_view(rest, kBlanks));
  return status;
}

YRChunkSize client_chunk_size(std::string_view line, uint32_t& size) {
  uint64_t value = 0;
  size_t at = 0;
  for (; at < line.size() && hex_value(line[at]) >= 0; ++at) {
    value = value * 16 + static_cast<uint64_t>(hex_value(line[at]));
    if (value > std::numeric_limits<uint32_t>::max()) return YRChunkSize::TooLarge;
  }
  if (at == 0) return YRChunkSize::NoDigit;
  while (at < line.size() && is_blank(line[at])) ++at;
  if (at < line.size()) {
    // Extensions are passed over; a control character in them may end the
    // line for another reader.
    const std::string_view extensions = line.substr(at);
    if (extensions.front() != ';' ||
        std::any_of(extensions.begin(), extensions.end(), is_control_but_tab)) {
      return YRChunkSize::NotASize;
    }
  }
  size = static_cast<uint32_t>(value);
  return YRChunkSize::Read;
}

std::string client_media_type(std::string_view mediaType) {
  return to_lower(std::string(trim_view(mediaType.substr(0, mediaType.find(';')), kBlanks)));
}

std::optional<std::string> client_media_parameter(std::string_view mediaType,
                                                  std::string_view lowerName) {
  size_t at = mediaType.find(';');
  if (at == std::string_view::npos) return std::nullopt;
  const auto skip_blanks = [&] {
    while (at < mediaType.size() && is_blank(mediaType[at])) ++at;
  };
  while (at < mediaType.size()) {
    if (mediaType[at] != ';') return std::nullopt;
    ++at;
    skip_blanks();
    if (at == mediaType.size() || mediaType[at] == ';') continue;
    const size_t equals = mediaType.find('=', at);
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view name = mediaType.substr(at, equals - at);
    if (!is_http_token(name)) return std::nullopt;
    at = equals + 1;
    std::string value;
    if (at < mediaType.size() && mediaType[at] == '"') {
      for (++at; at < mediaType.size() && mediaType[at] != '"'; ++at) {
        if (mediaType[at] == '\\' && at + 1 < mediaType.size()) ++at;
        value += mediaType[at];
      }
      if (at == mediaType.size()) return std::nullopt;  // no closing quote
      ++at;
    } else {
      const size_t end = std::min(mediaType.find_first_of("; \t", at), mediaType.size());
      value = std::string(mediaType.substr(at, end - at));
      if (!is_http_token(value)) return std::nullopt;
      at = end;
    }
    skip_blanks();
    if (to_lower(std::string(name)) == lowerName) return value;
  }
  return std::nullopt;
}

bool client_has_control_or_blank(const std::string& text) {
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte == 0x7f) return true;
  }
  return false;
}
