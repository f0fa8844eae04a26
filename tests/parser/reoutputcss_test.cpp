// The coloured re-output of style sheets: one span per CSS node kind, every
// property and value set checked again, the problems keyed by their line.
#include <gtest/gtest.h>

#include "css/yrcssinspector.h"
#include "parser/support/reoutput.h"

namespace {

// The same message as in the markup re-output test. Vendor-prefixed and not yet supported
// properties both produce it.
const std::string kFuture =
    "the CSS property will be implemented in the future; the expression might be ok.";
using Problems = std::map<std::string, std::string>;

// The CSS grammar key and root kind, so the text is read as a bare style sheet and not as a page.
ReOutputResult css_reoutput(const std::string& text) {
  return check_document(text, "CSSdocument", "DocumentCSS");
}

// The "@media" prelude and the selector both use SelectorStyle. The ">" in the selector is
// escaped. Braces, ":", ";" and "," each get their own span. The quoted family name is one value
// span. The last declaration ends without ";".
TEST(CSSReOutput, OneSpanPerNodeKind) {
  const std::string text =
      "/* c */\n@media screen{a > b{color:red;font-family:Arial, 'Times New Roman'}}\n";
  const ReOutputResult out = css_reoutput(text);
  EXPECT_FALSE(out.flagged);
  EXPECT_EQ(out.problems, Problems());
  EXPECT_EQ(out.code,
            plain_prefix("001") + span("frimoComment", "/* c */") + span("frimoS", "") + "\n" +
                plain_prefix("002") + span("frimoCSSSelectorStyle", "@media screen") +
                span("frimostartdefinition", "{") + span("frimoCSSSelectorStyle", "a &gt; b") +
                span("frimostartdefinition", "{") +
                span("frimoAttributePropertyStyle", "color") + span("frimopropertyassign", ":") +
                span("frimoAttributeValueStyle", "red") + span("frimovalueterminator", ";") +
                span("frimoAttributePropertyStyle", "font-family") +
                span("frimopropertyassign", ":") + span("frimoAttributeValueStyle", "Arial") +
                span("frimovalueor", ",") + span("frimoS", " ") +
                span("frimoAttributeValueStyle", "'Times New Roman'") +
                span("frimoenddefinition", "}") + span("frimoenddefinition", "}") +
                span("frimoS", "") + "\n");
}

TEST(CSSReOutput, UnknownPropertyAndItsValuesAreErrors) {
  const std::string check = kCSSCheckFailedMessage;
  const ReOutputResult out = css_reoutput("a{colr:red}");
  EXPECT_FALSE(out.flagged);  // the problems map tells the checker
  EXPECT_EQ(out.problems, (Problems{{"around line 1", check}}));
  EXPECT_EQ(out.code, anchored_prefix("001") + span("frimoCSSSelectorStyle", "a") +
                          span("frimostartdefinition", "{") + span("frimoERROR", "colr", check) +
                          span("frimopropertyassign", ":") + span("frimoERROR", "red", check) +
                          span("frimoenddefinition", "}"));
}

// A vendor prefix gets the kFuture message both in its ERROR span and in the problems map.
TEST(CSSReOutput, VendorPropertiesAreLeftForLater) {
  const ReOutputResult out = css_reoutput("a{-webkit-transition:all 1s}");
  EXPECT_EQ(out.problems, (Problems{{"around line 1", kFuture}}));
  EXPECT_NE(out.code.find(span("frimoERROR", "-webkit-transition", kFuture)), std::string::npos);
}

// Guards: a property name is looked up once for its name and its value set;
// a value set must never be judged by the property before it.
TEST(CSSReOutput, EachValueSetIsJudgedByItsOwnProperty) {
  const std::string check = kCSSCheckFailedMessage;
  const ReOutputResult out = css_reoutput(
      "a{colr:red}\nb{color:bleu}\nc{-moz-x:1}\nd{color:red}\ne{transition:zzz}\n"
      "f{colr:1;color:red}\ng{color:red;colr:red}\n");
  EXPECT_EQ(out.problems, (Problems{{"around line 1", check},
                                    {"around line 2", check},
                                    {"around line 3", kFuture},
                                    {"around line 5", kFuture},
                                    {"around line 6", check},
                                    {"around line 7", check}}));
  EXPECT_NE(out.code.find(span("frimoERROR", "1", check) + span("frimovalueterminator", ";") +
                          span("frimoAttributePropertyStyle", "color") +
                          span("frimopropertyassign", ":") +
                          span("frimoAttributeValueStyle", "red")),
            std::string::npos);
  EXPECT_NE(out.code.find(span("frimoAttributeValueStyle", "red") +
                          span("frimovalueterminator", ";") + span("frimoERROR", "colr", check)),
            std::string::npos);
}

TEST(CSSReOutput, ProblemsAreKeyedByLineAsText) {
  std::string text;
  for (int line = 1; line < 9; ++line) text += "a{color:red}\n";
  text += "b{colr:red}\nc{color:bleu}\n";
  const ReOutputResult out = css_reoutput(text);
  ASSERT_EQ(out.problems.size(), 2u);
  EXPECT_EQ(out.problems.begin()->first, "around line 10");
  EXPECT_EQ(std::next(out.problems.begin())->first, "around line 9");
  EXPECT_NE(out.code.find(anchored_prefix("009")), std::string::npos);
  EXPECT_NE(out.code.find(anchored_prefix("010")), std::string::npos);
}

// The newline, the tab and the blanks around the property name and the ":" count as whitespace, so
// no problem is reported.
TEST(CSSReOutput, LineBreaksAroundNamesAndValuesAreWhitespace) {
  const ReOutputResult out = css_reoutput("a {\n  color\t: red\n}\n");
  EXPECT_EQ(out.problems, Problems());
  EXPECT_NE(out.code.find(span("frimoAttributeValueStyle", "red")), std::string::npos);
}

TEST(CSSReOutput, TextAfterTheLastRuleIsShownAsUnread) {
  const std::string unread = "the parser did not read the text from here on.";
  const ReOutputResult out = css_reoutput("a{color:red}\n}\nb{color:blue}");
  EXPECT_EQ(out.problems, (Problems{{"around line 2", unread}}));
  EXPECT_NE(out.code.find(anchored_prefix("002") + span("frimoERROR", "}", unread) + "\n" +
                          plain_prefix("003") + span("frimoERROR", "b{color:blue}", unread)),
            std::string::npos);
}

TEST(CSSReOutput, StyleElementsOfAPageAreChecked) {
  const std::string page = "<style>\n<!--\na{colr:red}\n-->\n</style>";
  const ReOutputResult out = check_document(page, "HTMLdocument", "Document");
  EXPECT_EQ(out.problems, (Problems{{"around line 3", kCSSCheckFailedMessage}}));
  EXPECT_NE(out.code.find(plain_prefix("002") + span("frimoComment", "&lt;!--")),
            std::string::npos);
  EXPECT_NE(out.code.find(plain_prefix("004") + span("frimoComment", "--&gt;")),
            std::string::npos);
}

}  // namespace
