// Valid style sheets and pages checked by upload as a user checks them: each
// is read whole (nothing stops the check), has the problems it has and no
// other, and its listing gives back every byte.

#include <gtest/gtest.h>

#include <string>

#include "checker/support/checker_exchange.h"
#include "checker/support/listed_text.h"

namespace {

TEST(CleanChecks, ValidSheetsAndStyleAttributesAreCheckedWhole) {
  const struct {
    const char* name;
    std::string text;
    std::string problem = "";  // the one problem listed, "" for none
  } cases[] = {
      // A string may hold an escaped quote, or the ")" of its call.
      {"url.css", "a { background-image: url('a).png') }\n"},
      {"escape.css", "a { font-family: \"a\\\"b\", 'c\\';d' }\n"},
      // Quotes written as references in a style attribute.
      {"references.html",
       "<html><body>\n<p style=\"font-family: &quot;Segoe UI&quot;, sans-serif; color: red\">"
       "x</p>\n<p style='font-family:&#34;A;B&#34;'>y</p>\n</body></html>\n"},
  };
  CheckerExchange checker;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    checker.Post("/kolvey-file", {{"frimocommand", "loadfile"},
                                  {"htmlfile", c.text},
                                  {"htmlfile.filename", c.name}});
    const std::string name = std::string("(") + c.name + ") ";
    EXPECT_EQ(checker.Printed("ctildrslt"),
              "<span id=\"ctildrslt\">" +
                  (c.problem.empty() ? "no errors found. " + name
                                     : "&iexcl; document has comments or errors !, " + name +
                                           "<ul>\n" + c.problem + "</ul>\n") +
                  "</span>");
    EXPECT_EQ(listed_text(checker.Printed("cifrmdsply")), c.text);
  }
}

}  // namespace
