// Cutting a style attribute into declarations: where each ends, where its
// name and value stand, and that the pieces cover the text exactly.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "css/yrstyledeclarations.h"

namespace {

// Each declaration as "whole|name|value", the value "-" without a colon and
// ";" after a separator; checks on the way that the declarations and their
// separators follow each other without a gap and end with the text.
std::vector<std::string> cut(std::string_view text) {
  std::vector<std::string> pieces;
  size_t next = 0;
  YRStyleDeclarationCutter cutter(text);
  while (const std::optional<YRStyleDeclaration> d = cutter.Next()) {
    EXPECT_EQ(d->whole.begin, next);
    EXPECT_LE(d->name.end, d->HasColon() ? d->colon : d->whole.end);
    if (d->HasColon()) {
      EXPECT_EQ(text[d->colon], ':');
      EXPECT_LE(d->colon + 1, d->value.begin);
      EXPECT_LE(d->value.end, d->whole.end);
    }
    next = d->whole.end;
    if (d->HasSeparator()) {
      EXPECT_EQ(d->separator, d->whole.end);
      EXPECT_EQ(text[d->separator], ';');
      ++next;
    }
    pieces.push_back(std::string(d->whole.Of(text)) + "|" + std::string(d->name.Of(text)) + "|" +
                     (d->HasColon() ? std::string(d->value.Of(text)) : "-") +
                     (d->HasSeparator() ? ";" : ""));
  }
  EXPECT_EQ(next, text.size());
  return pieces;
}

using Pieces = std::vector<std::string>;

TEST(StyleDeclarations, CutAtSemicolonsOutsideQuotesParenthesesAndComments) {
  const struct {
    std::string text;
    Pieces expected;
  } cases[] = {
      {"", {}},
      {"color: red ; margin:0", {"color: red |color|red;", " margin:0|margin|0"}},
      {"a:b;", {"a:b|a|b;"}},
      {";; ", {"||-;", "||-;", " ||-"}},
      {"\tcolor\n:\fred\r", {"\tcolor\n:\fred\r|color|red"}},
      {"x:a:b", {"x:a:b|x|a:b"}},
      {":", {":||"}},
      {"color", {"color|color|-"}},
      {"background:url(a:b;c);e:f", {"background:url(a:b;c)|background|url(a:b;c);", "e:f|e|f"}},
      {"x:f(g(;));y:1", {"x:f(g(;))|x|f(g(;));", "y:1|y|1"}},
      {"x:a);y:1", {"x:a)|x|a);", "y:1|y|1"}},
      {"x:')';y:\"(;\"", {"x:')'|x|')';", "y:\"(;\"|y|\"(;\""}},
      {"font-family:'A;B', \"C;D\"", {"font-family:'A;B', \"C;D\"|font-family|'A;B', \"C;D\""}},
      {"x:' a ' ", {"x:' a ' |x|' a '"}},
      // A backslash in a string escapes the byte after it, a quote too.
      {"x:'a\\';b';y:1", {"x:'a\\';b'|x|'a\\';b';", "y:1|y|1"}},
      {"x:\"\\\\\";y:1", {"x:\"\\\\\"|x|\"\\\\\";", "y:1|y|1"}},
      {"x:a\\;y:1", {"x:a\\|x|a\\;", "y:1|y|1"}},
      // Unclosed, a quote or a call holds the rest of the text.
      {"font-family:'A;B", {"font-family:'A;B|font-family|'A;B"}},
      {"x:'a\\", {"x:'a\\|x|'a\\"}},
      {"x:url(a;b", {"x:url(a;b|x|url(a;b"}},
      // Comments: part of neither name nor value; an unclosed one runs to the end.
      {"/* a:b; */ color /* c */ : red /* d; */ ;e:f",
       {"/* a:b; */ color /* c */ : red /* d; */ |color|red;", "e:f|e|f"}},
      {"color:red /* note; x", {"color:red /* note; x|color|red"}},
      {"/*x*/", {"/*x*/||-"}},
      {"x:/*;*/'/*';y:1", {"x:/*;*/'/*'|x|'/*';", "y:1|y|1"}},
      {"/*/ x; */y:1", {"/*/ x; */y:1|y|1"}},
      {"x:1/**/2", {"x:1/**/2|x|1/**/2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(cut(c.text), c.expected);
  }
}

TEST(StyleDeclarations, BlankMeansNeitherNameNorColon) {
  const std::string text = " /* x */ ; : ;y";
  YRStyleDeclarationCutter cutter(text);
  EXPECT_TRUE(cutter.Next()->IsBlank());
  EXPECT_FALSE(cutter.Next()->IsBlank());  // an empty name before a colon
  EXPECT_FALSE(cutter.Next()->IsBlank());
  EXPECT_FALSE(cutter.Next());
}

// Guards: megabytes of bytes that open a call, quote or comment, or end a
// declaration, are cut in one pass and without recursion.
TEST(StyleDeclarations, MegabytesOfTheWorstBytesAreCutInOnePass) {
  constexpr size_t kRepeats = 4 << 20;
  const struct {
    std::string unit;
    size_t declarations;
  } cases[] = {
      {"(", 1}, {"'", 1}, {"/*", 1}, {";", kRepeats}, {"x:(;", 1}, {"x:a;", kRepeats},
      {"\\", 1}, {"'\\'", 1}, {"x:'\\';", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    std::string text;
    text.reserve(kRepeats * c.unit.size());
    for (size_t i = 0; i < kRepeats; ++i) text += c.unit;
    size_t declarations = 0;
    YRStyleDeclarationCutter cutter(text);
    while (cutter.Next()) ++declarations;
    EXPECT_EQ(declarations, c.declarations);
  }
}

}  // namespace
