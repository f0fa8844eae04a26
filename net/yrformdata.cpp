#include "net/yrformdata.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/yrlog.h"
#include "foundation/yrstring.h"

namespace {

using TextMap = std::map<std::string, std::string>;

const std::string kTrace = "#formulardata";

void store_field(TextMap& headerFields, TextMap& parameters, uint32_t index,
                 const std::string& name, const std::string& value) {
  headerFields[kTrace + std::to_string(index) + "lhv"] = name;
  headerFields[kTrace + std::to_string(index) + "rhv"] = value;
  parameters[name] = value;
}

void read_url_encoded(TextMap& headerFields, TextMap& parameters, const std::string& text) {
  uint32_t count = 0;
  if (text.find('&') != std::string::npos) {
    const std::vector<std::string> pieces = split_string(text, "&");
    for (const std::string& piece : pieces) {
      const auto equals = piece.find('=');
      const std::string name = urldecode(piece.substr(0, equals));
      const std::string value =
          equals == std::string::npos ? name : urldecode(piece.substr(equals + 1));
      store_field(headerFields, parameters, count, name, value);
      ++count;
      yrlog.Channel(5) << name << (count < pieces.size() ? "<:1>" : "<:2>") << value << std::endl;
    }
  } else {
    const auto equals = text.find('=');
    if (equals != std::string::npos) {
      const std::string name = urldecode(text.substr(0, equals));
      const std::string value = urldecode(text.substr(equals + 1));
      store_field(headerFields, parameters, 0, name, value);
      count = 1;
      yrlog.Channel(5) << name << "<:3>" << value << std::endl;
    }
  }
  headerFields[kTrace] = std::to_string(count);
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
// the two hyphens before the next boundary. Gives true for a field.
bool read_part(const std::string& header, std::string value, TextMap& headerFields,
               TextMap& parameters, uint32_t index) {
  const std::string firstLine = header.substr(0, header.find('\n'));
  const std::vector<std::string> tokens = split_string(firstLine, "; ");
  if (tokens.size() < 2) return false;
  const auto disposition = tokens[0].find("Content-Disposition:");
  if (disposition == std::string::npos ||
      tokens[0].find("form-data", disposition) == std::string::npos) {
    return false;
  }
  const auto nameAt = tokens[1].find("name=\"");
  if (nameAt == std::string::npos) return false;

  std::string name;
  if (!quoted_after(tokens[1], nameAt, name)) {
    // No closing quotation mark: the further tokens are plain attributes.
    for (std::size_t i = 2; i < tokens.size(); ++i) {
      const std::string token = trim(tokens[i], " ");
      const auto equals = token.find("=\"");
      std::string quoted;
      if (equals != std::string::npos && quoted_after(token, equals, quoted)) {
        parameters[token.substr(0, equals)] = quoted;
      }
    }
    return false;
  }
  store_field(headerFields, parameters, index, name, value);
  for (std::size_t i = 2; i < tokens.size(); ++i) {
    const std::string token = trim(tokens[i], " ");
    std::string fileName;
    if (token.compare(0, 10, "filename=\"") == 0 && quoted_after(token, 0, fileName)) {
      parameters[name + ".filename"] = fileName;
    }
  }
  return true;
}

void read_multipart(TextMap& headerFields, TextMap& parameters, const std::string& contentType,
                    const YRByteBuffer& body) {
  const auto boundaryAt = contentType.find("boundary=");
  if (boundaryAt == std::string::npos) {
    headerFields[kTrace] = "0";
    return;
  }
  std::string boundary = contentType.substr(boundaryAt + 9);
  if (!boundary.empty() && (boundary.back() == '\r' || boundary.back() == '\n')) boundary.pop_back();
  const auto size = static_cast<int32_t>(boundary.size());
  const char* bytes = body.Data();

  uint32_t count = 0;
  int32_t previous = YRByteBuffer::npos;
  int32_t current = body.Find(boundary.data(), size, 0);
  while (current != YRByteBuffer::npos) {
    if (previous != YRByteBuffer::npos) {
      const int32_t headerEnd = body.Find("\r\n\r\n", 4, previous + size + 1);
      const int32_t valueStart = headerEnd + 4;
      const int32_t valueEnd = current - 4;  // before "\r\n--" of the next boundary
      // A part without its blank line would reach into the next part: skip it.
      if (headerEnd != YRByteBuffer::npos && valueStart <= valueEnd) {
        const int32_t headerStart = previous + size + 2;
        const std::string header =
            headerEnd > headerStart ? std::string(bytes + headerStart, headerEnd - headerStart) : "";
        const std::string value(bytes + valueStart, valueEnd - valueStart);
        if (read_part(header, value, headerFields, parameters, count)) ++count;
      }
    }
    previous = current;
    current = body.Find(boundary.data(), size, current + size + 1);
  }
  headerFields[kTrace] = std::to_string(count);
}

}  // namespace

void yr_parse_form_data(TextMap& headerFields, TextMap& parameters, const std::string& text,
                        const YRByteBuffer& body) {
  parameters.clear();
  const auto field = headerFields.find("content-type");
  const std::string contentType = field == headerFields.end() ? "" : field->second;
  if (text.empty()) return;
  if (contentType.find("application/x-www-form-urlencoded") != std::string::npos) {
    read_url_encoded(headerFields, parameters, text);
  } else if (contentType.find("multipart/form-data") != std::string::npos) {
    read_multipart(headerFields, parameters, contentType, body);
  }
}

std::string urldecode(const std::string& text) {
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
