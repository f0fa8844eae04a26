/*
 * Checks the generated style sheet and script library: the sheet must match exactly and be the
 * same on each call, and the library must open with its banner, end by calling draginit and define
 * its functions in a fixed order.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/yrscriptlibrary.h"

TEST(StyleSheet, ExactTextWithDeclarationsSortedByName) {
  const std::string expected =
      "*.frimo.valid {\n"
      "color:#6060FF;\n"
      "font-family:Helvetica,Arial,sans-serif;\n"
      "font-size:110%;\n"
      "letter-spacing:0.1em;\n"
      "line-height:140%;\n"
      "word-spacing:0.3em;\n"
      "}\n\n\n"
      "*.frimo.invalid {\n"
      "color:#606060;\n"
      "font-family:Helvetica,Arial,sans-serif;\n"
      "font-size:110%;\n"
      "letter-spacing:0.1em;\n"
      "line-height:140%;\n"
      "text-decoration:line-through;\n"
      "word-spacing:0.3em;\n"
      "}\n\n\n";
  EXPECT_EQ(frimo_style_sheet(), expected);
  EXPECT_EQ(frimo_style_sheet(), frimo_style_sheet());
}

TEST(ScriptLibrary, BannerFirstAndDragHandlersInstalledLast) {
  const std::string library = frimo_dhtml_library();
  // rfind from position 0 only tests whether the library starts with the banner.
  EXPECT_EQ(library.rfind("\n/* DHTML-Bibliothek, FrimoFrame 1.0 (v11)*/\n", 0), 0u);
  const std::string ending = "draginit();\n";
  ASSERT_GE(library.size(), ending.size());
  EXPECT_EQ(library.substr(library.size() - ending.size()), ending);
}

TEST(ScriptLibrary, DefinesEveryFunctionInOrder) {
  const std::string library = frimo_dhtml_library();
  std::string::size_type previous = 0;
  for (const char* name :
       {"getElement", "getAttribute", "setAttribute", "getContent", "setContent",
        "LoadJavaScript", "draginit", "frimo_start_drag", "frimo_dragstop", "frimo_drag"}) {
    SCOPED_TRACE(name);
    // Matching "\nfunction name(" skips calls and longer names with the same prefix; each
    // definition must lie past the previous one.
    const auto at = library.find(std::string("\nfunction ") + name + "(");
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(at, previous);
    previous = at;
  }
}
