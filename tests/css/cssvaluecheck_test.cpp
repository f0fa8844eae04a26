/*
 * Checks CheckProperty's verdict and how it rewrites the caller's text. Closed comments and every
 * "!important" are removed and surrounding spaces trimmed, whatever the verdict; the result is
 * then matched against the property's grammar. The file also checks number-with-unit parsing, the
 * two removal helpers, and that values of 16 MiB built to be costly are checked within a bound of
 * this thread's CPU time.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <string>

#include "css/yrcssinspector.h"
#include "css/yrcssvaluecheck.h"

namespace {

struct ValueCase {
  const char* property;
  const char* value;
  bool accepted;
  const char* rewritten;  // the caller's text after the check
};

// clang-format off
const ValueCase kValueCases[] = {
    // normalisation happens whatever the answer
    {"color", "red !important", true, "red"},
    {"color", "  red  ", true, "red"},
    {"color", "/* x */ red", true, "red"},
    {"color", "/**/red", true, "red"},
    {"color", "red /* x", false, "red /* x"},
    {"color", "!important", false, ""},
    {"color", "   ", false, ""},
    {"color", "re!importantd", true, "red"},
    {"color", " !impor/* x */tant red", true, "red"},  // the comment goes first
    {"color", "\tred", false, "\tred"},
    // colours
    {"color", "#FFF", true, "#FFF"},
    {"color", "#ffffff", true, "#ffffff"},
    {"color", "#", true, "#"},
    {"color", "#12", true, "#12"},
    {"color", "#1#2", true, "#1#2"},
    {"color", "#GGG", false, "#GGG"},
    {"color", "RED", true, "RED"},
    {"color", "Red", true, "Red"},
    {"color", "grey", false, "grey"},
    {"color", "lightgrey", false, "lightgrey"},
    {"color", "rgb(255,0,0)", true, "rgb(255,0,0)"},
    {"color", "rgb(1,2,3)", true, "rgb(1,2,3)"},
    {"color", "rgb(256,0,0)", false, "rgb(256,0,0)"},
    {"color", "rgb(1,2)", false, "rgb(1,2)"},
    {"color", "rgb(1,,2,3)", false, "rgb(1,,2,3)"},
    {"color", "rgb(1,2,3)x", false, "rgb(1,2,3)x"},
    {"color", "rgb(", false, "rgb("},
    {"color", "rgb(99999999999999999999,0,0)", false, "rgb(99999999999999999999,0,0)"},
    {"color", "rgb(255, 0, 0)", false, "rgb(255, 0, 0)"},
    {"color", "rgba(0,0,0,0.5)", true, "rgba(0,0,0,0.5)"},
    {"color", "rgba(0,0,0,1)", true, "rgba(0,0,0,1)"},
    {"color", "rgba(0,0,0,2)", false, "rgba(0,0,0,2)"},
    {"color", "rgba(0,0,0,.)", false, "rgba(0,0,0,.)"},
    {"color", "rgba(0,0,0)", false, "rgba(0,0,0)"},
    {"background-color", "transparent", true, "transparent"},
    // numbers with units
    {"width", "10", true, "10"},
    {"width", "10px", true, "10px"},
    {"width", "-5px", true, "-5px"},
    {"width", "50%", true, "50%"},
    {"width", "50vw", true, "50vw"},
    {"width", "1e3px", true, "1e3px"},
    {"width", ".5em", true, ".5em"},
    {"width", "10PX", false, "10PX"},
    {"width", "10 px", false, "10 px"},
    {"width", "px", false, "px"},
    {"width", "1e400px", false, "1e400px"},
    {"width", "10pxx", false, "10pxx"},
    {"height", "100%", false, "100%"},
    {"opacity", "0.5", true, "0.5"},
    {"opacity", "0.5px", false, "0.5px"},
    {"transition-duration", "2s", true, "2s"},
    {"transition-duration", "500ms", true, "500ms"},
    {"transition-duration", "2", false, "2"},
    // url and timing functions
    {"background-image", "url(a.png)", true, "url(a.png)"},
    {"background-image", "url(a).png", false, "url(a).png"},
    {"cursor", "url(x.cur)", true, "url(x.cur)"},
    {"cursor", "zoom-in", true, "zoom-in"},
    {"icon", "auto", true, "auto"},
    {"animation-timing-function", "cubic-bezier(0.1,0.7,1.0,0.1)", true, "cubic-bezier(0.1,0.7,1.0,0.1)"},
    {"animation-timing-function", "cubic-bezier(0.1,0.7,1.0)", false, "cubic-bezier(0.1,0.7,1.0)"},
    {"animation-timing-function", "cubic-bezier(0.1, 0.7, 1.0, 0.1)", false, "cubic-bezier(0.1, 0.7, 1.0, 0.1)"},
    {"animation-timing-function", "cubic-bezier(.,1,1,1)", false, "cubic-bezier(.,1,1,1)"},
    // font lists
    {"font-family", "Arial", true, "Arial"},
    {"font-family", "Arial, serif", true, "Arial, serif"},
    {"font-family", "Arial,serif", false, "Arial,serif"},
    {"font-family", "Times New Roman", false, "Times New Roman"},
    // several tokens
    {"margin", "1px 2px 3px 4px", true, "1px 2px 3px 4px"},
    {"margin", "1px 2px 3px 4px 5px", false, "1px 2px 3px 4px 5px"},
    {"margin", "0 auto", false, "0 auto"},
    {"margin", "1px  2px", false, "1px  2px"},
    {"border-radius", "10px 20px", true, "10px 20px"},
    {"border-radius", "10% 20%", true, "10% 20%"},
    {"border-radius", "10px 20%", false, "10px 20%"},
    // composites
    {"border", "1px solid red", true, "1px solid red"},
    {"border", "1px solid", true, "1px solid"},
    {"border", "1px solid red !important", true, "1px solid red"},
    {"border", "1px dotted nocolour", false, "1px dotted nocolour"},
    {"border", "none", false, "none"},
    {"border", "0", true, "0"},
    {"font", "normal normal bold 12px/1.5", true, "normal normal bold 12px/1.5"},
    {"font", "normal normal bold 12px", true, "normal normal bold 12px"},
    {"font", "normal normal bold 12px/x", false, "normal normal bold 12px/x"},
    {"font", "italic bold 12px", false, "italic bold 12px"},
    {"font", "icon", false, "icon"},
    {"background-position", "left top", true, "left top"},
    {"counter-reset", "item 1", false, "item 1"},
    {"counter-reset", "none", true, "none"},
    // keywords and property names in grammars
    {"display", "flex", false, "flex"},
    {"display", "block", true, "block"},
    {"text-overflow", "clip", false, "clip"},
    {"text-align", "left", true, "left"},
    {"perspective", "initial", false, "initial"},
    {"animation", "inherit", false, "inherit"},
    {"z-index", "Auto", false, "Auto"},
};
// clang-format on

