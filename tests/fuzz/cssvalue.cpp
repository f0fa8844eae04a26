// The value check of every property and helper grammar: the input is
// "name:value"; a name that is no table row picks a row by its length.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

#include "css/yrcssinspector.h"
#include "css/yrcsstable.h"

namespace {

std::unique_ptr<YRCSSBaseclassProperty> property_for(const YRCSSInspector& inspector,
                                                     const std::string& name) {
  if (auto known = inspector.CreatePropertyOrHelper(name)) return known;
  constexpr size_t rows = std::size(cssPropertyRows) + std::size(cssHelperRows);
  const size_t row = name.size() % rows;
  const std::string_view picked = row < std::size(cssPropertyRows)
                                      ? cssPropertyRows[row].name
                                      : cssHelperRows[row - std::size(cssPropertyRows)].name;
  return inspector.CreatePropertyOrHelper(std::string(picked));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t colon = input.find(':');
  const std::string name = input.substr(0, colon);
  std::string value = colon == std::string::npos ? "" : input.substr(colon + 1);
  property_for(globalCSSInspector(), name)->CheckValue(value);
  return 0;
}
