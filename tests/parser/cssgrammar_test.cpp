// The CSS grammar: the trees it builds, where it stops quietly, and the
// messages and positions of the failures that end a parse.
#include <gtest/gtest.h>

#include "foundation/yrexception.h"
#include "parser/support/css_parse.h"
#include "parser/yrcssgrammar.h"

namespace {

// The tree of a whole style sheet; the root holds the one "DocumentCSS" container.
std::string shape_of(const std::string& text) {
  CSSParse css;
  testing::internal::CaptureStdout();
  css.Parse(text);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(css.parser.root->children.size(), 1u);
  return tree_shape(text, css.parser.root);
}

TEST(CSSGrammar, TreeShapes) {
  struct Case {
    const char* text;
    const char* shape;
  } cases[] = {
      {"a{color:red}",
       "DocumentCSS(selectorset(selectors[a] startdefinition[{] definitions(property[color] "
       "propertyassign[:] valueset(value[red]) valueterminator[]) enddefinition[}]))"},
      // Names keep their trailing blanks; the terminator before "}" has no width.
      {"a { color : red }",
       "DocumentCSS(selectorset(selectors[a ] startdefinition[{] whitespacecss(S[ ]) "
       "definitions(property[color ] propertyassign[:] whitespacecss(S[ ]) "
       "valueset(value[red] whitespacecss(S[ ])) valueterminator[]) enddefinition[}]))"},
      {"a{:red}",
       "DocumentCSS(selectorset(selectors[a] startdefinition[{] definitions(property[] "
       "propertyassign[:] valueset(value[red]) valueterminator[]) enddefinition[}]))"},
      // A nested rule set stands in place of the declarations.
      {"@media screen{a{color:red}}",
       "DocumentCSS(selectorset(selectors[@media screen] startdefinition[{] "
       "selectorset(selectors[a] startdefinition[{] definitions(property[color] "
       "propertyassign[:] valueset(value[red]) valueterminator[]) enddefinition[}]) "
       "enddefinition[}]))"},
      {"<!-- a{} -->",
       "DocumentCSS(whitespacecss(whitespaceextcss[<!--] S[ ]) selectorset(selectors[a] "
       "startdefinition[{] enddefinition[}] whitespacecss(S[ ] whitespaceextcss[-->])))"},
      {"/* x */a{b:c;d:e}",
       "DocumentCSS(whitespacecss(comment[/* x */]) selectorset(selectors[a] "
       "startdefinition[{] definitions(property[b] propertyassign[:] valueset(value[c]) "
       "valueterminator[;] property[d] propertyassign[:] valueset(value[e]) "
       "valueterminator[]) enddefinition[}]))"},
      // Every byte that can begin whitespace, and "-" and "/" that begin none.
      {"\t\r\n-->a{}",
       "DocumentCSS(whitespacecss(S[\t\r\n] whitespaceextcss[-->]) selectorset(selectors[a] "
       "startdefinition[{] enddefinition[}]))"},
      {"-a{}/b{}", "DocumentCSS(selectorset(selectors[-a] startdefinition[{] enddefinition[}] "
                   "selectors[/b] startdefinition[{] enddefinition[}]))"},
      // An at-statement is a rule without a block; a ";" in its string does not end it.
      {"@charset \"a;b\";\n@import url(a.css) screen;a{}",
       "DocumentCSS(selectorset(atselectors[@charset \"a;b\";] whitespacecss(S[\n]) "
       "atselectors[@import url(a.css) screen;] selectors[a] startdefinition[{] "
       "enddefinition[}]))"},
      {"@media print{@x;}", "DocumentCSS(selectorset(selectors[@media print] startdefinition[{] "
                            "selectorset(atselectors[@x;]) enddefinition[}]))"},
      // A "{" before its ";", in a string too, makes it the selector of a block, as before.
      {"@font-face{}", "DocumentCSS(selectorset(selectors[@font-face] startdefinition[{] "
                       "enddefinition[}]))"},
      {"@import 'a{}';", "DocumentCSS(selectorset(selectors[@import 'a] startdefinition[{] "
                         "enddefinition[}]))"},
      // What no kind matches ends the tree quietly: a stray "}", text without a block.
      {"a{} } b{}", "DocumentCSS(selectorset(selectors[a] startdefinition[{] enddefinition[}] "
                    "whitespacecss(S[ ])))"},
      {"a{}\nb", "DocumentCSS(selectorset(selectors[a] startdefinition[{] enddefinition[}] "
                 "whitespacecss(S[\n])))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(shape_of(c.text), c.shape);
  }
}

TEST(CSSGrammar, ValuesAreWordsCallsAndQuotedStrings) {
  struct Case {
    const char* declaration;
    std::vector<std::string> values;
  } cases[] = {
      {"font-family: Arial, sans-serif", {"Arial", ",", "sans-serif"}},
      {"content: 'a b'", {"'a b'"}},
      {"font-family: \"Times New Roman\",serif", {"\"Times New Roman\"", ",", "serif"}},
      {"background: url(x y.png) no-repeat", {"url(x y.png)", "no-repeat"}},
      {"color: rgb(1, 2, 3)", {"rgb(1, 2, 3)"}},
      {"border: 1px solid red", {"1px", "solid", "red"}},
      {"quotes: x'a b'", {"x'a b'"}},
      // A backslash in a string escapes the byte after it.
      {"content: \"a\\\"b\" 'c\\\\' 'd'", {"\"a\\\"b\"", "'c\\\\'", "'d'"}},
      // A string in a call may hold its ")"; an address without quotes ends at the first.
      {"background: url('a).png') no-repeat", {"url('a).png')", "no-repeat"}},
      {"background: URL( \"a)\" ) x", {"URL( \"a)\" )", "x"}},
      {"x: f(')', \"(\") y", {"f(')', \"(\")", "y"}},
      {"background: url(it's.png) x", {"url(it's.png)", "x"}},
      {"x: f(it's) y", {"f(it's)", "y"}},
      // A comment ends a word; what it holds opens no call.
      {"color: red/* a (b) */", {"red"}},
      {"color: red/*(*/", {"red"}},
      {"font: 12px/1.5 serif", {"12px/1.5", "serif"}},
      {"color: red/* open", {"red/*", "open"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declaration);
    const std::string text = std::string("a{") + c.declaration + "}";
    CSSParse css;
    css.Parse(text);
    EXPECT_EQ(texts_of_kinds(text, css.parser.root, {"value", "valueor"}), c.values);
  }
}

TEST(CSSGrammar, UnterminatedCommentMarksItsWhitespaceAndEndsTheTree) {
  const std::string text = "a{} /* never closed";
  CSSParse css;
  css.Parse(text);
  EXPECT_EQ(tree_shape(text, css.parser.root),
            "DocumentCSS(selectorset(selectors[a] startdefinition[{] enddefinition[}] "
            "whitespacecss(S[ ])))");
  const YRDTDElementStruct* whitespace = css.parser.root->children[0]->children[0]->children[3];
  EXPECT_EQ(whitespace->errortext, "CSS comment does not terminate");
}

// A grammar whose ":" never follows a property, to reach the one failure that
// the CSS grammar itself never meets.
class NoAssignGrammar : public YRDTD_CSS {
 public:
  NoAssignGrammar() {
    delete elements["propertyassign"];
    elements["propertyassign"] = elements["styledefinition"];
    elements["styledefinition"] = nullptr;
  }
};

TEST(CSSGrammar, FailuresThroughTheFrontDoor) {
  const char* const kHint = "error while reading element. Hint: ";
  struct Case {
    const char* text;
    std::string message;
    int32_t position;
  } cases[] = {
      {"a{color}", "around line 1, CSS selectors must end by } color  2", 0},
      {"a{color:red", "CSS property must have at least one value 8", 2},
      {"a{color:}", "CSS property must have at least one value 8", 2},
      {"a{color:red;;}", "around line 1, CSS selectors must end by } ;}  12", 0},
      // The line is that of the failure; the number is where the rule set began.
      {"a{}\nb{\ncolor\n}", "around line 3, CSS selectors must end by } color  7", 0},
      // A block left open swallows what follows up to the next "{" as a selector.
      {"x{}\ny{ z:1; w:2;\n  v:3 q{}", "around line 3, CSS selectors must end by }   26", 0},
      // Whitespace at the end of the text reaches one past it.
      {"@media print{\na{color:red}\n", "around line 3, CSS selectors must end by }   28", 0},
      // Nothing that any kind matches: no tree.
      {"/* open", kHint, 0},
      {"}", kHint, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CSSParse css;
    testing::internal::CaptureStdout();
    try {
      css.Parse(c.text);
      ADD_FAILURE() << "no exception";
    } catch (YRException1I& failure) {
      EXPECT_EQ(failure.what(), c.message);
      EXPECT_EQ(failure.GetValue(), c.position);
    }
    const std::string output = testing::internal::GetCapturedStdout();
    if (c.message != kHint) {
      EXPECT_EQ(output, c.message + "\n");
    }
    EXPECT_EQ(css.parser.root, nullptr);
  }

  YRDTDSet set;
  set.Add("CSSdocument", new NoAssignGrammar());
  YRDTDParser parser;
  testing::internal::CaptureStdout();
  try {
    parser.Parse("a{b:c}", set, "CSSdocument", "DocumentCSS", 0);
    ADD_FAILURE() << "no exception";
  } catch (YRException1I& failure) {
    EXPECT_STREQ(failure.what(), "error while reading element. Hint: CSS property must be proceed by :");
    EXPECT_EQ(failure.GetValue(), 0);
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "CSS property must be proceed by :\n");
}

}  // namespace
