/*
 * Checks YRCommandCompiler, which turns a "!linearanimation(...)" command of seven arguments into
 * CSS. For each of count numbered selectors it writes one rule with both animation properties,
 * then a -webkit-keyframes block and a keyframes block. A malformed command gives the error
 * comment kError, while a count of 0 or 1 gives empty text. CompileWithin returns nullopt when the
 * output would pass a byte bound, and huge outputs are refused without being built.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/yrstring.h"
#include "framework/support/forked_check.h"
#include "framework/yrcommandcompiler.h"

namespace {

const std::string kError = "/* error */\n";

// Builds a keyframes block in the compiler's exact layout: each stop is "N% {", an indented
// declaration and "}", and the block ends with a blank line.
std::string keyframes(const std::string& keyword, const std::string& name,
                      const std::vector<std::pair<std::string, std::string>>& stops) {
  std::string block = "@" + keyword + " " + name + " {\n";
  for (const auto& [percent, declarations] : stops) {
    block += percent + "% {\n  " + declarations + "\n}\n";
  }
  return block + "}\n\n";
}

std::string rule(const std::string& selector, const std::string& animation) {
  return selector + " {\n  -webkit-animation: " + animation + ";\n  animation: " + animation +
         ";\n}\n\n";
}

// Count 3 gives each slide a share of 33.3333 percent, and the change of 5 moves each switch 5
// earlier. For example, the first slide holds opacity:1 until 28.3333, is hidden from 33.3333 to
// 95 and is shown again at 100.
TEST(CommandCompiler, SlideShowOfThree) {
  const std::string css =
      YRCommandCompiler::Compile("!linearanimation(.slide, 12s, infinite, 3, opacity:1, opacity:0, 5)");
  using Stops = std::vector<std::pair<std::string, std::string>>;
  const Stops first = {{"0", "opacity:1"},
                       {"28.3333", "opacity:1"},
                       {"33.3333", "opacity:0"},
                       {"95", "opacity:0"},
                       {"100", "opacity:1"}};
  const Stops middle = {{"0", "opacity:0"},       {"28.3333", "opacity:0"},
                        {"33.3333", "opacity:1"}, {"61.6667", "opacity:1"},
                        {"66.6667", "opacity:0"}, {"100", "opacity:0"}};
  const Stops last = {{"0", "opacity:0"},
                      {"61.6667", "opacity:0"},
                      {"66.6667", "opacity:1"},
                      {"95", "opacity:1"},
                      {"100", "opacity:0"}};
  std::string expected;
  const Stops* stops[] = {&first, &middle, &last};
  // Slides are numbered from 0. Each one appears as its rule, then its -webkit-keyframes block,
  // then its keyframes block.
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    expected += rule(".slide" + n, "slide" + n + " 12s infinite") +
                keyframes("-webkit-keyframes", "slide" + n, *stops[i]) +
                keyframes("keyframes", "slide" + n, *stops[i]);
  }
  EXPECT_EQ(css, expected);
}

TEST(CommandCompiler, SelectorsAndQuotes) {
  const std::string box =
      YRCommandCompiler::Compile("!linearanimation(#box,'4s',\"ease\",2,\"a:1\",'b:0',10)");
  // The text before the first "@" is slide 0's rule alone. The single and double quotes around
  // '4s', "ease", "a:1" and 'b:0' are removed.
  EXPECT_EQ(box.substr(0, box.find("@")), rule("#box0", "box0 4s ease"));
  EXPECT_NE(box.find(rule("#box1", "box1 4s ease")), std::string::npos);
  // With count 2 and change 10, the share is 50, so box1 stays hidden from 0 to 40 and is shown at
  // 50.
  EXPECT_NE(box.find("@keyframes box1 {\n0% {\n  b:0\n}\n40% {\n  b:0\n}\n50% {\n  a:1\n}\n"),
            std::string::npos)
      << box;

  // Quotes go only when both ends are quotes; whitespace before an argument
  // is skipped and after it kept.
  const std::string kept = YRCommandCompiler::Compile(
      "!\n linearanimation( li ,\t'1s' , x,2 ,a,b,0)trailing text is ignored");
  // " li " keeps its trailing space, giving "li 0". "'1s' " keeps its quotes because it ends in a
  // space, and that space gives the double space before x.
  EXPECT_EQ(kept.substr(0, kept.find("@")), rule("li 0", "li 0 '1s'  x"));
}

