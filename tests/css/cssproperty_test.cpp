/*
 * Checks how YRCSSBaseclassProperty splits its grammar string into keywords, kind codes and a
 * composite, and how it holds, prints and checks a value. With an inspector some words, such as
 * "flex", are taken as kinds; without one they stay keywords, while words like "length" are kinds
 * either way.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "css/yrcssinspector.h"
#include "css/yrcssproperty.h"

namespace {

// What one grammar string should yield: its keyword set, its kind codes in order, its last
// composite and its starting value.
struct GrammarCase {
  const char* grammar;
  std::set<std::string> keywords;
  std::vector<uint32_t> kinds;
  const char* composite;
  const char* value;
};

TEST(CSSProperty, ParsesGrammars) {
  const YRCSSInspector inspector;
  // As the cases show, a word not followed by a bar is dropped, a repeated keyword is kept once, a
  // bar-less grammar becomes the starting value itself, "||" yields the empty keyword, and
  // matching is case-sensitive ("Length" stays a keyword).
  const GrammarCase cases[] = {
      {"auto|number|initial|inherit|", {"auto", "inherit", "initial"}, {2}, "", "initial"},
      {"none|h-shadow v-shadow blur spread color|inset|initial|inherit|",
       {"inherit", "initial", "inset", "none"}, {4096}, "h-shadow v-shadow blur spread color", "initial"},
      {"1-4 length|1-4 %|length|%|initial|inherit|", {"inherit", "initial"}, {516, 520, 6, 10}, "", "initial"},
      {"", {}, {}, "", ""},
      {"auto length", {}, {}, "", "auto length"},
      {"auto|length|tail", {"auto"}, {6}, "", "initial"},
      {"left|center|right|", {"left", "center", "right"}, {}, "", "initial"},
      {"inline|flex|", {"inline"}, {2048}, "", "initial"},
      {"Length|length|", {"Length"}, {6}, "", "initial"},
      {"a b|c d|", {}, {4096, 4096}, "c d", "initial"},
      {"x|x|", {"x"}, {}, "", "initial"},
      {"||", {""}, {}, "", "initial"},
      {"url|cubic-bezier(n,n,n,n)|color|string|time|property|name|font|",
       {}, {1024, 8192, 32, 64, 18, 128, 256, 16384}, "", "initial"},
  };
  for (const GrammarCase& c : cases) {
    SCOPED_TRACE(std::string("grammar '") + c.grammar + "'");
    const YRCSSBaseclassProperty property(&inspector, "p", c.grammar);
    EXPECT_EQ(property.GetKeywords(), c.keywords);
    EXPECT_EQ(property.GetKinds(), c.kinds);
    EXPECT_EQ(property.GetComposite(), c.composite);
    EXPECT_EQ(property.GetValue(), c.value);
  }
}

TEST(CSSProperty, WithoutInspectorEveryPlainWordIsAKeyword) {
  const YRCSSBaseclassProperty property(nullptr, "display", "inline|flex|length|");
  // Without an inspector "flex" stays a keyword, while "length" still gives kind 6.
  EXPECT_EQ(property.GetKeywords(), (std::set<std::string>{"flex", "inline"}));
  EXPECT_EQ(property.GetKinds(), (std::vector<uint32_t>{6}));
}

TEST(CSSProperty, WordAfterLastBarIsNotAccepted) {
  const YRCSSInspector inspector;
  const YRCSSBaseclassProperty property(&inspector, "p", "auto|tail");
  std::string value = "tail";
  // Rejected because "tail" has no bar after it and so was never an alternative.
  EXPECT_FALSE(property.CheckValue(value));
  value = "auto";
  EXPECT_TRUE(property.CheckValue(value));
}

TEST(CSSProperty, PrintsAndHoldsItsValue) {
  YRCSSBaseclassProperty property(nullptr, "color", "");
  property.AppendValue("r");
  property.AppendValue("ed");
  std::ostringstream out;
  property.Print(out);
  // Two spaces of indent, a colon and a semicolon, with no line break.
  EXPECT_EQ(out.str(), "  color:red;");
  property.SetValue("blue");
  EXPECT_EQ(property.GetValue(), "blue");
  EXPECT_EQ(property.GetName(), "color");
}

TEST(CSSProperty, RefusesChildren) {
  YRCSSBaseclassProperty property(nullptr, "color", "");
  // The sanitizer build reports a leak if the offered element is kept.
  EXPECT_EQ(property.Add(new YRCSSBaseclassProperty(nullptr, "x", "")), nullptr);
  EXPECT_EQ(property.Add(nullptr), nullptr);
}

}  // namespace