TEST(CSSValueCheck, JudgesAndRewritesValues) {
  const YRCSSInspector inspector;
  for (const ValueCase& c : kValueCases) {
    SCOPED_TRACE(std::string(c.property) + ": '" + c.value + "'");
    // A fresh copy per case, since CheckProperty rewrites its argument.
    std::string value = c.value;
    EXPECT_EQ(inspector.CheckProperty(c.property, value), c.accepted);
    // The normalised text is written back even when the value is rejected, as "!important"
    // becoming "" shows.
    EXPECT_EQ(value, c.rewritten);
  }
}

TEST(CSSValueCheck, NumberWithUnit) {
  const YRCSSInspector inspector;
  const auto width = inspector.CreateProperty("width");
  const std::set<std::string> none;
  // An empty unit set accepts only a bare number, so "12px" fails and "12" passes.
  EXPECT_TRUE(width->CheckNumberWithUnit("12", none));
  EXPECT_FALSE(width->CheckNumberWithUnit("12px", none));
  // With length units a unit is required: a bare "12" fails, although "width: 10" passes in the
  // table through another alternative of its grammar.
  EXPECT_FALSE(width->CheckNumberWithUnit("12", cssLengthUnits()));
  // A leading space is tolerated, and an exponent may sit between the number and its unit.
  EXPECT_TRUE(width->CheckNumberWithUnit(" 12px", cssLengthUnits()));
  EXPECT_TRUE(width->CheckNumberWithUnit("-1.5e2vmax", cssLengthUnits()));
  EXPECT_FALSE(width->CheckNumberWithUnit("", none));
  // Both underflow and overflow of the exponent are rejected.
  EXPECT_FALSE(width->CheckNumberWithUnit("1e-400", none));
  EXPECT_FALSE(width->CheckNumberWithUnit("-1e400", none));
}

