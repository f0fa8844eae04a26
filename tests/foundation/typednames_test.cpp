/*
 * Checks that type_code_from_name gives exact names their codes and array names their element code
 * plus 12, and gives 0 for any other text, including other case, spaces and a doubled suffix.
 */
#include <gtest/gtest.h>

#include "foundation/yrtypednames.h"

TEST(TypedNames, NamesGiveTheirCodes) {
  EXPECT_EQ(type_code_from_name("YR_STRING"), 1u);
  EXPECT_EQ(type_code_from_name("YR_DOUBLE"), 12u);
  EXPECT_EQ(type_code_from_name("YR_DOUBLE_ARRAY"), 24u);
  EXPECT_EQ(type_code_from_name("YR_INT64_ARRAY"), YR_INT64 + 12u);
  EXPECT_EQ(type_code_from_name("YR_NONE"), 0u);
  EXPECT_EQ(none_type_name(), "YR_NONE");
}

TEST(TypedNames, AnythingElseIsNone) {
  for (const char* text : {"", "yr_string", " YR_STRING", "YR_STRING ", "YR_STRING_ARRAY_ARRAY"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(type_code_from_name(text), 0u);
  }
}
