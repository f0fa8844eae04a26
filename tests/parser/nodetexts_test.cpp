// A parse node's error text and its tag texts share one pointer; each must
// read back as it was set, whatever the other holds.
#include <gtest/gtest.h>

#include <string>

#include "parser/yrdtd.h"

namespace {

TEST(NodeTexts, ErrorTextAndTagTextsKeepEachOther) {
  static const std::string kRejected = "rejected";
  for (const std::string tag : {"p", "custom-tag"}) {  // shared, and a copy of its own
    SCOPED_TRACE(tag);
    YRDTDElementStruct node;
    node.SetTagName(tag);
    node.SetTagText(tag);
    EXPECT_TRUE(node.errortext.empty());

    node.errortext.Share(kRejected);
    EXPECT_EQ(node.errortext, "rejected");
    EXPECT_EQ(node.TagName(), tag);
    EXPECT_EQ(node.TagText(), tag);

    node.SetTagText("/" + tag);
    node.errortext = "its own";
    EXPECT_EQ(node.errortext, "its own");
    EXPECT_EQ(node.TagText(), "/" + tag);
    EXPECT_FALSE(node.HasWarning());

    node.errortext = "";
    EXPECT_TRUE(node.errortext.empty());
    EXPECT_EQ(node.TagName(), tag);
  }

  // An error text alone, then tag texts beside it.
  YRDTDElementStruct node;
  node.errortext = "CSS comment does not terminate";
  node.SetTagText("li");
  EXPECT_EQ(node.errortext, "CSS comment does not terminate");
  EXPECT_EQ(node.TagText(), "li");
  EXPECT_EQ(node.TagName(), "");
}

TEST(NodeTexts, AWarningIsWrittenOutFromItsParts) {
  YRDTDElementStruct node;
  node.SetTagName("li");
  node.SetTagText("li");
  node.SetWarning("trying repair allowed open tag ", node.TagName(), 3, "/ul<x>", 12);
  EXPECT_TRUE(node.HasWarning());
  EXPECT_EQ(node.WarningText(),
            "trying repair allowed open tag li <a href=\"#aroundline3\">around line 3</a> vs "
            "/ul&lt;x&gt; <a href=\"#aroundline12\">around line 12</a>\n");
  EXPECT_EQ(node.TagText(), "li");

  node.SetWarning("WARNING: found forbidden closing tag ", "/br", 7, "", 0);
  EXPECT_EQ(node.WarningText(),
            "WARNING: found forbidden closing tag /br <a href=\"#aroundline7\">around line 7</a>\n");
}

}  // namespace
