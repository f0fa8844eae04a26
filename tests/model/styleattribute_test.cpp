// The style attribute: declarations cut as CSS cuts them, filtered through
// the global CSS inspector and printed back normalised.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "foundation/yrexception.h"
#include "model/yrhtmlelements.h"
#include "model/yrstyleattribute.h"

namespace {

// Renders the attribute through Print into a string, the same form an element writes.
std::string Printed(YRStyleAttribute& style) {
  std::ostringstream out;
  style.Print(out);
  return out.str();
}

// Each pair is the assigned text and its expected print. Kept declarations come out as name:value
// followed by "; ", with blanks around the name and value dropped. An unknown name ("foo") or a
// name in the wrong case ("Color") is dropped. Text that is only blanks, separators or a comment
// prints nothing.
TEST(StyleAttribute, DeclarationsAreNormalisedOrDropped) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"color: red ; margin:0", "color:red; margin:0; "},
      {"color:red;", "color:red; "},
      {"color:red;;", "color:red; "},
      {"  ;color : red", "color:red; "},
      {"foo:1; color:red", "color:red; "},
      {"Color:red", ""},
      {"\tcolor:red;\n margin:0", "color:red; margin:0; "},
      // A ":" or ";" inside a call, a quote or a comment neither ends the name
      // nor the declaration, and a comment is part of neither.
      {"background:url(a:b)", "background:url(a:b); "},
      {"background:url('data:image/png;base64,iVBORw0KGgo=');color:red",
       "background:url('data:image/png;base64,iVBORw0KGgo='); color:red; "},
      {"font-family:'A;B', serif", "font-family:'A;B', serif; "},
      {"font-family:\"A;B\"", "font-family:\"A;B\"; "},
      {"font-family:'A;B", "font-family:'A;B; "},
      {"color:red /* note: x */", "color:red; "},
      {"/*c*/color:red", "color:red; "},
      {"color/* a:b; */ : red", "color:red; "},
      // Cut as read, after the character references; values keep them as written.
      {"font-family: &quot;Segoe UI&quot;, sans-serif; color: red",
       "font-family:&quot;Segoe UI&quot;, sans-serif; color:red; "},
      {"font-family:&#34;A;B&#34;;margin:0", "font-family:&#34;A;B&#34;; margin:0; "},
      {"col&#111;r:red", "color:red; "},
      {"font-family:'x\\';y'", "font-family:'x\\';y'; "},
      {"/* x */", ""},
      {"", ""},
      {"  ", ""},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    YRStyleAttribute style;
    style.Assign(text);
    EXPECT_EQ(Printed(style), expected);
    // IsSet is true exactly when at least one declaration survived the filtering.
    EXPECT_EQ(style.IsSet(), !expected.empty());
  }
}

// Assign appends to what is already held rather than replacing it. A null pointer returns null,
// and an empty text adds nothing.
TEST(StyleAttribute, AssigningAgainAccumulates) {
  YRStyleAttribute style;
  style.Assign(std::string("color:red"));
  style.Assign("color:blue");
  EXPECT_EQ(Printed(style), "color:red; color:blue; ");
  EXPECT_EQ(style.Assign(static_cast<const char*>(nullptr)), nullptr);
  style.Assign("");
  EXPECT_EQ(Printed(style), "color:red; color:blue; ");
}

// A declaration without a colon throws, and the message quotes the whole text that was assigned.
// Declarations before it in the same text are kept (margin:0, font-family), while the one after it
// (padding:0) is not. The earlier color:red assignment stays.
TEST(StyleAttribute, MalformedDeclarationThrowsWithTheWholeText) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"color", "color:red; "},
      {"/* a:b */ color", "color:red; "},
      {"margin:0; width", "color:red; margin:0; "},
      {"font-family:'A;B'; width", "color:red; font-family:'A;B'; "},
  };
  for (const auto& [text, kept] : cases) {
    SCOPED_TRACE(text);
    YRStyleAttribute style;
    style.Assign("color:red");
    try {
      style.Assign(text + "; padding:0");
      ADD_FAILURE() << "no throw";
    } catch (const YRException& error) {
      // The message has the form "style syntax wrong at: >text< ", ending in a space.
      EXPECT_EQ(std::string(error.what()), "style syntax wrong at: >" + text + "; padding:0< ");
    }
    EXPECT_EQ(Printed(style), kept);
  }
}

// An element prints no style attribute until one is set. AssignAttribute takes name='value' text.
TEST(StyleAttribute, ElementPrintsStyleOnlyOnceSet) {
  YRHTML_span2 span;
  EXPECT_EQ(span.ToString(), "<span></span>");
  span.AssignAttribute("style='color: red ; margin:0'");
  EXPECT_FALSE(span.hasError);
  EXPECT_EQ(span.ToString(), "<span style=\"color:red; margin:0; \"></span>");
  // A failure through AssignAttribute is recorded, not thrown.
  span.AssignAttribute("style='color'");
  // The hasError flag, not an exception, reports the bad declaration here.
  EXPECT_TRUE(span.hasError);
}

}  // namespace
