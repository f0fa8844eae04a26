// The CSS parser as the checker runs it on a style sheet, and the coloured
// re-output of what it parsed, which checks every declaration again.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/checked_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  check_document(std::string(reinterpret_cast<const char*>(data), size), "CSSdocument",
                 "DocumentCSS");
  return 0;
}
