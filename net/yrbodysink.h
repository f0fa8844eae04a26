#pragma once
// Where the bytes of an answer's body go as the HTTP client reads them: the
// caller's document, or the parts of a multipart body.

#include <cstdint>

class YRBodySink {
 public:
  virtual ~YRBodySink() = default;
  /// False when `count` more bytes would make the document too large; asked
  /// where a length is announced, before its bytes come.
  virtual bool Fits(uint64_t count) const = 0;
  virtual void Take(const char* bytes, uint32_t count) = 0;
};
