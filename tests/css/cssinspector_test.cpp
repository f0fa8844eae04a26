/*
 * Checks YRCSSInspector: which names it finds among the property and helper rows, the properties
 * it creates, what CheckProperty does with unknown names, and which message it picks for a
 * rejected name. The lookup test runs every row of both tables through exact and near-miss names.
 */
#include <gtest/gtest.h>

#include <string>

#include "css/yrcssinspector.h"
#include "css/yrcsstable.h"

namespace {

const char kDefaultMessage[] = "CSS property is not well assigned or has an syntax error.";
const char kFutureMessage[] = "the CSS property will be implemented in the future; the expression might be ok.";

TEST(CSSInspector, KnowsPropertiesButNotHelpers) {
  const YRCSSInspector inspector;
  EXPECT_TRUE(inspector.HasProperty("color"));
  EXPECT_TRUE(inspector.HasProperty("text-decoration-style"));
  // Helper names, vendor-prefixed names, a different case and the empty name are not properties
  // for HasProperty or CreateProperty.
  for (const char* name : {"blur", "length", "%", "x-axis", "bpos-helper", "-webkit-transition", "Color", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(inspector.HasProperty(name));
    EXPECT_EQ(inspector.CreateProperty(name), nullptr);
  }
}

// The checkers are found by a hash of a few bytes of the name: every row is
// found under its name, and a name that differs from it in any one byte, or
// only in length, is not.
TEST(CSSInspector, FindsEveryCheckerByItsWholeName) {
  const YRCSSInspector inspector;
  auto expect_found_alone = [&](std::string_view name, bool helper) {
    SCOPED_TRACE(std::string(name));
    const YRCSSBaseclassProperty* checker = inspector.Checker(name, helper);
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(checker->GetName(), name);
    // Without the helper flag only property rows are found; with it, helper rows are found too.
    EXPECT_EQ(inspector.Checker(name, false) != nullptr, !helper);
    // One byte more or one byte fewer must miss, so the whole length is compared, not only the
    // hashed bytes.
    EXPECT_EQ(inspector.Checker(std::string(name) + "s", true), nullptr);
    EXPECT_EQ(inspector.Checker(name.substr(0, name.size() - 1), true), nullptr);
    for (std::size_t at = 0; at < name.size(); ++at) {
      std::string near(name);
      near[at] ^= 0x20;  // upper case, or a control byte for '-'
      EXPECT_EQ(inspector.Checker(near, true), nullptr) << near;
    }
  };
  for (const YRCSSTableRow& row : cssPropertyRows) expect_found_alone(row.name, false);
  for (const YRCSSTableRow& row : cssHelperRows) expect_found_alone(row.name, true);
}

TEST(CSSInspector, CreatesPropertiesAndHelpers) {
  const YRCSSInspector inspector;
  const auto margin = inspector.CreateProperty("margin");
  ASSERT_NE(margin, nullptr);
  EXPECT_EQ(margin->GetName(), "margin");
  // The grammar is the row's text: alternatives separated by bars, ending in a bar.
  EXPECT_EQ(margin->GetGrammar(), "length|1-4 length|auto|%|initial|inherit|");

  const auto helper = inspector.CreatePropertyOrHelper("bpos-helper");
  ASSERT_NE(helper, nullptr);
  // A helper made on its own starts with the value "initial".
  EXPECT_EQ(helper->GetValue(), "initial");
  EXPECT_NE(inspector.CreatePropertyOrHelper("color"), nullptr);
  EXPECT_EQ(inspector.CreatePropertyOrHelper("name"), nullptr);
}

TEST(CSSInspector, UnknownPropertyLeavesValueAlone) {
  const YRCSSInspector inspector;
  std::string value = " red !important ";
  // An unknown name fails before any normalisation, so the caller's text stays as given; a known
  // property trims it and drops "!important".
  EXPECT_FALSE(inspector.CheckProperty("colour", value));
  EXPECT_EQ(value, " red !important ");
  EXPECT_FALSE(inspector.CheckProperty("blur", value));
  EXPECT_EQ(value, " red !important ");
  EXPECT_TRUE(inspector.CheckProperty("color", value));
  EXPECT_EQ(value, "red");
}

TEST(CSSInspector, ChoosesErrorMessage) {
  const YRCSSInspector inspector;
  // The names expected to get the future message: a few listed shorthands, or a name containing
  // "-webkit-", "-moz-" or "-o-" anywhere; "border-bottom" and "x-webkit" below show that neither
  // rule is a prefix test.
  for (const char* name : {"animation", "background", "border-top", "box-shadow", "transition",
                           "-webkit-transition", "-moz-border-radius", "x-o-y", "border-moz-",
                           "a--moz-b", "--x-y-webkit-z", "--x-o-"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(inspector.ErrorMessage(name, kDefaultMessage), kFutureMessage);
    EXPECT_EQ(inspector.RejectionMessage(name), kFutureMessage);
  }
  for (const char* name : {"margin", "border-bottom", "Animation", "moz", "-o", "--bulma-scheme-h",
                           "-mo-z-", "x-webkit", "a-webkit", "-wm-", "x-o", "a-mozilla"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(inspector.ErrorMessage(name, kDefaultMessage), kDefaultMessage);
    EXPECT_EQ(inspector.RejectionMessage(name), kDefaultMessage);
  }
  // Shared constants: texts that refer to them stay valid.
  EXPECT_EQ(&inspector.RejectionMessage("margin"), &globalCSSInspector().RejectionMessage("x"));
  // A name without the future message gets back whatever default the caller passed.
  EXPECT_EQ(inspector.ErrorMessage("margin", "other"), "other");
  EXPECT_STREQ(kCSSCheckFailedMessage, kDefaultMessage);
}

TEST(CSSInspector, ColourNamesAreLowerCase) {
  const auto& names = cssColorNames();
  EXPECT_EQ(names.size(), 140u);
  EXPECT_EQ(names.count("rebeccapurple"), 0u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // Only the letters a to z pass, which rules out capitals, digits and hyphens.
    EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
  }
}

}  // namespace
