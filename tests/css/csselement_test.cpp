/*
 * Checks how the CSS element classes print and own their children. Selectors print their
 * declarations and comments inside braces, media blocks print their rules, and comments print
 * between comment markers. Add takes ownership of what it accepts and, in the comment's case,
 * deletes what it refuses.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "css/yrcsselement.h"
#include "css/yrcssproperty.h"

namespace {

std::string Printed(YRCSSElement& element) {
  std::ostringstream out;
  element.Print(out);
  return out.str();
}

// No inspector and no grammar, so SetValue stores the value as given, without a check.
YRCSSBaseclassProperty* Declaration(const std::string& name, const std::string& value) {
  auto* property = new YRCSSBaseclassProperty(nullptr, name, "");
  property->SetValue(value);
  return property;
}

/// Counts its own destructions, to show each element is deleted once.
class CountedComment : public YRCSSComment {
 public:
  // Holds a reference to the test's counter, so the counter must outlive the comment.
  CountedComment(int& deaths) : YRCSSComment("c"), _deaths(deaths) {}
  ~CountedComment() override { ++_deaths; }

 private:
  int& _deaths;
};

TEST(CSSElement, PrintsRulesMediaBlocksAndComments) {
  YRCSSSelector rule("h1");
  rule.Add(Declaration("color", "red"));
  rule.Add(new YRCSSComment(" note "));
  EXPECT_EQ(Printed(rule), "h1 {\n  color:red;\n/* note */\n}\n");

  YRCSSSelector empty("p");
  EXPECT_EQ(Printed(empty), "p {\n}\n");

  YRCSSMediaSelector media("@media screen");
  media.Add(new YRCSSSelector("a"));
  media.Add(new YRCSSSelector("b"));
  EXPECT_EQ(media.GetSelector(), "@media screen");
  // The printed header is "@media all" even though GetSelector keeps the text it was given.
  EXPECT_EQ(Printed(media), "@media all {\na {\n}\n\nb {\n}\n\n}\n");

  YRCSSComment comment(" x ");
  EXPECT_EQ(Printed(comment), "/* x */");
  YRCSSSelector unnamed;
  EXPECT_EQ(Printed(unnamed), " {\n}\n");
}

TEST(CSSElement, AddOwnsOrRefuses) {
  YRCSSSelector rule("h1");
  EXPECT_EQ(rule.Add(nullptr), nullptr);
  EXPECT_TRUE(rule.Children().empty());
  YRCSSElement* property = Declaration("margin", "0");
  EXPECT_EQ(rule.Add(property), property);
  EXPECT_EQ(rule.Children().size(), 1u);

  int deaths = 0;
  YRCSSComment comment("x");
  // A comment takes no children: the offered element is deleted at once, so the counter is already
  // 1, and nullptr is returned.
  EXPECT_EQ(comment.Add(new CountedComment(deaths)), nullptr);
  EXPECT_EQ(deaths, 1);
  YRCSSElement base;
  EXPECT_EQ(base.Add(nullptr), nullptr);
}

TEST(CSSElement, ContainerDeletesSubtreeOnce) {
  int deaths = 0;
  {
    YRCSSMediaSelector media("@media print");
    auto* rule = new YRCSSSelector("a");
    rule->Add(new CountedComment(deaths));
    rule->Add(new CountedComment(deaths));
    media.Add(rule);
    media.Add(new CountedComment(deaths));
  }
  // The two comments inside the rule are freed through the rule, which the media block frees in
  // turn.
  EXPECT_EQ(deaths, 3);
}

}  // namespace
