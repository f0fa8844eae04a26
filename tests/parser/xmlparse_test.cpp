// XML documents through the front door: the result objects, how they print,
// the messages of every failure, and reading from files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "foundation/yrexception.h"
#include "parser/support/xml_parse.h"
#include "parser/yrtextgrammar.h"
#include "parser/yrxmlgrammar.h"

namespace {

TEST(XMLDocument, ParsesIntoElementsAndPrintsBack) {
  struct Case {
    const char* text;
    const char* expected;
    bool wellFormed = true;
  } cases[] = {
      {"<a>x</a>", "<a>x</a>"},
      // Whitespace and text between top-level nodes are dropped; a second
      // root and the text are marked.
      {"  <a/>  \n hello <b></b>\n", "<a /><b></b>", false},
      {"<?xml version=\"1.0\"?>\n<frimo a=\"1\">\n  <c/>\n</frimo>\n",
       "<?xml version=\"1.0\"?>\n<frimo a=\"1\">\n  <c />\n</frimo>"},
      {"<!-- a  comment --><a/>", "<!-- a  comment -->\n<a />"},
      // Inside elements whitespace is kept as it was.
      {"<p>  two\twords </p>", "<p>  two\twords </p>"},
      {"<a><b>x</b> <c/></a>", "<a>\n<b>x</b> <c /></a>"},
      // Tag names keep their case; the close tag matches after lower-casing.
      {"<Note>x</note>", "<Note>x</Note>"},
      // Attributes print in name order; a bare one as its name.
      {"<a z='2' y=1 x></a>", "<a x y=\"1\" z=\"2\"></a>"},
      {"<a><?pi  data ?><!--c--></a>", "<a>\n<?pi  data ?>\n<!--c-->\n</a>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    XMLParse xml;
    auto document = xml.Parse(c.text);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->Name(), "xmldocument");
    EXPECT_EQ(printed(*document), c.expected);
    EXPECT_EQ(xml.parser.IsWellFormed(), c.wellFormed);
  }
}

TEST(XMLDocument, ElementsAreGenericAndHoldTheirText) {
  XMLParse xml;
  auto document = xml.Parse("<a k=\"v\"><b>t u</b></a>");
  ASSERT_EQ(document->children.size(), 1u);
  YRXMLComplexElement* a = document->children.front();
  EXPECT_EQ(a->Name(), "a");
  EXPECT_TRUE(a->keepWhitespace && a->mayHoldText);
  EXPECT_FALSE(document->keepWhitespace || document->mayHoldText);
  EXPECT_EQ(a->GetAttribute("k", "-"), "v");
  std::ostringstream text;
  a->PrintText(text);
  EXPECT_EQ(text.str(), "t u");
}

// What the caller gets for each kind of failure, and what goes to standard output.
TEST(XMLDocument, FailureMessages) {
  struct Case {
    const char* text;
    const char* key;
    const char* message;
    bool withPosition;  // a YRException1I
    int32_t position;
    const char* output;
  } cases[] = {
      {"", "XMLdocument", "DTD not known or empty string length=0", false, 0, ""},
      {"<a/>", "HTMLdocument", "DTD not known or empty string length=4", false, 0, ""},
      {"<a>\n< b>", "XMLdocument",
       "error while reading element. Hint: ERROR: found an unknown XML object around line 2/8",
       true, 0, "ERROR: found an unknown XML object around line 2/8\n"},
      {"<", "XMLdocument",
       "error while reading element. Hint: ERROR: found an unknown XML object around line 1/1",
       true, 0, "ERROR: found an unknown XML object around line 1/1\n"},
      // The tag parser leaves an element whose tag never ends open; the loop
      // then finds nothing it knows.
      {"<a>\n\n<b 1>", "XMLdocument",
       "error while reading element. Hint: ERROR: found an unknown XML object around line 3/10",
       true, 0, "ERROR: found an unknown XML object around line 3/10\n"},
      // A bare attribute given twice, refused at the start tag of its
      // element and reported by each builder from there out.
      {"<r><a x x/></r>", "XMLdocument", "attribute x given twice", true, 3,
       "XXXXXXXattribute x given twice\nXXXXXXXattribute x given twice\n"
       "attribute x given twice\nattribute x given twice\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    XMLParse xml;
    testing::internal::CaptureStdout();
    try {
      xml.parser.Parse(c.text, xml.set, c.key, "Document", 0);
      ADD_FAILURE() << "no exception";
    } catch (YRException1I& failure) {
      EXPECT_TRUE(c.withPosition);
      EXPECT_EQ(failure.what(), std::string(c.message));
      EXPECT_EQ(failure.GetValue(), c.position);
    } catch (const YRException& failure) {
      EXPECT_FALSE(c.withPosition);
      EXPECT_EQ(failure.what(), std::string(c.message));
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
  }
}

TEST(XMLDocument, AFailedParseLeavesNoTreeAndAFailedBuildKeepsIt) {
  XMLParse xml;
  xml.Parse("<a/>");
  ASSERT_NE(xml.parser.root, nullptr);
  testing::internal::CaptureStdout();
  EXPECT_THROW(xml.Parse("<a>< </a>"), YRException1I);
  EXPECT_EQ(xml.parser.root, nullptr);
  EXPECT_THROW(xml.Parse("<a x x/>"), YRException1I);
  testing::internal::GetCapturedStdout();
  EXPECT_NE(xml.parser.root, nullptr);
  // A missing key leaves the previous tree alone.
  const YRDTDElementStruct* before = xml.parser.root;
  EXPECT_THROW(xml.parser.Parse("x", xml.set, "CSSdocument", "Document", 0), YRException);
  EXPECT_EQ(xml.parser.root, before);
}

// A grammar whose root kind builds part of a tree and then throws something
// that is not a YRException.
class ThrowingDocument : public YRDTDElement {
 public:
  ThrowingDocument() : YRDTDElement("Document") {}
  YRDTDElementStruct* Parse(const std::string&, YRDTDElementStruct* current,
                            GrammarStack& stack) override {
    std::unique_ptr<YRDTDElementStruct> root(_get_or_create_root(current, stack, 0));
    _out_result_structure(root.get(), stack, 1, +1);
    throw 7;
  }
};

class ThrowingGrammar : public YRDTD {
 public:
  ThrowingGrammar() : YRDTD("XML", "Document") { elements["Document"] = new ThrowingDocument(); }
};

TEST(XMLDocument, AForeignExceptionBecomesAnUnknownException) {
  YRDTDSet set;
  set.Add("XMLdocument", new ThrowingGrammar());
  YRDTDParser parser;
  try {
    parser.Parse("<a>", set, "XMLdocument", "Document", 0);
    ADD_FAILURE() << "no exception";
  } catch (const YRException& failure) {
    EXPECT_EQ(failure.what(), std::string("an unknown exception was caught."));
  }
  EXPECT_EQ(parser.root, nullptr);
}

TEST(XMLDocument, WellFormedOnlyWithoutRepairs) {
  struct Case {
    const char* text;
    bool wellFormed;
  } cases[] = {
      {"<a><b/></a>", true},  {"<a>", false},        {"<a><b></a>", false},
      {"<a></a></b>", false}, {"<a></a >", false},   {"<a>x</a><!---->", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    XMLParse xml;
    xml.Parse(c.text);
    EXPECT_EQ(xml.parser.IsWellFormed(), c.wellFormed);
  }
}

// What the result would not show: a second root, text beside the root, the
// first of two values of an attribute. Comments and instructions may follow.
TEST(XMLDocument, ContentTheResultDropsIsMarked) {
  const auto anchor = [](int line) {
    return " <a href=\"#aroundline" + std::to_string(line) + "\">around line " +
           std::to_string(line) + "</a>\n";
  };
  struct Case {
    const char* text;
    std::string warnings;  // of all nodes, in pre-order
  } cases[] = {
      {"<a/>\n<!-- c --> <?p x?>\n", ""},
      {"<a/>\n<B/>", "WARNING: found a second root element b" + anchor(2)},
      {"<a/>\ntail", "WARNING: found text outside the root element" + anchor(2)},
      {"lead\n<a/>", "WARNING: found text outside the root element" + anchor(1)},
      {"<a>\n<b x='1'\n x=\"2\" X=''/></a>",
       "WARNING: found an attribute twice: x" + anchor(3)},
      // The first of each kind is enough.
      {"<a x x='1' y='1' y='2'>\n<b z='' z=''/></a>\nt\n<c/>u<d/>",
       "WARNING: found an attribute twice: x" + anchor(1) +
           "WARNING: found text outside the root element" + anchor(3) +
           "WARNING: found a second root element c" + anchor(4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    XMLParse xml;
    ASSERT_NE(xml.Parse(c.text), nullptr);
    std::string warnings;
    for (const YRDTDElementStruct* node : all_nodes(xml.parser.root)) {
      warnings += node->WarningText();
    }
    EXPECT_EQ(warnings, c.warnings);
    EXPECT_EQ(xml.parser.IsWellFormed(), c.warnings.empty());
  }
}

TEST(XMLDocument, PlainTextGrammarBuildsNoResult) {
  YRDTDSet set;
  set.Add("Textdocument", new YRDTD_Text());
  YRDTDParser parser;
  EXPECT_EQ(parser.Parse("two words ", set, "Textdocument", "Document", 0), nullptr);
  ASSERT_NE(parser.root, nullptr);
  EXPECT_EQ(parser.root->children.size(), 3u);  // the trailing blank stays outside
}

class ParseFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/yrparsefileXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    for (const std::string& file : written) unlink(file.c_str());
    rmdir(folder.c_str());
  }
  std::string Write(const std::string& name, const std::string& content) {
    const std::string path = folder + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    written.push_back(path);
    return path;
  }
  std::unique_ptr<YRXMLComplexElement> ParseFile(const std::string& path, uint32_t chunk) {
    return std::unique_ptr<YRXMLComplexElement>(
        xml.parser.ParseFile(path, chunk, xml.set, "XMLdocument", "Document", 0));
  }

  std::string folder;
  std::vector<std::string> written;
  XMLParse xml;
};

TEST_F(ParseFileTest, ReadsWholeFilesInAnyChunkSize) {
  // 100,000 bytes: many pieces of 1024 (chunk 10 is raised) and four of 32000.
  std::string content = "<a>";
  while (content.size() < 100000 - 4) content += 'x';
  content += "</a>";
  const std::string path = Write("big.xml", content);
  for (uint32_t chunk : {10u, 32000u}) {
    auto document = ParseFile(path, chunk);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(printed(*document), content);
  }
}

TEST_F(ParseFileTest, UnreadableFilesGiveNullAndKeepTheTree) {
  xml.Parse("<a/>");
  const YRDTDElementStruct* before = xml.parser.root;
  EXPECT_EQ(ParseFile(folder + "/missing.xml", 32000), nullptr);
  EXPECT_EQ(ParseFile(folder, 32000), nullptr);  // a directory
  EXPECT_EQ(xml.parser.root, before);
}

TEST_F(ParseFileTest, AnEmptyFileIsAnEmptyText) {
  try {
    ParseFile(Write("empty.xml", ""), 32000);
    ADD_FAILURE() << "no exception";
  } catch (const YRException& failure) {
    EXPECT_EQ(failure.what(), std::string("DTD not known or empty string length=0"));
  }
}

}  // namespace
