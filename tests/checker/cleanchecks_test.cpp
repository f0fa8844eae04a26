// Valid style sheets and pages checked by upload as a user checks them: each
// is read whole (nothing stops the check), has the problems it has and no
// other, and its listing gives back every byte.

#include <gtest/gtest.h>

#include <string>

#include "checker/support/checker_exchange.h"
#include "checker/support/listed_text.h"

namespace {

TEST(CleanChecks, ValidSheetsAndStyleAttributesAreCheckedWhole) {
  const std::string future =
      "the CSS property will be implemented in the future; the expression might be ok.";
  const struct {
    const char* name;
    std::string text;
    std::string problem = "";  // the one problem listed, "" for none
  } cases[] = {
      // A sheet of at-statements only.
      {"import.css", "@import 'a.css';"},
      {"imports.css", "@import 'a.css';\n@import \"b.css\";\n"},
      {"media.css", "@import url(a.css) screen;"},
      {"charset.css", "@charset \"utf-8\";"},
      {"namespace.css", "@namespace svg url(http://www.w3.org/2000/svg);"},
      {"import-rule.css", "@import 'a.css';\np { color: red }\n"},
      // A comment glued to a value, holding parentheses.
      {"glued.css", ".h {\n  color: red/* a (b) */\n}"},
      {"glued-open.css", ".h {\n  color: red/*(*/\n}"},
      {"glued-close.css", ".h {\n  color: red/* ) */\n}"},
      {"theme.css", ".hll { background-color: #FFFFDF/* Half and Half (approx.) */ }\n"},
      // As published: the property is one left for later, comment or not.
      {"published.css", ".hll {\n  background: #FFFFDF/* Half and Half (approx.) */\n}\n",
       "<li><a href=\"#aroundline2\">around line 2</a>:  " + future + "</li>\n"},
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
    checker.Upload(c.name, c.text);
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
