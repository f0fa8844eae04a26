#include "net/yrformdata.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/yrlog.h"
#include "foundation/yrstring.h"
#include "net/yrhttplimits.h"

namespace {

using TextMap = std::map<std::string, std::string>;

const std::string kTrace = "#formulardata";
constexpr std::string_view kPartHeaderEnd = "\r\n\r\n";

/// Stores what one request's form data holds, counting every entry it makes
/// against the limit, so that a body of separators alone cannot fill memory.
class FormWriter {
 public:
  FormWriter(TextMap& headerFields, TextMap& parameters)
      : _headerFields(headerFields), _parameters(parameters) {}

  /// False, and nothing stored, once the form has made as many entries as allowed.
  bool Field(const std::string& name, const std::string& value) {
    if (!Parameter(name, value)) return false;
    _headerFields[kTrace + std::to_string(_fields) + "lhv"] = name;
    _headerFields[kTrace + std::to_string(_fields) + "rhv"] = value;
    ++_fields;
    return true;
  }
  bool Parameter(const std::string& name, const std::string& value) {
    if (_entries == yrhttp::kMaxFormFields) return false;
    ++_entries;
    _parameters[name] = value;
    return true;
  }
  /// Writes the count of fields into the trace.
  void Finish() { _headerFields[kTrace] = std::to_string(_fields); }

  uint32_t Fields() const { return _fields; }

 private:
  TextMap& _headerFields;
  TextMap& _parameters;
  uint32_t _fields = 0;
  uint32_t _entries = 0;
};

// Empty pieces between "&" make no field.
bool read_url_encoded(FormWriter& form, std::string_view text) {
  if (text.find('&') == std::string_view::npos) {
    const auto equals = text.find('=');
    if (equals != std::string_view::npos) {
      const std::string name = urldecode(text.substr(0, equals));
      const std::string value = urldecode(text.substr(equals + 1));
      form.Field(name, value);
      yrlog.Channel(5) << name << "<:3>" << value << std::endl;
    }
    return true;
  }
  // The last piece that is not empty ends here; it is logged apart.
  const size_t lastEnd = text.find_last_not_of('&') + 1;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('&', start), text.size());
    const std::string_view piece = text.substr(start, end - start);
    start = end + 1;
    if (piece.empty()) continue;
    const auto equals = piece.find('=');
    const std::string name = urldecode(piece.substr(0, equals));
    const std::string value =
        equals == std::string_view::npos ? name : urldecode(piece.substr(equals + 1));
    if (!form.Field(name, value)) return false;
    yrlog.Channel(5) << name << (end < lastEnd ? "<:1>" : "<:2>") << value << std::endl;
  }
  return true;
}

// The text between the first quotation mark at or after `from` and the next one.
bool quoted_after(const std::string& text, std::string::size_type from, std::string& quoted) {
  const auto open = text.find('"', from);
  if (open == std::string::npos) return false;
  const auto close = text.find('"', open + 1);
  if (close == std::string::npos) return false;
  quoted = text.substr(open + 1, close - open - 1);
  return true;
}

// One part of a multipart body: its first header line says whether it is a
// field and under which name; the value is the body up to the line end and
// the two hyphens before the next boundary. False once the form is full.
bool read_part(FormWriter& form, std::string_view header, std::string_view value) {
  const std::string firstLine(header.substr(0, header.find('\n')));
  const std::vector<std::string> tokens = split_string(firstLine, "; ");
  if (tokens.size() < 2) return true;
  const auto disposition = tokens[0].find("Content-Disposition:");
  if (disposition == std::string::npos ||
      tokens[0].find("form-data", disposition) == std::string::npos) {
    return true;
  }
  const auto nameAt = tokens[1].find("name=\"");
  if (nameAt == std::string::npos) return true;

  std::string name;
  if (!quoted_after(tokens[1], nameAt, name)) {
    // No closing quotation mark: the further tokens are plain attributes.
    for (std::size_t i = 2; i < tokens.size(); ++i) {
      const std::string token = trim(tokens[i], " ");
      const auto equals = token.find("=\"");
      std::string quoted;
      if (equals != std::string::npos && quoted_after(token, equals, quoted) &&
          !form.Parameter(token.substr(0, equals), quoted)) {
        return false;
      }
    }
    return true;
  }
  if (!form.Field(name, std::string(value))) return false;
  for (std::size_t i = 2; i < tokens.size(); ++i) {
    const std::string token = trim(tokens[i], " ");
    std::string fileName;
    if (token.compare(0, 10, "filename=\"") == 0 && quoted_after(token, 0, fileName) &&
        !form.Parameter(name + ".filename", fileName)) {
      return false;
    }
  }
  return true;
}

