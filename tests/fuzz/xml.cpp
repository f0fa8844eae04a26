// The XML parser through its front door on any text, and the printing of the
// document it gives back. A failed parse is a YRException; anything else
// leaving the parser is a fault.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/yrexception.h"
#include "parser/support/xml_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  XMLParse xml;
  try {
    std::unique_ptr<YRXMLComplexElement> document = xml.Parse(text);
    if (document) printed(*document);
  } catch (const YRException&) {
  }
  return 0;
}
