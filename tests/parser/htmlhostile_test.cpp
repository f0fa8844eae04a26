// HTML a hostile page could be: unclosed scripts by the thousand, endless
// lists, huge content. Each ends with the right answer within a generous time.
#include <gtest/gtest.h>

#include "foundation/yrexception.h"
#include "parser/support/hostile_parse.h"
#include "parser/support/html_parse.h"
#include "parser/support/xml_parse.h"

namespace {

// Parses the page, or the failure, within the time bound.
struct TimedParse {
  explicit TimedParse(const std::string& text) {
    const double start = thread_cpu_seconds();
    try {
      page = html.Parse(text);
    } catch (YRException1I& positioned) {
      failure = positioned.what();
      position = positioned.GetValue();
    } catch (const YRException& plain) {
      failure = plain.what();
    }
    EXPECT_LT(thread_cpu_seconds() - start, kGenerousCpuSeconds);
  }
  HTMLParse html;
  std::unique_ptr<YRXMLComplexElement> page;
  std::string failure;
  int32_t position = -1;
};

size_t count_named(YRXMLComplexElement& page, const std::string& name) {
  YRXMLElementList found;
  return page.CollectByName(name, found, -1).size();
}

TEST(HostileHTML, UnclosedScriptsNestUpToTheLimit) {
  const TimedParse parse(repeated("<script>", 100000));
  EXPECT_EQ(parse.failure, "document nested too deeply");
  EXPECT_EQ(parse.position, 8 * 2000);
}

// Guards: every script element once searched the rest of the text for its end tag.
TEST(HostileHTML, ScriptsWithoutEndTagSearchTheTextOnce) {
  TimedParse parse(repeated("<script></b>", 100000));
  ASSERT_EQ(parse.failure, "");
  EXPECT_EQ(count_named(*parse.page, "script"), 100000u);
}

TEST(HostileHTML, OmittedListItemEndsStayLinear) {
  TimedParse parse("<ul>" + repeated("<li>", 100000) + "</ul>");
  ASSERT_EQ(parse.failure, "");
  EXPECT_EQ(count_named(*parse.page, "li"), 100000u);
}

// Guards: the names are entered in falling order, each before all the others.
TEST(HostileHTML, TagWithTwoHundredThousandAttributesStaysLinear) {
  const int kCount = 200000;
  std::string tag = "<div";
  for (int n = kCount; n > 0; --n) tag += " a" + std::to_string(1000000 + n) + "=v";
  TimedParse parse(tag + "></div>");
  ASSERT_EQ(parse.failure, "");
  YRXMLElementList found;
  parse.page->CollectByName("div", found, -1);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found.front()->GetAttribute("a1000001", ""), "v");
  EXPECT_EQ(found.front()->GetAttribute("a1200000", ""), "v");
}

TEST(HostileHTML, LargeContentOfEveryReader) {
  const size_t kSixteenMiB = 16u << 20;
  struct Case {
    std::string tag;
    std::string content;
    std::string holder;  // the one child that keeps the content
  } cases[] = {
      {"script", std::string(kSixteenMiB, '<'), "JavaScript"},
      {"p", std::string(kSixteenMiB, 'x'), "texti"},
      {"pre", std::string(kSixteenMiB, ' '), "texti"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    const std::string text = "<" + c.tag + ">" + c.content + "</" + c.tag + ">";
    TimedParse parse(text);
    ASSERT_EQ(parse.failure, "");
    // The tree: the element with its tag end, one leaf of content and its end tag.
    const YRDTDElementStruct* root = parse.html.parser.root;
    ASSERT_EQ(root->children.size(), 1u);
    const YRDTDElementStruct* element = root->children[0];
    ASSERT_EQ(element->children.size(), 3u);
    const YRDTDElementStruct* content = element->children[1];
    EXPECT_EQ(content->posstart, c.tag.size() + 2);
    EXPECT_EQ(content->posend, c.tag.size() + 2 + kSixteenMiB);
    EXPECT_EQ(element->children[2]->openclose, -1);
    EXPECT_EQ(root->current, text.size());
    // The page: the doctype and the element, which keeps every byte.
    ASSERT_EQ(parse.page->children.size(), 2u);
    YRXMLComplexElement* built = parse.page->children[1];
    EXPECT_EQ(built->Name(), c.tag);
    ASSERT_EQ(built->children.size(), 1u);
    EXPECT_EQ(built->children[0]->Name(), c.holder);
    EXPECT_TRUE(printed(*built->children[0]) == c.content);
  }
}

}  // namespace
