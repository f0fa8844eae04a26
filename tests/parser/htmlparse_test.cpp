// HTML documents through the front door: the tree of the document loop, the
// page built from it and how it prints, and the fatal errors with their
// positions.
#include <gtest/gtest.h>

#include "foundation/yrexception.h"
#include "model/yrhtmlelements.h"
#include "parser/yrhtmltagtable.h"
#include "parser/support/css_parse.h"
#include "parser/support/html_parse.h"
#include "parser/support/reoutput.h"
#include "parser/support/xml_parse.h"

namespace {

std::vector<std::string> kinds_of(const YRDTDElementStruct* node) {
  std::vector<std::string> kinds;
  for (const YRDTDElementStruct* child : node->children) kinds.push_back(child->name);
  return kinds;
}

TEST(HTMLDocument, TheLoopNestsElementsAndClosesThem) {
  HTMLParse html;
  html.Parse("<p>word</p>");
  const YRDTDElementStruct* root = html.parser.root;
  EXPECT_EQ(root->name, "Document");
  EXPECT_EQ(root->rootmode, 1u);
  ASSERT_EQ(kinds_of(root), std::vector<std::string>{"Element"});
  const YRDTDElementStruct* p = root->children[0];
  EXPECT_EQ(p->level, 1);
  EXPECT_EQ(p->rootmode, 1u);
  EXPECT_EQ(kinds_of(p), (std::vector<std::string>{"TagClose", "T", "Element"}));
  EXPECT_EQ(p->children[2]->openclose, -1);
  EXPECT_EQ(p->children[2]->level, 1);
  EXPECT_EQ(root->current, 11u);
}

TEST(HTMLDocument, PagesPrintBack) {
  struct Case {
    const char* text;
    const char* printed;
  } cases[] = {
      // One doctype always, after the leading comments; "html" when the text has none.
      {"<!-- <html> -->  ", "<!-- <html> -->\n<!DOCTYPE html>\n"},
      {"<!--a--> <!--b-->\n<!DOCTYPE html5><html></html>",
       "<!--a-->\n<!--b-->\n<!DOCTYPE html5>\n<html></html>"},
      {"<!--a--><!--b--><html></html>", "<!--a-->\n<!--b-->\n<!DOCTYPE html>\n<html></html>"},
      {"<p>x</p><!DOCTYPE late>", "<!DOCTYPE html>\n<p>x</p>"},
      // Text outside all elements is not part of the page.
      {"<p>a</p> loose words <p>b</p>", "<!DOCTYPE html>\n<p>a</p><p>b</p>"},
      // Whitespace runs become one blank, except in pre and in unknown tags.
      {"<p>Hello</p>", "<!DOCTYPE html>\n<p>Hello</p>"},
      {"<p>a   b</p>", "<!DOCTYPE html>\n<p>a b</p>"},
      {"<pre>a   b</pre>", "<!DOCTYPE html>\n<pre>a   b</pre>"},
      {"<DIV>a   b</DIV>", "<!DOCTYPE html>\n<DIV>a   b</DIV>"},
      // Elements that may not hold text drop whitespace.
      {"<ul>\n  <li>a</li>\n</ul>", "<!DOCTYPE html>\n<ul>\n<li>a</li></ul>"},
      // Void elements, also when closed with "/>" or by a stray closing tag.
      {"<div>a<br>b<br/>c</br>d</div>",
       "<!DOCTYPE html>\n<div>a<br />\nb<br />\nc<br />\nd</div>"},
      // Factory defaults, replaced by the document's values; attributes in name order.
      {"<select></select><select name=x></select>",
       "<!DOCTYPE html>\n<select name=\"\"></select><select name=\"x\"></select>"},
      {"<link href=a.css>", "<!DOCTYPE html>\n<link href=\"a.css\" rel=\"stylesheet\" type=\"text/css\" />\n"},
      {"<form action=/go><input name=q></form>",
       "<!DOCTYPE html>\n<form action=\"/go\" method=\"POST\">\n<input name=\"q\" />\n</form>"},
      {"<select><option value=1>One</option></select>",
       "<!DOCTYPE html>\n<select name=\"\">\n<option value=\"1\">One</option></select>"},
      // Optional end tags are supplied.
      {"<ul><li>a<li>b</ul>", "<!DOCTYPE html>\n<ul>\n<li>a</li><li>b</li></ul>"},
      {"<table><tr><td>1<td>2</table>",
       "<!DOCTYPE html>\n<table>\n<tr>\n<td>1</td><td>2</td></tr></table>"},
      // Script text is taken whole.
      {"<script>if (a<b) x='>';</script>",
       "<!DOCTYPE html>\n<script type=\"text/javascript\">\nif (a<b) x='>';</script>"},
      {"<script src=a.js></script>",
       "<!DOCTYPE html>\n<script src=\"a.js\" type=\"text/javascript\">\n</script>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    HTMLParse html;
    auto page = html.Parse(c.text);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Name(), "HTMLDocument");
    EXPECT_EQ(printed(*page), c.printed);
    EXPECT_EQ(html.output, "");
  }
}

TEST(HTMLDocument, TextWhereNoTextMayBeIsKeptAndMarked) {
  HTMLParse html;
  auto page = html.Parse("<ul>text</ul>");
  YRXMLComplexElement* ul = page->children.at(1);
  ASSERT_EQ(ul->children.size(), 1u);
  YRXMLComplexElement* word = ul->children.front();
  EXPECT_TRUE(word->hasError);
  EXPECT_EQ(word->ErrorText(), "Element <ul> can't contain plain text ");
  EXPECT_EQ(html.parser.root->children[0]->errortext, "Element <ul> can't contain plain text ");
  EXPECT_EQ(printed(*page), "<!DOCTYPE html>\n<ul>text</ul>");
}

TEST(HTMLDocument, RepairsLeaveWarnings) {
  HTMLParse html;
  html.Parse("<ul>\n<li>a\n<li>b\n</ul><div>x</br></div>");
  const YRDTDElementStruct* ul = html.parser.root->children[0];
  const YRDTDElementStruct* firstLi = ul->children[2];
  const YRDTDElementStruct* secondLi = ul->children[3];
  EXPECT_EQ(firstLi->WarningText(),
            "trying repair allowed open tag (open new one without closing old one) li <a "
            "href=\"#aroundline2\">around line 2</a> vs li <a href=\"#aroundline3\">around line "
            "3</a>\n");
  EXPECT_EQ(secondLi->WarningText(),
            "trying repair allowed open tag li <a href=\"#aroundline3\">around line 3</a> vs "
            "/ul <a href=\"#aroundline4\">around line 4</a>\n");
  const YRDTDElementStruct* div = html.parser.root->children[1];
  EXPECT_EQ(div->WarningText(),
            "WARNING: found forbidden closing tag /br <a href=\"#aroundline4\">around line "
            "4</a>\n");
  EXPECT_FALSE(html.parser.IsWellFormed());
}

// Decided: the close-tag rule ends the open p before it meets the stray end
// tag of the void br, so the line break follows the p instead of standing in it.
TEST(HTMLDocument, AStrayLineBreakEndTagClosesTheOpenParagraphFirst) {
  HTMLParse html;
  auto page = html.Parse("<div><p>a</br>b</div>");
  EXPECT_EQ(printed(*page), "<!DOCTYPE html>\n<div>\n<p>a</p><br />\nb</div>");
  const YRDTDElementStruct* div = html.parser.root->children[0];
  ASSERT_EQ(kinds_of(div), (std::vector<std::string>{"TagClose", "Element", "Element", "T",
                                                     "Element"}));
  const YRDTDElementStruct* p = div->children[1];
  EXPECT_EQ(p->WarningText(),
            "trying repair allowed open tag p <a href=\"#aroundline1\">around line 1</a> vs /br "
            "<a href=\"#aroundline1\">around line 1</a>\n");
  EXPECT_EQ(div->children[2]->openclose, 0);
  EXPECT_EQ(div->WarningText(),
            "WARNING: found forbidden closing tag /br <a href=\"#aroundline1\">around line "
            "1</a>\n");
}

TEST(HTMLDocument, FatalErrorsNameTheLineAndHoldThePosition) {
  const std::string thirdLine = "<p>\nline two\n";
  struct Case {
    std::string text;
    std::string message;
    int32_t position;
  } cases[] = {
      {thirdLine + "<1" + std::string(100 - thirdLine.size() - 2, 'x'),
       "ERROR: found an unknown x HTML object around line 3/100", 13},
      // A second doctype is tried as a comment only.
      {"<!DOCTYPE html>\n<!DOCTYPE html>", "ERROR: found an unknown x HTML object around line 2/31",
       16},
      // Without its lower-case close tag, script text is HTML.
      {"<script>if (a < b) f();</SCRIPT>",
       "ERROR: found an unknown x HTML object around line 1/32", 14},
      // A tag that does not end: the error is where it began.
      {"<p>\n<b 1>", "ERROR: found an unknown x HTML object around line 2/9", 4},
      {"<p>a</p>\n\n<", "ERROR: found an unknown x HTML object around line 3/11", 10},
      {"", "DTD not known or empty string length=0", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    HTMLParse html;
    try {
      html.Parse(c.text);
      ADD_FAILURE() << "no exception";
    } catch (YRException1I& failure) {
      EXPECT_EQ(failure.what(), c.message);
      EXPECT_EQ(failure.GetValue(), c.position);
      EXPECT_EQ(html.output, c.message + "\n");
    } catch (const YRException& failure) {
      EXPECT_EQ(failure.what(), c.message);
      EXPECT_EQ(c.position, -1);
    }
    EXPECT_EQ(html.parser.root, nullptr);
  }
  // A comment end after the second doctype makes it a comment.
  EXPECT_EQ(html_parse_failure("<!DOCTYPE html>\n<!DOCTYPE html -->").message, "");
}

// The attributes the element sets itself: the members of its class, and the
// plain attributes its constructor sets (the "name" of a select). Members
// answer by name without entries of their own until one of them is removed;
// then the others enter the attribute map, each through a proxy.
std::vector<std::string> own_attribute_names(YRXMLComplexElement& element) {
  std::vector<std::string> names = {"class"};
  element.RemoveAttribute("class");
  for (const auto& [name, attribute] : element.attributes) {
    if (attribute != nullptr) names.push_back(name);
  }
  return names;
}

// Guards: a bare member, and the bare "name" of a select, once failed the
// whole page with "an unknown exception was caught.".
TEST(HTMLDocument, EveryOwnAttributeWrittenBareIsTheEmptyText) {
  YRDTDElement_ElementHTML kind;
  size_t checked = 0;
  for (const auto& [tag, factory] : kind.tagFactories) {
    std::unique_ptr<YRXMLComplexElement> element(factory(tag));
    const std::string end = element->isVoid ? "" : "</" + tag + ">";
    for (const std::string& name : own_attribute_names(*element)) {
      const std::string text = "<" + tag + " " + name + ">" + end;
      SCOPED_TRACE(text);
      HTMLParse html;
      std::unique_ptr<YRXMLComplexElement> page;
      ASSERT_NO_THROW(page = html.Parse(text)) << html.output;
      const std::string emptyValue = "<" + tag + " " + name + "=\"\">" + end;
      EXPECT_EQ(printed(*page), printed(*HTMLParse().Parse(emptyValue)));
      const ReOutputResult out = reoutput(html.parser, text);
      EXPECT_FALSE(out.flagged);
      EXPECT_EQ(out.list, "");
      ++checked;
    }
  }
  // Three on every tag, the 19 of the a, div, form, iframe, img, link,
  // option, script and style classes, and the select's name.
  EXPECT_EQ(checked, 115u * 3 + 19 + 1);
}

// A name that the tag itself gives twice stays refused, the select's own
// name too, by its name and at its element's start tag; a value after the
// bare name replaces its empty text.
TEST(HTMLDocument, ANameTheTagGivesTwiceIsRefusedWhenTheSecondIsBare) {
  const struct {
    const char* text;
    const char* message;
    int32_t position;
  } cases[] = {
      {"<select name=\"a\" name></select>", "attribute name given twice", 0},
      {"<select name name></select>", "attribute name given twice", 0},
      {"<p>x</p>\n<div x=\"1\" x></div>", "attribute x given twice", 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const ParseFailure failure = html_parse_failure(c.text);
    EXPECT_EQ(failure.message, c.message);
    EXPECT_EQ(failure.position, c.position);
  }
  EXPECT_EQ(printed(*HTMLParse().Parse("<select name name=\"b\"></select>")),
            printed(*HTMLParse().Parse("<select name=\"b\"></select>")));
}

TEST(HTMLDocument, AFailedBuildNamesEveryEnclosingElement) {
  // A repeated bare attribute is refused, at the start tag of its element.
  HTMLParse html;
  try {
    html.Parse("<div><p><a x x>x</a></p></div>");
    ADD_FAILURE() << "no exception";
  } catch (YRException1I& failure) {
    EXPECT_EQ(failure.what(), std::string("attribute x given twice"));
    EXPECT_EQ(failure.GetValue(), 8);
  }
  EXPECT_EQ(html.output,
            "XXXXXXXattribute x given twice\nXXXXXXXattribute x given twice\n"
            "XXXXXXXattribute x given twice\nattribute x given twice\nattribute x given twice\n");
  EXPECT_NE(html.parser.root, nullptr);
}

}  // namespace

namespace {

TEST(HTMLDocument, StyleContentBecomesAStyleSheet) {
  HTMLParse html;
  auto page = html.Parse("<style>\n<!-- a{color:red} @media print{b{margin:0 1px}} -->\n</style>");
  const YRDTDElementStruct* style = html.parser.root->children[0];
  ASSERT_EQ(kinds_of(style), (std::vector<std::string>{"TagClose", "DocumentCSS", "Element"}));
  EXPECT_EQ(style->children[1]->dtd->name, "CSS");
  YRXMLComplexElement* styleElement = page->children.at(1);
  ASSERT_EQ(styleElement->children.size(), 1u);
  EXPECT_EQ(styleElement->children.front()->Name(), "DocumentCSS");
  EXPECT_EQ(printed(*styleElement), "<style type=\"text/css\">\n" +
                                        printed(*styleElement->children.front()) + "</style>");

  // Empty content is no style sheet; the close tag follows as usual.
  page = html.Parse("<style></style>");
  EXPECT_EQ(printed(*page), "<!DOCTYPE html>\n<style type=\"text/css\"></style>");
}

// What a parse leaves when the page is dropped as it is built: the tree, its
// marks, what is written and what is thrown must be those of Parse.
struct Outcome {
  std::string shape;  // the tree, and each node's error text after its shape
  std::string output;
  std::string failure;
};

Outcome outcome_of(const std::string& text, bool dropResult) {
  HTMLParse html;
  Outcome outcome;
  testing::internal::CaptureStdout();
  try {
    if (dropResult) {
      html.parser.ParseWithoutResult(text, html.set, "HTMLdocument", "Document");
    } else {
      std::unique_ptr<YRXMLComplexElement> page(
          html.parser.Parse(text, html.set, "HTMLdocument", "Document", 0));
      EXPECT_NE(page, nullptr);
    }
  } catch (YRException1I& failure) {
    outcome.failure = failure.what() + std::string(" @") + std::to_string(failure.GetValue());
  }
  outcome.output = testing::internal::GetCapturedStdout();
  if (html.parser.root != nullptr) {
    outcome.shape = tree_shape(text, html.parser.root);
    for (const YRDTDElementStruct* node : all_nodes(html.parser.root)) {
      outcome.shape += "|" + node->errortext.str();
    }
  }
  return outcome;
}

TEST(HTMLDocument, APageDroppedAsItIsBuiltLeavesWhatParseLeaves) {
  for (const std::string text : {
           "<html><body><p>one <b>two</b><p>three</body></html>",
           "<ul>text<li>item</ul><table>cell</table>",                    // marked nodes
           "<div><p style=\"color:red;bogus;margin:0\">x</p></div>",    // a build that fails
           "<p>ok</p>\n<p>before <1 digit</p>",                         // a parse that fails
       }) {
    SCOPED_TRACE(text);
    const Outcome parsed = outcome_of(text, false);
    const Outcome dropped = outcome_of(text, true);
    EXPECT_EQ(dropped.shape, parsed.shape);
    EXPECT_EQ(dropped.output, parsed.output);
    EXPECT_EQ(dropped.failure, parsed.failure);
  }
}

TEST(HTMLDocument, StyleSheetErrorsReachTheCaller) {
  const ParseFailure failure = html_parse_failure("<p>\n<style>a{color}</style>");
  EXPECT_EQ(failure.message, "around line 2, CSS selectors must end by } color  13");
  EXPECT_EQ(failure.position, 11);
}

}  // namespace