TEST(CommandCompiler, FailuresAndEmptyResults) {
  struct Case {
    std::string command, expected;
  } cases[] = {
      {"!linearanimation(.s, 1s, x, 1, a, b, 5)", ""},
      {"!linearanimation(.s, 1s, x, 0, a, b, 5)", ""},
      {"!linearanimation(.s, 1s, x, '3', a, b, 5)", kError},
      {"!linearanimation(.s, 1s, x, -3, a, b, 5)", kError},
      {"!linearanimation(.s, 1s, x, +3, a, b, 5)", kError},
      {"!linearanimation(.s, 1s, x, 3, a, b, five)", kError},
      {"!linearanimation(.s, 1s, x, 4294967296, a, b, 5)", kError},
      {"!linearanimation(.s, 1s, x, 10001, a, b, 5)", kError},
      {"!linearanimation(.s, 1s, x, 3, a, b)", kError},
      {"!linearanimation(.s, 1s, x, 3, a, b, 5", kError},
      {"!linearanimation(.s, 1s, 'x,y', 3, a, b, 5)", kError},
      {"!linearanimation (.s, 1s, x, 3, a, b, 5)", kError},
      {"!other(.s, 1s, x, 3, a, b, 5)", kError},
      {"linearanimation(.s, 1s, x, 3, a, b, 5)", kError},
      {"!linearanimation", kError},
      {"!1abc(", kError},
      {"!", kError},
      {"", kError},
  };
  // Counts must be plain digits, at most 10000. A change that isn't a number fails, and so do a
  // missing argument or parenthesis, a quoted comma, a space before the parenthesis, another
  // command name and a missing "!".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(YRCommandCompiler::Compile(c.command), c.expected);
  }
}

TEST(CommandCompiler, LimitsOfTheNumbers) {
  const std::string many =
      YRCommandCompiler::Compile("!linearanimation(.s, 1s, x, 10000, a, b, 0)");
  // The largest count accepted writes 10000 selectors, numbered 0 to 9999.
  EXPECT_EQ(count_occurrences(many, "@keyframes "), 10000u);
  EXPECT_NE(many.find(".s9999 {"), std::string::npos);

  // A change wider than the share gives negative stops.
  const std::string wide =
      YRCommandCompiler::Compile("!linearanimation(.s, 1s, x, 2, a, b, 4294967295)");
  // With count 2, the switch lies at 50 minus 4294967295, printed with six significant digits.
  EXPECT_NE(wide.find("-4.29497e+09% {"), std::string::npos) << wide;
}

TEST(CommandCompiler, OutputStopsAtItsBound) {
  const std::string command = "!linearanimation(.s, 1s, x, 3, a, b, 5)";
  const std::string full = YRCommandCompiler::Compile(command);
  // The bound includes its limit: exactly the full size succeeds, and one byte less gives nullopt.
  // A malformed command still gives kError under the bound.
  EXPECT_EQ(YRCommandCompiler::CompileWithin(command, full.size()), full);
  EXPECT_EQ(YRCommandCompiler::CompileWithin(command, full.size() - 1), std::nullopt);
  EXPECT_EQ(YRCommandCompiler::CompileWithin("!other(1)", 100), kError);
}

TEST(CommandCompiler, AHugeOutputIsRefusedWithoutBeingBuilt) {
  // Guards: this 20 KB command built 1.2 GB; with less memory Compile threw.
  const std::string argument(5000, 'd');
  const std::string command = "!linearanimation(.s," + argument + "," + argument + ",10000," +
                              argument + "," + argument + ",1)";
  // The compile runs in a forked child so that its peak memory and CPU time can be measured. It
  // must give kError within 256 MiB and 3 seconds.
  const ForkedOutcome outcome =
      run_forked([&] { return YRCommandCompiler::Compile(command) == kError; });
  EXPECT_TRUE(outcome.passed);
  EXPECT_LT(outcome.peakBytes, size_t{256} << 20);
  EXPECT_LT(outcome.cpuSeconds, 3.0);
}

}  // namespace
