#pragma once
// Codes and names of typed values. Codes 1 to 12 are single values; the
// array form of a type has its code plus 12.

#include <cstdint>
#include <string>

enum YRTypeCode : uint32_t {
  YR_NONE = 0,
  YR_STRING,
  YR_BOOL,
  YR_CHAR,
  YR_UCHAR,
  YR_INT16,
  YR_UINT16,
  YR_INT32,
  YR_UINT32,
  YR_INT64,
  YR_UINT64,
  YR_FLOAT,
  YR_DOUBLE,
  YR_STRING_ARRAY,
  YR_BOOL_ARRAY,
  YR_CHAR_ARRAY,
  YR_UCHAR_ARRAY,
  YR_INT16_ARRAY,
  YR_UINT16_ARRAY,
  YR_INT32_ARRAY,
  YR_UINT32_ARRAY,
  YR_INT64_ARRAY,
  YR_UINT64_ARRAY,
  YR_FLOAT_ARRAY,
  YR_DOUBLE_ARRAY,
};

/// The code whose name equals `name` exactly; anything else gives YR_NONE.
uint32_t type_code_from_name(std::string name);
/// "YR_NONE".
std::string none_type_name();
