// The HTML element kind's vocabulary: which tags may stay open, which are
// void, and which page-model class each tag is built as.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "model/yrhtmlelements.h"
#include "parser/yrhtmltagtable.h"

namespace {

TEST(HTMLTagTable, TagSetsHoldExactlyTheOptionalEndAndVoidTags) {
  YRDTDElement_ElementHTML kind;
  EXPECT_EQ(kind.allowedOpenTags,
            (std::set<std::string>{"colgroup", "dd", "dt", "li", "option", "p", "td", "tfoot",
                                   "th", "thead", "tr"}));
  EXPECT_EQ(kind.forbiddenClosingTags,
            (std::set<std::string>{"area", "base", "br", "col", "embed", "frame", "hr", "img",
                                   "input", "keygen", "link", "meta", "param", "source", "track",
                                   "wbr"}));
  // Lookups compare bytes; the tag parser lower-cases first.
  EXPECT_TRUE(kind.IsAllowedOpenTag("li"));
  EXPECT_FALSE(kind.IsAllowedOpenTag("LI"));
  EXPECT_TRUE(kind.IsForbiddenClosingTag("img"));
  EXPECT_FALSE(kind.IsForbiddenClosingTag("p"));
}

TEST(HTMLTagTable, EachFactoryBuildsItsOwnTag) {
  YRDTDElement_ElementHTML kind;
  ASSERT_EQ(kind.tagFactories.size(), 115u);
  for (const auto& [tag, factory] : kind.tagFactories) {
    SCOPED_TRACE(tag);
    // The argument is not read: the factory stands for one tag.
    std::unique_ptr<YRXMLComplexElement> element(factory("xyz"));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->Name(), tag);
    EXPECT_EQ(element->isVoid, kind.IsForbiddenClosingTag(tag));
    EXPECT_EQ(element->endTagOptional, kind.IsAllowedOpenTag(tag));
  }
  for (const char* unknown : {"DIV", "svg", "template"}) {
    EXPECT_EQ(kind.tagFactories.count(unknown), 0u) << unknown;
  }
  std::unique_ptr<YRXMLComplexElement> h1(YRDTDElement_ElementHTML::_create_h1("xyz"));
  EXPECT_NE(dynamic_cast<YRHTML_h12*>(h1.get()), nullptr);
}

}  // namespace
