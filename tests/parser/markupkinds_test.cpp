// The leaf kinds of the markup grammars and the plain-text grammar, each at a
// given position of a text: where its leaf ends, or that it does not match.
#include <gtest/gtest.h>

#include <memory>

#include "parser/support/xml_parse.h"
#include "parser/yrmarkupbytes.h"
#include "parser/yrmarkupkinds.h"
#include "parser/yrtextgrammar.h"
#include "parser/yrxmlgrammar.h"

namespace {

constexpr int kNoMatch = -1;

struct LeafCase {
  const char* kind;
  std::string text;
  uint32_t start;
  int end;  // kNoMatch, or where the leaf ends
};

// Runs the kind of the grammar on a root whose current position is `start`.
void check_leaf(YRDTD& grammar, const LeafCase& c) {
  SCOPED_TRACE(std::string(c.kind) + " on \"" + c.text + "\" at " + std::to_string(c.start));
  GrammarStack stack;
  stack.push(&grammar);
  YRDTDElement* kind = grammar.Kind(c.kind);
  std::unique_ptr<YRDTDElementStruct> root(
      grammar.Kind("Document")->_get_or_create_root(nullptr, stack, 0));
  root->current = c.start;
  YRDTDElementStruct* answer = kind->Parse(c.text, root.get(), stack);
  if (c.end == kNoMatch) {
    EXPECT_EQ(answer, nullptr);
    EXPECT_TRUE(root->children.empty());
    EXPECT_EQ(root->current, c.start);
    return;
  }
  EXPECT_EQ(answer, root.get());
  ASSERT_EQ(root->children.size(), 1u);
  const YRDTDElementStruct* leaf = root->children[0];
  EXPECT_EQ(leaf->name, kind->name);
  EXPECT_EQ(leaf->posstart, c.start);
  EXPECT_EQ(leaf->posend, static_cast<uint32_t>(c.end));
  EXPECT_EQ(root->current, static_cast<uint32_t>(c.end));
}

TEST(MarkupKinds, LeavesEndWhereTheyShould) {
  const LeafCase cases[] = {
      {"S", "a  \t\r\nb", 1, 6},
      {"S", "ab  ", 2, 5},  // whitespace at the end ends one past it
      {"S", "ab", 0, kNoMatch},
      {"S", "ab", 2, kNoMatch},
      {"WS", "a  \tb", 1, 3},
      {"WS", "a\t", 1, kNoMatch},
      {"T", "abc<d", 0, 3},
      {"T", "ab c", 0, 2},
      {"T", "abc", 1, 4},  // text at the end ends one past it
      {"T", " a", 0, kNoMatch},
      {"T", "<a", 0, kNoMatch},
      {"T", "ab", 2, kNoMatch},
      {"Error", "x y", 0, 1},
      {"AttributeName", "x-y:z_1=", 0, 7},
      {"AttributeName", "ab", 0, kNoMatch},  // runs to the end: no tag follows
      {"AttributeName", "1x=", 0, kNoMatch},
      {"AttributeName", "-x=", 0, kNoMatch},
      {"AttributeValue", " = 'a b' >", 0, 8},
      {"AttributeValue", "=\"a'b\">", 0, 6},
      {"AttributeValue", "=x y", 0, 2},
      {"AttributeValue", "=x>", 0, 2},
      {"AttributeValue", "=abc", 0, 4},  // unquoted up to the end
      {"AttributeValue", "=\"abc", 0, kNoMatch},
      {"AttributeValue", "=  ", 0, kNoMatch},
      {"AttributeValue", " x", 0, kNoMatch},
      {"ProcInst", "<?x a?>b", 0, 7},
      {"ProcInst", "<?" "?>", 0, 4},
      {"ProcInst", "<?>", 0, kNoMatch},  // the end is searched after "<?"
      {"ProcInst", "<?x", 0, kNoMatch},
      {"Comment", "<!-- a -->b", 0, 10},
      {"Comment", "<!---->", 0, 7},
      {"Comment", "<!-->", 0, kNoMatch},  // the end is searched after "<!--"
      {"Comment", "<!--->", 0, kNoMatch},
      {"Comment", "<!-- a", 0, kNoMatch},
      {"Comment", "<![CDATA[x]]>-->", 0, 16},  // other declarations up to a "-->"
      {"Comment", "<!-x->", 0, kNoMatch},
      {"Comment", "<a>", 0, kNoMatch},
      {"TagClose", "a>", 1, 2},
      {"TagClose", "a >", 1, kNoMatch},
  };
  YRDTD_XML xml;
  for (const LeafCase& c : cases) check_leaf(xml, c);
}

TEST(MarkupKinds, DoctypeIsExactlyOfTwoSpellings) {
  // Doctype belongs to the HTML grammar; a bare grammar is enough to try it.
  struct DoctypeGrammar : YRDTD_XML {
    DoctypeGrammar() { elements["Doctype"] = new YRDTDElement_DoctypeHTML(); }
  } grammar;
  const LeafCase cases[] = {
      {"Doctype", "<!DOCTYPE html>x", 0, 15},
      {"Doctype", "<!doctype html>", 0, 15},
      {"Doctype", "<!Doctype html>", 0, kNoMatch},
      {"Doctype", "<!DOCTYPE>", 0, kNoMatch},
      {"Doctype", "<!DOCTYPE html", 0, kNoMatch},
  };
  for (const LeafCase& c : cases) check_leaf(grammar, c);
}

TEST(MarkupKinds, AKindCalledWithoutCurrentNodeMakesTheRootOnlyWhenItMatches) {
  YRDTD_XML xml;
  GrammarStack stack;
  stack.push(&xml);
  EXPECT_EQ(xml.Kind("T")->Parse(" x", nullptr, stack), nullptr);
  std::unique_ptr<YRDTDElementStruct> root(xml.Kind("T")->Parse("word", nullptr, stack));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name, "T");
  EXPECT_EQ(root->level, 0);
  ASSERT_EQ(root->children.size(), 1u);
  EXPECT_EQ(root->children[0]->posend, 5u);
}

