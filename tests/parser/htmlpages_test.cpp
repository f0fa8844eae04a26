// Small real-world pages kept in tests/parser/pages: each parses without an
// exception, with the repairs that its omitted end tags call for.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "model/yrhtmlbase.h"
#include "parser/support/html_parse.h"
#include "parser/support/xml_parse.h"

namespace {

std::string page_text(const std::string& name) {
  std::ifstream in(std::string(YR_TEST_SOURCE_DIR) + "/pages/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The warnings of the tree in document order, each line anchor written "@line".
std::vector<std::string> warnings_of(const YRDTDElementStruct* root) {
  // Only nodes with a warning contribute, kept in the order all_nodes yields them.
  std::vector<std::string> warnings;
  for (const YRDTDElementStruct* node : all_nodes(root)) {
    if (node->WarningText().empty()) continue;
    std::string warning = node->WarningText();
    const std::string anchorStart = " <a href=\"#aroundline";
    // The loop repeats until no anchor is left, so a warning that names two lines loses both
    // anchors.
    for (size_t at; (at = warning.find(anchorStart)) != std::string::npos;) {
      const size_t digits = at + anchorStart.size();
      const size_t end = warning.find("</a>", digits);
      warning.replace(at, end + 4 - at, "@" + warning.substr(digits, warning.find('"', digits) - digits));
    }
    // Warning texts end in a line feed, and dropping the last character removes it.
    warnings.push_back(warning.substr(0, warning.size() - 1));  // without the line end
  }
  return warnings;
}

// The first element of that name in the page, depth first.
YRXMLComplexElement* first_named(YRXMLComplexElement& page, const std::string& name) {
  // A null result means the page has no element of that name, so callers that dereference it
  // directly expect the tag to be present.
  YRXMLElementList found;
  page.CollectByName(name, found, -1);
  return found.empty() ? nullptr : found.front();
}

TEST(HTMLPages, ShopPageWithInlineScriptAndStyle) {
  HTMLParse html;
  auto page = html.Parse(page_text("shop.html"));
  // An empty output means the parse wrote no failure messages, even though repairs leave warnings
  // in the tree.
  EXPECT_EQ(html.output, "");
  const std::string openNew = "trying repair allowed open tag (open new one without closing old one) ";
  const std::string closeOpen = "trying repair allowed open tag ";
  // Each li, th or td left open is repaired either by a following tag of the same kind or by its
  // parent's end tag, and the stray /br only warns.
  EXPECT_EQ(warnings_of(html.parser.root),
            (std::vector<std::string>{
                openNew + "li@29 vs li@30", openNew + "li@30 vs li@31", closeOpen + "li@31 vs /ul@32",
                openNew + "th@36 vs th@36", closeOpen + "th@36 vs /tr@36",
                openNew + "td@37 vs td@37", closeOpen + "td@37 vs /tr@37",
                openNew + "td@38 vs td@38", closeOpen + "td@38 vs /tr@38",
                "WARNING: found forbidden closing tag /br@50"}));

  YRXMLComplexElement* script = first_named(*page, "script");
  ASSERT_NE(script, nullptr);
  ASSERT_EQ(script->children.size(), 1u);
  EXPECT_EQ(script->children.front()->Name(), "JavaScript");
  // Script text is kept whole, so markup inside its string literals stays text and does not become
  // elements.
  EXPECT_NE(printed(*script).find("return \"<b>\" + sum.toFixed(2) + \"</b>\";"), std::string::npos);

  YRXMLComplexElement* style = first_named(*page, "style");
  ASSERT_EQ(style->children.size(), 1u);
  EXPECT_EQ(style->children.front()->Name(), "DocumentCSS");
  EXPECT_NE(printed(*style).find("@media all {"), std::string::npos);

  YRXMLElementList items;
  page->CollectByName("li", items, -1);
  // The three repaired li elements are all still in the page, and so are the four td.
  EXPECT_EQ(items.size(), 3u);
  YRXMLElementList cells;
  page->CollectByName("td", cells, -1);
  EXPECT_EQ(cells.size(), 4u);
  EXPECT_EQ(first_named(*page, "link")->GetAttribute("rel", "-"), "stylesheet");
  EXPECT_EQ(first_named(*page, "textarea")->children.size(), 5u);  // three words, two blanks
}

TEST(HTMLPages, ArticleWithOmittedParagraphEnds) {
  HTMLParse html;
  auto page = html.Parse(page_text("article.html"));
  const std::string openNew = "trying repair allowed open tag (open new one without closing old one) ";
  const std::string closeOpen = "trying repair allowed open tag ";
  EXPECT_EQ(warnings_of(html.parser.root),
            (std::vector<std::string>{openNew + "p@12 vs p@13", openNew + "p@13 vs p@22",
                                      closeOpen + "dd@20 vs /dl@21", closeOpen + "p@22 vs /div@23",
                                      closeOpen + "p@25 vs /body@26"}));
  // The saved-from comment, the doctype from the text, then the html element.
  ASSERT_EQ(page->children.size(), 3u);
  // The saved-from comment comes first and the doctype from the text second, ahead of the html
  // element.
  EXPECT_EQ(page->children[0]->Name(), "comment");
  EXPECT_EQ(printed(*page->children[1]), "<!DOCTYPE html>\n");
  YRXMLComplexElement* pre = first_named(*page, "pre");
  // pre keeps its runs of blanks and its line breaks instead of collapsing them to one blank.
  EXPECT_EQ(printed(*pre),
            "<pre>\nflour : water : starter\n  100 :   100 :      20\n</pre>");
  YRXMLElementList paragraphs;
  page->CollectByName("p", paragraphs, -1);
  // Four paragraphs survive, including those whose end tags were supplied by repair.
  EXPECT_EQ(paragraphs.size(), 4u);
}

}  // namespace
