// Form data as a request brings it: the first line is the content type, the
// rest the body. The body is read as the worker reads it (text up to its
// first zero byte, and the buffer with a zero byte after it), and its text
// also goes through urldecode alone.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "foundation/yrbytebuffer.h"
#include "net/yrformdata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t lineEnd = input.find('\n');
  const std::string contentType = input.substr(0, lineEnd);
  const std::string bodyBytes = lineEnd == std::string::npos ? "" : input.substr(lineEnd + 1);

  YRByteBuffer body(static_cast<uint32_t>(bodyBytes.size()) + 1);
  body.Write(bodyBytes.data(), static_cast<uint32_t>(bodyBytes.size()));
  body.PutChar('\0');
  std::map<std::string, std::string> headerFields{{"content-type", contentType}};
  std::map<std::string, std::string> parameters;
  yr_parse_form_data(headerFields, parameters, body.CStr(), body);
  urldecode(bodyBytes);
  return 0;
}
