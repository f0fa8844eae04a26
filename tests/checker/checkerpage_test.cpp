// The checker page as a fresh context builds it, and the requests that bring
// no document.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "checker/yrcheckerpage.h"
#include "framework/support/exchange.h"
#include "framework/support/form_page.h"

namespace {

// Fixture that gives each test a fresh checker page on its own QuietApplication; gtest builds a
// new fixture for every test, so no frimoid or page state passes from one test to the next.
class CheckerPageTest : public ::testing::Test {
 protected:
  // The page is handed the application's address and configuration, so app must stay declared
  // above page: members are initialized in declaration order, and swapping the two fields would
  // give the page an application not yet built.
  CheckerPageTest()
      : page(&app.application, 1, "kolvey", app.configuration, nullptr, "kolveyserver") {}

  QuietApplication app;
  YRHTMLKontextKolveWEBbase page;
};

TEST_F(CheckerPageTest, FreshPageHasBothFormsWithItsOwnFrimoid) {
  const std::string id = page.GetFrimoID();
  ASSERT_FALSE(id.empty());
  const std::string text = page.PageText();
  // The two forms differ in action, encoding, colour and command, but both carry the same hidden
  // frimoid, which ties a posted form back to this page.
  const std::string addressForm =
      "<p>\n<form action=\"kolvey-http\" method=\"POST\" style=\"background-color:#B2CCCC; \">\n"
      "<input id=\"idurlbutton\" name=\"loadurl\" type=\"submit\" value=\"load url\" />\n"
      "http://<input id=\"idurltext\" name=\"urltext\" size=\"80\" type=\"text\" value=\"\" />\n"
      "<input name=\"frimoid\" type=\"hidden\" value=\"" + id + "\" />\n"
      "<input name=\"frimocommand\" type=\"hidden\" value=\"loadurl\" />\n</form></p>";
  const std::string uploadForm =
      "<p>\n<form action=\"kolvey-file\" enctype=\"multipart/form-data\" method=\"POST\" "
      "style=\"background-color:#D1E0E0; \">\n"
      "<input id=\"idfilebutton\" name=\"loadfile\" type=\"submit\" value=\"load file\" />\n"
      "<input accept=\"text/html\" id=\"htmlfile\" name=\"htmlfile\" type=\"file\" value=\"xxxx\" />\n"
      "<input name=\"frimoid\" type=\"hidden\" value=\"" + id + "\" />\n"
      "<input name=\"frimocommand\" type=\"hidden\" value=\"loadfile\" />\n</form></p>";
  // Before any document arrives, the result span reads "no document loaded" and the display div is
  // empty.
  const std::string resultAndArea =
      "<hr />\n<span id=\"ctildrslt\">no document loaded</span><hr />\n"
      "<div id=\"cifrmdsply\"></div></body></html>";
  // Joining the three pieces checks their order and adjacency as well: address form, then upload
  // form, then straight on to the result line and the end of the body. On failure the whole page
  // is printed.
  EXPECT_NE(text.find(addressForm + uploadForm + resultAndArea), std::string::npos) << text;
  // The frimoid was stamped before the forms existed: no geometry field.
  EXPECT_EQ(text.find("frimogeometry"), std::string::npos);
  // The page declares its encoding first.
  EXPECT_EQ(text.find("<head>\n<meta charset=\"utf-8\" />\n"
                      "<script type=\"text/javascript\">\nfrimoid=\"" + id + "\";</script>\n"
                      "<style>\n.frimoAttributeName {\n  color:red;\n  background-color:white;\n}\n\n"
                      ".frimoTagClose,.frimoElement {\n"),
            text.find("<head>"));
  EXPECT_NE(text.find("h1 {\n  font-size: 130%;\n}\n\n</style>\n\n"), std::string::npos);
  // Only the first letters and the last letter of the coloured heading are matched; the letters
  // between them are not checked.
  EXPECT_NE(text.find("<body>\n\n    <span style=\"float:right;font-size:70%;\"><i>version 0.967.0"
                      "</i></span>\n    <h1><span style=\"color : #083cc1; font-style : oblique;\">k"
                      "</span><span style=\"color : #045c1e; font-style : oblique;\">o</span>"),
            std::string::npos);
  EXPECT_NE(text.find("<span style=\"color : #ad6d14; font-style : oblique;\">y</span></h1>\n"
                      "  \n    \n  <p>"),
            std::string::npos);
}

TEST_F(CheckerPageTest, TwoPagesAreIndependent) {
  YRHTMLKontextKolveWEBbase other(&app.application, 1, "kolvey", app.configuration, nullptr,
                                  "kolveyserver");
  EXPECT_NE(other.GetFrimoID(), page.GetFrimoID());
  // A change to other's lastSource must not reach page, which keeps its empty default and a
  // lastSourceIsUrl of false.
  other.lastSource = YRSharedText("changed");
  EXPECT_EQ(page.lastSource.Text(), "");
  EXPECT_FALSE(page.lastSourceIsUrl);
  EXPECT_EQ(page.PageText().find(other.GetFrimoID()), std::string::npos);
}

// Guards: "/" on a checker page must reach the checker, not make another page.
TEST_F(CheckerPageTest, RequestsWithoutADocumentAnswerThisPage) {
  // The root path and the three action paths must each be answered by this page.
  for (const char* path : {"/", "/kolvey", "/kolvey-http", "/kolvey-file"}) {
    SCOPED_TRACE(path);
    Exchange exchange(path, 1, {{"frimoid", page.GetFrimoID()}});
    exchange.AnswerBy(page);
    ASSERT_TRUE(exchange.Answered());
    // A null context on the answer shows that the request made no new page context.
    EXPECT_EQ(exchange.out.Context(), nullptr);
    EXPECT_NE(exchange.out.Body().find("<span id=\"ctildrslt\">no document loaded</span>"),
              std::string::npos);
    // The body is this page, not a fresh one: its hidden field holds this page's frimoid.
    EXPECT_NE(exchange.out.Body().find("name=\"frimoid\" type=\"hidden\" value=\"" +
                                       page.GetFrimoID()),
              std::string::npos);
  }
}

}  // namespace