// Each part's header end is looked for only up to the next boundary, and the
// boundary search skips ahead on a mismatch, so the body is read in time
// linear in its size whatever the boundary and the bytes are.
bool read_multipart(FormWriter& form, const std::string& contentType, const YRByteBuffer& body) {
  const auto boundaryAt = contentType.find("boundary=");
  if (boundaryAt == std::string::npos) return true;
  std::string boundary = contentType.substr(boundaryAt + 9);
  if (!boundary.empty() && (boundary.back() == '\r' || boundary.back() == '\n')) {
    boundary.pop_back();
  }
  if (boundary.empty()) return true;

  const std::string_view bytes(body.Data(), body.Length());
  const std::boyer_moore_searcher findBoundary(boundary.begin(), boundary.end());
  const size_t size = boundary.size();
  // Where the next boundary starts at or after `from`, or the end of the body.
  auto next_boundary = [&](size_t from) {
    if (from >= bytes.size()) return bytes.size();
    return static_cast<size_t>(std::search(bytes.begin() + from, bytes.end(), findBoundary) -
                               bytes.begin());
  };

  size_t previous = bytes.size();
  for (size_t current = next_boundary(0); current < bytes.size();
       current = next_boundary(current + size + 1)) {
    // The part: from the line end after the boundary before up to the
    // "\r\n--" before this one; its header lines start after that line end.
    const size_t partStart = previous + size + 1;
    const size_t partEnd = current >= 4 ? current - 4 : 0;
    if (previous < bytes.size() && partStart < partEnd) {
      const std::string_view part = bytes.substr(partStart, partEnd - partStart);
      const size_t headerEnd = part.find(kPartHeaderEnd);
      // A part without its blank line would reach into the next part: skip it.
      if (headerEnd != std::string_view::npos) {
        const std::string_view header = part.substr(1, std::max<size_t>(headerEnd, 1) - 1);
        const std::string_view value = part.substr(headerEnd + kPartHeaderEnd.size());
        if (!read_part(form, header, value)) return false;
      }
    }
    previous = current;
  }
  return true;
}

}  // namespace

bool yr_parse_form_data(TextMap& headerFields, TextMap& parameters, std::string_view text,
                        const YRByteBuffer& body) {
  parameters.clear();
  const auto field = headerFields.find("content-type");
  const std::string contentType = field == headerFields.end() ? "" : field->second;
  if (text.empty()) return true;
  FormWriter form(headerFields, parameters);
  bool withinLimit = true;
  if (contentType.find("application/x-www-form-urlencoded") != std::string::npos) {
    withinLimit = read_url_encoded(form, text);
  } else if (contentType.find("multipart/form-data") != std::string::npos) {
    withinLimit = read_multipart(form, contentType, body);
  } else {
    return true;
  }
  form.Finish();
  if (!withinLimit) {
    yrlog.Channel(1) << "form data over " << yrhttp::kMaxFormFields << " fields" << std::endl;
  }
  return withinLimit;
}

std::string urldecode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::string::size_type i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      decoded += ' ';
      continue;
    }
    if (c != '%') {
      decoded += c;
      continue;
    }
    // Up to two characters, never past the end; the hexadecimal digits
    // they start with give the code (none give 0, which writes nothing).
    const auto taken = std::min<std::string::size_type>(2, text.size() - i - 1);
    uint32_t code = 0;
    for (std::string::size_type k = 1; k <= taken && hex_value(text[i + k]) >= 0; ++k) {
      code = code * 16 + static_cast<uint32_t>(hex_value(text[i + k]));
    }
    i += taken;
    if (code == 0) continue;
    if (code >= 0xC0) {
      decoded += '\xC3';
      decoded += static_cast<char>(code - 0x40);
    } else if (code >= 0x80) {
      decoded += '\xC2';
      decoded += static_cast<char>(code);
    } else {
      decoded += static_cast<char>(code);
    }
  }
  return decoded;
}
