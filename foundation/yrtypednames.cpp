/*
 * Maps type codes to names through one table indexed by code; the reverse lookup searches it in
 * order.
 */
#include "foundation/yrtypednames.h"

#include <array>

namespace {

// Indexed by code.
constexpr std::array<const char*, 25> kTypeNames = {
    "YR_NONE",         "YR_STRING",       "YR_BOOL",         "YR_CHAR",
    "YR_UCHAR",        "YR_INT16",        "YR_UINT16",       "YR_INT32",
    "YR_UINT32",       "YR_INT64",        "YR_UINT64",       "YR_FLOAT",
    "YR_DOUBLE",       "YR_STRING_ARRAY", "YR_BOOL_ARRAY",   "YR_CHAR_ARRAY",
    "YR_UCHAR_ARRAY",  "YR_INT16_ARRAY",  "YR_UINT16_ARRAY", "YR_INT32_ARRAY",
    "YR_UINT32_ARRAY", "YR_INT64_ARRAY",  "YR_UINT64_ARRAY", "YR_FLOAT_ARRAY",
    "YR_DOUBLE_ARRAY",
};
// Keeps table and enum in step, so a code added without a name fails to compile.
static_assert(kTypeNames.size() == YR_DOUBLE_ARRAY + 1, "one name per type code");

}  // namespace

uint32_t type_code_from_name(std::string name) {
  // Comparison is exact and case-sensitive, so "yr_int32" gives YR_NONE.
  for (uint32_t code = 0; code < kTypeNames.size(); ++code) {
    if (name == kTypeNames[code]) return code;
  }
  return YR_NONE;
}

std::string none_type_name() { return kTypeNames[YR_NONE]; }