TEST(CSSValueCheck, RemovesCommentsAndImportant) {
  // Each closed pair is removed; from an opener with no closer, the text is kept to its end.
  EXPECT_EQ(remove_comments("a/* x */b/**/c"), "abc");
  EXPECT_EQ(remove_comments("a/* x */b /* y"), "ab /* y");
  EXPECT_EQ(remove_comments("/*/ a"), "/*/ a");
  EXPECT_EQ(remove_comments("/* a */*/"), "*/");
  // Every occurrence is removed, and the match is case-sensitive.
  EXPECT_EQ(remove_important("a!important!importantb"), "ab");
  // the search resumes where the erased text began, not before it
  EXPECT_EQ(remove_important("!!importantimportant"), "!important");
  EXPECT_EQ(remove_important("!IMPORTANT"), "!IMPORTANT");
}

// CPU time of this thread: unlike the wall clock, it does not grow with
// the load of other programs on the machine.
double ThreadCpuSeconds() {
  timespec used{};
  // A POSIX clock that counts only the CPU time of the calling thread.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
  return static_cast<double>(used.tv_sec) + used.tv_nsec / 1e9;
}

std::string Repeated(const std::string& piece, std::size_t bytes) {
  std::string text;
  text.reserve(bytes + piece.size());
  while (text.size() < bytes) text += piece;
  return text;
}

// Guards: normalisation once erased inside its search loop, so 1.5 MiB of
// "!important" took 2 s and 16 MiB took minutes; splitting a value into one
// string per token or per comma cost seconds more.
TEST(CSSValueCheck, LargeHostileValuesAreCheckedQuickly) {
  // 16 MiB, the size of the largest upload the console program accepts.
  constexpr std::size_t kBytes = 16u << 20;
  const YRCSSInspector inspector;
  struct Case {
    const char* property;
    std::string value;
    bool accepted;
    std::size_t rewrittenSize;  // 0: as given
  } cases[] = {
      {"color", Repeated("!important", kBytes) + "red", true, 3},
      {"color", Repeated("/**/", kBytes) + "red", true, 3},
      {"color", Repeated("/*a", kBytes), false, 0},  // unterminated: kept
      {"color", Repeated("#", kBytes), true, 0},
      {"color", "rgb(" + Repeated("1,", kBytes) + "1)", false, 0},
      {"margin", Repeated("1px ", kBytes) + "1px", false, 0},
      {"font-family", Repeated("a,", kBytes) + "a", false, 0},
      {"width", Repeated("1", kBytes) + "px", false, 0},              // out of range
      {"width", "0." + Repeated("0", kBytes) + "1px", false, 0},      // underflows
  };
  for (Case& c : cases) {
    SCOPED_TRACE(std::string(c.property) + ": " + c.value.substr(0, 12) + "...");
    // Taken before the check, which may shrink the value in place.
    const std::size_t givenSize = c.value.size();
    // Only the check is timed, not building the value.
    const double start = ThreadCpuSeconds();
    EXPECT_EQ(inspector.CheckProperty(c.property, c.value), c.accepted);
    // Well under a second in the normal build; the bound leaves room for sanitizers.
    EXPECT_LT(ThreadCpuSeconds() - start, 10.0);
    // For example, the run of "!important" followed by "red" shrinks to the 3 bytes of "red",
    // while the unterminated comment keeps all its bytes.
    EXPECT_EQ(c.value.size(), c.rewrittenSize == 0 ? givenSize : c.rewrittenSize);
  }
}

TEST(CSSValueCheck, CompositeWithoutInspectorRejects) {
  // A property made without an inspector classifies every plain word as a
  // keyword, and cannot create the parts of its composite.
  YRCSSBaseclassProperty bare(nullptr, "border", "border-width border-style border-color|");
  std::string value = "1px solid red";
  // With an inspector, border accepts this same value in the table above, so the inspector alone
  // makes the difference.
  EXPECT_FALSE(bare.CheckValue(value));
}

}  // namespace
