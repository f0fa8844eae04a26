// Pages: the doctype/html/head/body frame, the doctype node and the
// not-found page, printed byte for byte.

#include <gtest/gtest.h>

#include "model/yrhtmlpage.h"
#include "model/yrnotfoundpage.h"
#include "parser/yrdtd.h"

namespace {

// Counts matches by collecting them into a throwaway list and taking its size. The tests use it to
// show that a frame element exists exactly once.
std::size_t CountNamed(YRXMLComplexElement& root, const std::string& name) {
  YRXMLElementList found;
  return root.CollectByName(name, found, -1).size();
}

// The first HtmlHead or HtmlBody call builds the frame: the doctype first, then html with head and
// body. In the printed page only the doctype, html and head opening tags are followed by a
// newline.
TEST(HTMLPage, TitleAndTextPrintAsAWholePage) {
  YRHTML_Document2 page;
  page.HtmlHead(new YRHTML_title2("T"));
  page.HtmlBody(new YRHTML_text2("x"));
  ASSERT_EQ(page.children.size(), 2u);
  EXPECT_EQ(page.children[0]->Name(), "HTMLDoctype");
  EXPECT_EQ(page.children[1]->Name(), "html");
  EXPECT_EQ(page.ToString(),
            "<!DOCTYPE html>\n<html>\n<head>\n<title>T</title></head><body>x</body></html>");
}

// Html() makes the frame on its first call and returns the same element afterwards.
TEST(HTMLPage, FrameIsMadeOnceAndFoundAfterwards) {
  YRHTML_Document2 page;
  YRXMLComplexElement* html = page.Html();
  EXPECT_EQ(page.Html(), html);
  // A null argument adds nothing and returns null, but the frame is still there: the counts below
  // find one doctype and one html.
  EXPECT_EQ(page.HtmlBody(nullptr), nullptr);
  EXPECT_EQ(page.HtmlHead(nullptr), nullptr);
  EXPECT_EQ(CountNamed(page, "HTMLDoctype"), 1u);
  EXPECT_EQ(CountNamed(page, "html"), 1u);
  ASSERT_EQ(html->children.size(), 2u);
  EXPECT_EQ(html->children[0]->Name(), "head");
  EXPECT_EQ(html->children[1]->Name(), "body");
  EXPECT_TRUE(html->children[1]->mayHoldText);
  EXPECT_TRUE(html->children[1]->children.empty());
}

// An html element anywhere below the root is found rather than made again, and a doctype is still
// put at the front of the root's children.
TEST(HTMLPage, HtmlBelowTheRootIsUsedAndStillGetsADoctype) {
  YRHTML_Document2 page;
  YRXMLComplexElement* wrapper = page.AppendChild(new YRHTML_div2);
  YRXMLComplexElement* html = wrapper->AppendChild(new YRHTML_html2);
  EXPECT_EQ(page.Html(), html);
  EXPECT_EQ(CountNamed(page, "html"), 1u);
  EXPECT_EQ(page.children.front()->Name(), "HTMLDoctype");
}

// Head() on a head element returns the element itself and adds no child.
TEST(HTMLPage, HeadOnAHeadIsItself) {
  YRHTML_head2 head;
  EXPECT_EQ(head.Head(), &head);
  EXPECT_TRUE(head.children.empty());
}

// Without a Html, HtmlHead or HtmlBody call no frame is made, so nothing prints.
TEST(HTMLPage, EmptyDocumentPrintsNothing) { EXPECT_EQ(YRHTML_Document2().ToString(), ""); }

// With no source, the doctype prints its default. After SetFromSource with the span 2..17 (end
// exclusive, the 15 bytes "<!DOCTYPE HTML>"), it prints the source's own case.
TEST(HTMLPage, DoctypeKeepsTheSourceText) {
  YRHTML_Doctype2 doctype;
  std::ostringstream fresh;
  doctype.Print(fresh);
  EXPECT_EQ(fresh.str(), "<!DOCTYPE html>\n");

  const std::string source = "  <!DOCTYPE HTML><html>";
  YRDTDElementStruct token;
  token.posstart = 2;
  token.posend = 17;
  doctype.SetFromSource(source, &token);
  std::ostringstream parsed;
  doctype.Print(parsed);
  EXPECT_EQ(parsed.str(), "<!DOCTYPE HTML>\n");
}

// Guards: the marks were once cut by unclamped position arithmetic, so a
// token shorter than its marks took the rest of the source, and one running
// past the end kept the closing ">".
TEST(HTMLPage, DoctypeReadsOnlyItsTokensBytes) {
  // Spans are start and exclusive end in the source; `expected` is what lies between "<!DOCTYPE "
  // and ">". An end one past the 15-byte source still gives "html". "<!DOCTYPE>" leaves nothing
  // between its marks. An end before the start, or a start past the source, gives empty text.
  struct Case {
    const char* source;
    uint32_t start;
    uint32_t end;
    const char* expected;
  } cases[] = {
      {"<!DOCTYPE html>", 0, 15, "html"},
      {"<!DOCTYPE html>", 0, 16, "html"},  // end one past the source
      {"<!DOCTYPE><html></html>", 0, 10, ""},
      {"<!DOCTYPE html>", 9, 3, ""},       // end before start
      {"<!DOCTYPE html>", 20, 30, ""},     // start past the source
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " " + std::to_string(c.start) + "," + std::to_string(c.end));
    YRDTDElementStruct token;
    token.posstart = c.start;
    token.posend = c.end;
    YRHTML_Doctype2 doctype;
    doctype.SetFromSource(c.source, &token);
    EXPECT_EQ(doctype.text, c.expected);
  }
}

