// The XML parser through its front door on any text, the printing of the
// document it gives back, and the coloured re-output of its tree. A failed
// parse is a YRException; anything else leaving the parser is a fault.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/yrexception.h"
#include "fuzz/support/checked_document.h"
#include "parser/support/xml_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  XMLParse xml;
  try {
    std::unique_ptr<YRXMLComplexElement> document = xml.Parse(text);
    if (document) printed(*document);
  } catch (const YRException&) {
  }
  reoutput_last_tree(xml.parser, text);
  return 0;
}
