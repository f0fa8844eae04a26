/*
 * Tests how each typed attribute converts assigned text, when it counts as set and what Print
 * writes. The std::string form of Assign goes through the standard string-to-number conversions
 * and can throw. The const char* form never throws and unsets the typed attributes on null. A
 * proxy acts on a target it does not destroy, and the generic attribute stays set even after a
 * null assignment.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "model/yrattribute.h"

namespace {

// Returns what Print writes; an unset attribute writes nothing.
std::string Printed(YRXMLComplexAttribute2& attribute) {
  std::ostringstream out;
  attribute.Print(out);
  return out.str();
}

TEST(DoubleAttribute, TextAssignmentThrowsAndStaysSetWithOldValue) {
  YRXMLDoubleYRAttribute number;
  EXPECT_FALSE(number.IsSet());
  EXPECT_EQ(Printed(number), "");

  // Leading spaces and trailing non-numeric text are skipped, as std::stod does: "  42.5px" reads
  // 42.5.
  number.Assign(std::string("  42.5px"));
  EXPECT_EQ(number.Value(), 42.5);

  try {
    number.Assign(std::string("wide"));
    FAIL() << "no exception";
  } catch (const std::invalid_argument& error) {
    // The message "stod" shows the std::string form goes through std::stod, whose exception
    // carries that name.
    EXPECT_STREQ(error.what(), "stod");
  }
  EXPECT_TRUE(number.IsSet());
  EXPECT_EQ(number.Value(), 42.5);

  // 1e400 is beyond the largest double (about 1.8e308), so std::stod throws out_of_range.
  EXPECT_THROW(number.Assign(std::string("1e400")), std::out_of_range);

  number.Assign("wide");  // the character-string form never throws
  // Unreadable text through the char* form gives 0 and still counts as set.
  EXPECT_EQ(number.Value(), 0);
  EXPECT_TRUE(number.IsSet());
}

TEST(DoubleAttribute, PrintsInTheStreamsDefaultForm) {
  struct Case {
    double value;
    const char* printed;
  } cases[] = {{0.5, "0.5"}, {1234567, "1.23457e+06"}, {70, "70"}, {-3.25, "-3.25"}};
  // The default stream form keeps six significant digits, so 1234567 prints as 1.23457e+06.
  for (const Case& c : cases) {
    YRXMLDoubleYRAttribute number(c.value);
    EXPECT_EQ(Printed(number), c.printed);
  }
}

TEST(TypedAttributes, CharacterStringNullUnsetsAndEmptyGivesZero) {
  YRXMLInt64_tYRAttribute signedNumber(7);
  signedNumber.Assign("");
  EXPECT_TRUE(signedNumber.IsSet());
  EXPECT_EQ(signedNumber.Value(), 0);
  signedNumber.Assign(static_cast<const char*>(nullptr));
  EXPECT_FALSE(signedNumber.IsSet());
  EXPECT_EQ(Printed(signedNumber), "");

  YRXMLBoolYRAttribute flag(true);
  flag.Assign(static_cast<const char*>(nullptr));
  EXPECT_FALSE(flag.IsSet());
  EXPECT_FALSE(flag.Value());
}

TEST(TypedAttributes, IntegerConversions) {
  YRXMLUint64_tYRAttribute unsignedNumber;
  unsignedNumber.Assign(std::string("-1"));
  // "-1" read as unsigned wraps to 2^64 - 1, which is 18446744073709551615.
  EXPECT_EQ(Printed(unsignedNumber), "18446744073709551615");

  YRXMLInt64_tYRAttribute signedNumber;
  signedNumber.Assign(std::string(" -12abc"));
  EXPECT_EQ(Printed(signedNumber), "-12");
  EXPECT_THROW(signedNumber.Assign(std::string("99999999999999999999")), std::out_of_range);
  EXPECT_THROW(signedNumber.Assign(std::string("")), std::invalid_argument);
  EXPECT_EQ(signedNumber.Set(5), 5);
}

TEST(BoolAttribute, NumbersAndTheWordTrue) {
  struct Case {
    const char* text;
    bool value;
  } cases[] = {{"1", true},     {"17", true},     {" 3", true},    {"-2", true},
               {"0", false},    {"TRUE", true},   {"True", true},  {"trueish", false},
               {"", false},     {"false", false}, {"99999999999999999999", false}};
  // Any nonzero integer is true, and text that is no number is true only for "true" in any letter
  // case. A number too large to read gives false instead of throwing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    YRXMLBoolYRAttribute flag;
    flag.Assign(std::string(c.text));
    EXPECT_TRUE(flag.IsSet());
    EXPECT_EQ(flag.Value(), c.value);
    EXPECT_EQ(Printed(flag), c.value ? "1" : "0");
  }
}

TEST(TextAttribute, EmptyTextCountsAsSet) {
  YRXMLStringYRAttribute text;
  EXPECT_FALSE(text.IsSet());
  text.Assign(std::string(""));
  EXPECT_TRUE(text.IsSet());
  EXPECT_EQ(Printed(text), "");
  text.Assign("a\"b");
  EXPECT_EQ(Printed(text), "a\"b");  // nothing is escaped
}

TEST(ProxyAttribute, ActsOnTargetAndLeavesItAlive) {
  YRXMLStringYRAttribute member;
  {
    YRXMLComplexAttributeProxy2 proxy(&member);
    EXPECT_FALSE(proxy.IsSet());
    EXPECT_EQ(proxy.Assign(std::string("x")), "x");
    EXPECT_TRUE(proxy.IsSet());
    EXPECT_EQ(Printed(proxy), "x");
  }
  // Leaving the proxy's scope leaves the member holding what was assigned through it.
  EXPECT_EQ(member.Value(), "x");
}

TEST(GenericAttribute, AlwaysSetAndNullBecomesEmpty) {
  YRXMLGenericAttribute generic("v");
  EXPECT_TRUE(generic.IsSet());
  generic.Assign(static_cast<const char*>(nullptr));
  EXPECT_TRUE(generic.IsSet());
  EXPECT_EQ(Printed(generic), "");
}

}  // namespace