// SetLanguage sets lang on the page itself, content on the http-equiv=language meta, and lang (but
// not content) on the description meta. It leaves the author meta untouched. The second
// GetAttribute argument is what comes back when the attribute is absent.
TEST(HTMLPage, SetLanguageReachesTheLanguageMetas) {
  YRHTML_Document2 page;
  // The metas are kept as base pointers so their attributes can still be checked after they are
  // handed to the head.
  auto* language = static_cast<YRXMLComplexElement*>(new YRHTML_meta2);
  language->SetAttribute("http-equiv", "language");
  auto* description = static_cast<YRXMLComplexElement*>(new YRHTML_meta2("name='description'"));
  auto* other = static_cast<YRXMLComplexElement*>(new YRHTML_meta2("name='author'"));
  page.HtmlHead(language);
  page.HtmlHead(description);
  page.HtmlHead(other);
  page.SetLanguage("de");
  EXPECT_EQ(page.GetAttribute("lang", "-"), "de");
  EXPECT_EQ(language->GetAttribute("content", "-"), "de");
  EXPECT_EQ(description->GetAttribute("lang", "-"), "de");
  EXPECT_EQ(description->GetAttribute("content", "-"), "-");
  EXPECT_FALSE(other->HasAttribute("lang"));
}

// The arguments are the title, the message markup, the link target and the link text. The page
// prints the message, then "<br />\n", then the anchor, all inside the body.
TEST(NotFoundPage, PrintsTheServersPageByteForByte) {
  YRHTML_ErrorMsg404 page(
      "Error 404 - not found",
      "<h1>Error 404 - not found</h1>The requested page was not found or the project was timed out.",
      "/", "Startseite");
  EXPECT_EQ(page.ToString(),
            "<!DOCTYPE html>\n"
            "<html>\n"
            "<head>\n"
            "<title>Error 404 - not found</title></head><body>"
            "<h1>Error 404 - not found</h1>The requested page was not found or the project was "
            "timed out.<br />\n"
            "<a href=\"/\">Startseite</a></body></html>");
}

// An empty link text still prints the anchor, just with no content.
TEST(NotFoundPage, EmptyLinkTextStillMakesTheLink) {
  YRHTML_ErrorMsg404 page("t", "x", "/", "");
  const std::string printed = page.ToString();
  EXPECT_NE(printed.find("<br />\n<a href=\"/\"></a></body></html>"), std::string::npos) << printed;
}

}  // namespace
