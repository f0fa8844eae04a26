// The HTML helpers of the front door that pages use: parse into an element,
// hand out a fragment, parse an element back, and the tree dump.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "foundation/yrexception.h"
#include "model/yrhtmlelements.h"
#include "parser/support/html_parse.h"
#include "parser/support/xml_parse.h"

namespace {

// The page is a comment, a doctype and an html element, so the string helper leaves exactly those
// three as the target's children.
const char kPage[] = "<!--c--><!DOCTYPE html><html><body><p>x</p></body></html>";

TEST(HTMLHelpers, StringIntoMovesThePageIntoTheTarget) {
  YRDTDParser parser;
  YRHTML_div2 target;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(parser.ParseHTMLStringInto(kPage, &target, 0));
  // The helper writes this exact line to standard output on every string parse, so the captured
  // text has to match it byte for byte.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "reading from stored element\n");
  ASSERT_EQ(target.children.size(), 3u);
  // Moved children are re-parented to the target rather than keeping the parsed document as their
  // parent.
  for (YRXMLComplexElement* child : target.children) EXPECT_EQ(child->parent, &target);
  EXPECT_EQ(printed(target),
            "<div>\n<!--c-->\n<!DOCTYPE html>\n<html>\n<body>\n<p>x</p></body></html></div>");
  // The tree went with the helper's grammars.
  EXPECT_EQ(parser.root, nullptr);
}

TEST(HTMLHelpers, FileIntoReadsTheFileOrReportsFalse) {
  char folder[] = "/tmp/yrhtmlhelpersXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/page.html";
  // Written in binary so the file holds kPage byte for byte, the same input the string test uses.
  std::ofstream(path, std::ios::binary) << kPage;

  YRDTDParser parser;
  YRHTML_div2 target;
  EXPECT_TRUE(parser.ParseHTMLFileInto(path, &target, 0));
  EXPECT_EQ(target.children.size(), 3u);
  // A file that cannot be read returns false and leaves the three children from the first call
  // untouched, neither cleared nor added to.
  EXPECT_FALSE(parser.ParseHTMLFileInto(std::string(folder) + "/missing.html", &target, 0));
  EXPECT_EQ(target.children.size(), 3u);
  // A null target throws rather than returning false, even though the file exists.
  EXPECT_THROW(parser.ParseHTMLFileInto(path, nullptr, 0), YRException);
  unlink(path.c_str());
  rmdir(folder);
}

TEST(HTMLHelpers, ParseFailuresPassThrough) {
  YRDTDParser parser;
  YRHTML_div2 target;
  testing::internal::CaptureStdout();
  // The stray "< " fails with the positioned exception, and the target stays empty.
  EXPECT_THROW(parser.ParseHTMLStringInto("<p>< </p>", &target, 0), YRException1I);
  YRXMLComplexElement* fragment = nullptr;
  EXPECT_THROW(parser.ParseHTMLFragment("", fragment, 0), YRException);
  // The output is read only to end the capture; its text is not checked.
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(target.children.empty());
  EXPECT_EQ(fragment, nullptr);
}

TEST(HTMLHelpers, AFragmentIsTheFirstObjectAfterTheDoctype) {
  struct Case {
    const char* text;
    const char* printed;  // null: nothing handed out
  } cases[] = {
      {"<!DOCTYPE html><div id=a>x</div><p>y</p>", "<div id=\"a\">x</div>"},
      {"  <!--note--><div></div>", "<!--note-->\n"},
      {"<!DOCTYPE html>", nullptr},
      {"just text", nullptr},
  };
  // The fragment is the first object after any leading whitespace and doctype, so a comment
  // counts; text alone or a bare doctype yields false and null.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    YRDTDParser parser;
    YRXMLComplexElement* fragment = nullptr;
    const bool found = parser.ParseHTMLFragment(c.text, fragment, 0);
    // The caller owns the handed-out fragment, so each case frees it here.
    std::unique_ptr<YRXMLComplexElement> owned(fragment);
    EXPECT_EQ(found, c.printed != nullptr);
    if (c.printed == nullptr) {
      EXPECT_EQ(fragment, nullptr);
      continue;
    }
    ASSERT_NE(fragment, nullptr);
    // The fragment comes back detached, with no parent.
    EXPECT_EQ(fragment->parent, nullptr);
    EXPECT_EQ(printed(*fragment), c.printed);
  }
}

TEST(HTMLHelpers, ReparseGivesAnEqualElement) {
  YRDTDParser parser;
  // A null element and an element that prints as empty both give null rather than throwing.
  EXPECT_EQ(parser.ReparseElement(nullptr, 0), nullptr);
  EXPECT_EQ(parser.ReparseElement(std::make_unique<YRHTML_text2>("").get(), 0), nullptr);

  YRHTML_div2 div("box");
  div.AppendChild(new YRHTML_text2("go "));
  div.AppendChild(new YRHTML_a2("/next", "on"));
  div.AppendChild(new YRHTML_text2("!"));
  std::unique_ptr<YRXMLComplexElement> again(parser.ReparseElement(&div, 0));
  ASSERT_NE(again, nullptr);
  // The element is rebuilt as its own class, not as a generic element, and prints the same as the
  // original.
  EXPECT_NE(dynamic_cast<YRHTML_div2*>(again.get()), nullptr);
  EXPECT_EQ(printed(*again), printed(div));
  EXPECT_EQ(again->parent, nullptr);
}

TEST(HTMLHelpers, DumpModeOnePrintsTheTree) {
  HTMLParse html;
  testing::internal::CaptureStdout();
  std::unique_ptr<YRXMLComplexElement> page(
      html.parser.Parse("<p>x</p>", html.set, "HTMLdocument", "Document", 1));
  const std::string dump = testing::internal::GetCapturedStdout();
  // rfind at position 0 only matches at the start, so this checks that the dump opens with the
  // header line.
  EXPECT_EQ(dump.rfind("geparste Elemente:\n", 0), 0u);
  EXPECT_NE(dump.find("-----------------------------------HTML:Element: current: 8\n"
                      "posstart: 0\nposend: 2\nlevel: 1, 1\n<p\np\n"),
            std::string::npos);
}

}  // namespace
