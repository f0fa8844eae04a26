#include <gtest/gtest.h>

#include <memory>

#include "foundation/yrexception.h"
#include "model/yrelement.h"
#include "model/yrhtmlelements.h"
#include "parser/yrdtd.h"

namespace {

struct Piece {
  const char* kind;
  uint32_t start, end;
};

// An "Attribute" node whose children are the given pieces of the source.
std::unique_ptr<YRDTDElementStruct> AttributeNode(std::initializer_list<Piece> pieces) {
  auto node = std::make_unique<YRDTDElementStruct>();
  node->name = "Attribute";
  for (const Piece& piece : pieces) {
    auto* child = new YRDTDElementStruct();
    child->name = piece.kind;
    child->posstart = piece.start;
    child->posend = piece.end;
    child->parent = node.get();
    node->children.push_back(child);
  }
  return node;
}

// The pieces of "name<value>" where the value node starts at the name's end.
std::unique_ptr<YRDTDElementStruct> NameAndValue(const std::string& source, size_t nameLength) {
  return AttributeNode({{"AttributeName", 0, static_cast<uint32_t>(nameLength)},
                        {"AttributeValue", static_cast<uint32_t>(nameLength),
                         static_cast<uint32_t>(source.size())}});
}

TEST(AttributeTokens, ValuesAsTheSourceWritesThem) {
  struct Case {
    const char* source;
    size_t nameLength;
    const char* value;
  } cases[] = {
      {"title=\"it's\"", 5, "it's"},          // single quote inside double quotes
      {"alt='say \"hi\"'", 3, "say \"hi\""},  // and the other way round
      {"title=\"unclosed", 5, "unclosed"},    // runs to the end of the value node
      {"width=100%", 5, "100%"},              // unquoted keeps every byte
      {"a \t= \r\n 'b'", 1, "b"},             // blanks around "="
      {"empty=\"\"", 5, ""},                  // set, empty
      {"amp=\"&amp;\"", 3, "&amp;"},          // no references decoded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    YRXMLComplexElement element("div", false);
    element.SetAttributesFromTokens(c.source, NameAndValue(c.source, c.nameLength).get());
    const std::string name = std::string(c.source).substr(0, c.nameLength);
    ASSERT_TRUE(element.HasAttribute(name));
    ASSERT_NE(element.attributes[name], nullptr);
    EXPECT_EQ(element.GetAttribute(name, "?"), c.value);
  }
}

TEST(AttributeTokens, BareNameAndWhitespaceNodes) {
  const std::string source = " checked ";
  YRXMLComplexElement element("input", false);
  element.SetAttributesFromTokens(source, AttributeNode({{"S", 0, 1},
                                                         {"AttributeName", 1, 8},
                                                         {"WS", 8, 9}})
                                              .get());
  ASSERT_TRUE(element.HasAttribute("checked"));
  EXPECT_EQ(element.attributes["checked"], nullptr);
}

TEST(AttributeTokens, ValueNodeOfOnlyEqualsAndBlanksGivesABareAttribute) {
  const std::string source = "x = ";
  YRXMLComplexElement element("div", false);
  element.SetAttributesFromTokens(source, NameAndValue(source, 1).get());
  ASSERT_TRUE(element.HasAttribute("x"));
  EXPECT_EQ(element.attributes["x"], nullptr);
}

TEST(AttributeTokens, RepeatedBareNameThrowsTwo) {
  const std::string source = "hidden";
  YRXMLComplexElement element("div", false);
  auto node = AttributeNode({{"AttributeName", 0, 6}});
  element.SetAttributesFromTokens(source, node.get());
  EXPECT_THROW(element.SetAttributesFromTokens(source, node.get()), int);

  // A repeated name with a value replaces the value instead.
  const std::string valued = "hidden='1'";
  element.SetAttributesFromTokens(valued, NameAndValue(valued, 6).get());
  EXPECT_EQ(element.GetAttribute("hidden", ""), "1");
}

// Guards: a bare member name once threw the integer 2, which failed the page.
TEST(AttributeTokens, BareMemberTakesTheEmptyText) {
  YRHTML_a2 link;  // its own members href and name, and the class every HTML element has
  for (const std::string name : {"href", "class", "href"}) {
    SCOPED_TRACE(name);
    const uint32_t end = static_cast<uint32_t>(name.size());
    link.SetAttributesFromTokens(name, AttributeNode({{"AttributeName", 0, end}}).get());
    EXPECT_EQ(link.GetAttribute(name, "absent"), "");
  }
  EXPECT_EQ(link.ToString(), "<a class=\"\" href=\"\"></a>");

  // A bare name that is no member stays bare, and is refused once it is there.
  const std::string source = "hidden";
  const auto bare = AttributeNode({{"AttributeName", 0, 6}});
  link.SetAttributesFromTokens(source, bare.get());
  EXPECT_EQ(link.attributes["hidden"], nullptr);
  EXPECT_THROW(link.SetAttributesFromTokens(source, bare.get()), int);
}

TEST(AttributeTokens, ErrorsCarryPositions) {
  const std::string source = "  ='v' junk";
  YRXMLComplexElement element("div", false);
  try {
    element.SetAttributesFromTokens(source, AttributeNode({{"S", 0, 2}, {"AttributeValue", 2, 6}}).get());
    FAIL();
  } catch (const YRException& error) {
    EXPECT_STREQ(error.what(), "the attribute definition can't be an empty string, @character#2");
  }
  try {
    element.SetAttributesFromTokens(source, AttributeNode({{"AttributeName", 0, 1}, {"T", 7, 11}}).get());
    FAIL();
  } catch (const YRException& error) {
    EXPECT_STREQ(error.what(), "found more than an attribute definition, @character#7");
  }
}

TEST(AttributeTokens, PositionsPastTheEndAreClamped) {
  const std::string source = "a='b";
  YRXMLComplexElement element("div", false);
  element.SetAttributesFromTokens(source, AttributeNode({{"AttributeName", 0, 1},
                                                         {"AttributeValue", 1, 5}})
                                              .get());
  EXPECT_EQ(element.GetAttribute("a", "?"), "b");
}

}  // namespace
