// The URL parser on any text: a parsed URL or a YRException, nothing else.

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/yrexception.h"
#include "net/yrurl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const YRURL url(text, YR_PROTOCOL_IN);
    const YRURL copy = url;
    (void)copy;
  } catch (const YRException&) {
  }
  return 0;
}