TEST(TextGrammar, IsAFlatRunOfWhitespaceAndWords) {
  struct Leaf {
    const char* name;
    uint32_t start, end;
  };
  struct Case {
    std::string text;
    std::vector<Leaf> leaves;
  } cases[] = {
      {"  a bc\n", {{"S", 0, 2}, {"T", 2, 3}, {"S", 3, 4}, {"T", 4, 6}}},
      {"abc", {{"T", 0, 4}}},
      {"a<b", {{"T", 0, 4}}},
      {"   ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    YRDTD_Text grammar;
    GrammarStack stack;
    stack.push(&grammar);
    std::unique_ptr<YRDTDElementStruct> root(
        grammar.Kind("Document")->Parse(c.text, nullptr, stack));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->children.size(), c.leaves.size());
    for (size_t i = 0; i < c.leaves.size(); ++i) {
      EXPECT_EQ(root->children[i]->name, c.leaves[i].name);
      EXPECT_EQ(root->children[i]->posstart, c.leaves[i].start);
      EXPECT_EQ(root->children[i]->posend, c.leaves[i].end);
    }
  }
}

// Guards: an end search that began at the opening bytes let "<!-->" end
// before its own text began.
TEST(MarkupKinds, NoNodeEndsBeforeItStarts) {
  const std::string texts[] = {"<a><!--></a>-->", "<a><?></a>?>", "<a b='x>'/>",
                               "<a>x<!-- <b> --></a>"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    XMLParse xml;
    xml.Parse(text);
    for (const YRDTDElementStruct* node : all_nodes(xml.parser.root)) {
      EXPECT_LE(node->posstart, node->posend) << node->name;
      EXPECT_LE(node->posend, text.size() + 1) << node->name;
    }
  }
}

TEST(MarkupKinds, HasLetterTakesOnlyAsciiLetters) {
  const struct {
    std::string text;
    bool letter;
  } cases[] = {
      {"", false},
      {"0123456789 :-_<>=\"'\t\r\n", false},
      {"\xc3\xa9\xff\x80", false},  // bytes of other scripts are no letters
      {std::string("\0z", 2), true},
      {"42px", true},
      {"Z", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(has_letter(c.text), c.letter);
  }
}

// Guards: the scan for a byte set passes over whole 16-byte blocks; a member
// at a block's edge, in the last short piece or before the start must not be
// missed or found.
TEST(MarkupBytes, ByteSetScanFindsTheFirstMemberWhereverItLies) {
  constexpr yrmarkup::ByteSet kSet(";} ,\"'(");
  const std::string members = ";} ,\"'(";
  for (size_t length = 0; length <= 50; ++length) {
    for (size_t hit = 0; hit <= length; ++hit) {
      std::string text(length, 'a');
      if (hit < length) text[hit] = members[hit % members.size()];
      if (hit + 20 < length) text[hit + 20] = ';';
      for (size_t from : {size_t{0}, size_t{1}, hit, hit + 1, length, length + 3}) {
        SCOPED_TRACE("length " + std::to_string(length) + ", member at " + std::to_string(hit) +
                     ", from " + std::to_string(from));
        EXPECT_EQ(yrmarkup::FindFirst(text, from, kSet), text.find_first_of(members, from));
      }
    }
  }
}

}  // namespace
