// The page context driven directly: its own page on the standard paths, the
// answers to the reload status poll, and the reload status page itself.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "framework/support/exchange.h"
#include "framework/support/form_page.h"
#include "framework/yrpagekontext.h"
#include "model/yrhtmlelements.h"

namespace {

using Fields = std::map<std::string, std::string>;

class ReloadingPage : public YRHTMLKontextN {
 public:
  ReloadingPage(YRFrimoApplication* application, std::map<std::string, std::string>& config)
      : YRHTMLKontextN(application, 1, "kolvey", config, nullptr) {
    ReplacePage(make_form_page());
  }
  bool ReloadFinished() override { return finished; }
  YRXMLComplexElement* ReloadStatusElement(const std::string&) override {
    if (!showProgress) return nullptr;
    auto* progress = new YRHTML_p2();
    progress->SetAttribute("id", "progress");
    return progress;
  }
  bool finished = false;
  bool showProgress = false;
};

class PageKontextTest : public ::testing::Test {
 protected:
  PageKontextTest() : context(&app.application, app.configuration) {}
  Exchange& Ask(const std::string& target, int32_t method, const Fields& fields = {}) {
    last = std::make_unique<Exchange>(target, method, fields);
    last->AnswerBy(context);
    return *last;
  }

  QuietApplication app;
  ReloadingPage context;
  std::unique_ptr<Exchange> last;
};

TEST_F(PageKontextTest, StandardPathsAnswerTheContextsOwnPage) {
  EXPECT_EQ(context.PageName(), "kolvey");
  for (const char* path : {"/", "/index.html"}) {
    SCOPED_TRACE(path);
    Exchange& get = Ask(path, 0);
    EXPECT_EQ(get.out.status, 264);
    EXPECT_EQ(get.out.Body(), context.PageText());
    EXPECT_EQ(get.out.Context(), nullptr);
  }
  Exchange& reload = Ask("/kolvey", 1, {{"frimocommand", "frimoreloadcommand"}});
  EXPECT_EQ(reload.out.status, 265);
  EXPECT_NE(reload.out.Body().find("<title>form page</title>"), std::string::npos);
}

TEST_F(PageKontextTest, ThePollIsAnsweredAfterHalfASecondUntilTheFinalPageIsReady) {
  const Fields poll{{"frimoid", context.GetFrimoID()}, {"frimocommand", "reloadstatuspage"}};
  const auto start = std::chrono::steady_clock::now();
  Exchange& waiting = Ask("/reloadstatuspageA", 1, poll);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(waiting.out.Body(), "//frimojs\ndoloadXMLDocument();\n");
  EXPECT_EQ(waiting.out.status, 265);
  EXPECT_GE(waited, std::chrono::milliseconds(450));

  context.finished = true;
  EXPECT_EQ(Ask("/reloadstatuspageA", 1, poll).out.Body(),
            "//frimojs\ndocument.getElementById('idloadfinalpage').submit();\n");

  // Without the command the path alone gets the page.
  for (const char* path : {"/reloadstatuspage", "/reloadstatuspageA"}) {
    SCOPED_TRACE(path);
    Exchange& plain = Ask(path, 1, {{"frimoid", context.GetFrimoID()}});
    EXPECT_EQ(plain.out.status, 265);
    EXPECT_EQ(plain.out.Body(), context.PageText());
  }
}

TEST_F(PageKontextTest, TheReloadStatusPageAsksForTheFinalPage) {
  context.showProgress = true;
  context.ReloadStatusPage("final.html");
  YRHTML_Document2* page = context.CurrentPage();
  const std::string frimoid = context.GetFrimoID();
  YRXMLElementList titles;
  page->CollectByName("title", titles, -1);
  ASSERT_EQ(titles.size(), 1u);
  std::ostringstream title;
  titles[0]->PrintText(title);
  EXPECT_EQ(title.str(), "Loading... final.html");

  YRXMLComplexElement* body = page->Body();
  ASSERT_EQ(body->children.size(), 4u);
  EXPECT_EQ(body->children[0]->GetAttribute("id", ""), "idreloadstatuspage");
  EXPECT_EQ(body->children[0]->GetAttribute("action", ""), "reloadstatuspageA");
  EXPECT_NE(body->children[0]->FindByAttributeValue("value", "reloadstatuspage"), nullptr);
  EXPECT_EQ(body->children[1]->GetAttribute("id", ""), "idloadfinalpage");
  EXPECT_EQ(body->children[1]->GetAttribute("action", ""), "final.html");
  EXPECT_NE(body->children[1]->FindByAttributeValue("value", frimoid), nullptr);
  EXPECT_EQ(body->children[2]->GetAttribute("id", ""), "progress");
  EXPECT_EQ(body->children[3]->Name(), "script");
  const std::string text = context.PageText();
  EXPECT_NE(text.find("<meta charset=\"utf-8\" />"), std::string::npos);
  EXPECT_NE(text.find("frimoid=\"" + frimoid + "\";"), std::string::npos);
  EXPECT_NE(text.find("function doloadXMLDocument()"), std::string::npos);
  EXPECT_NE(text.find("\n  doloadXMLDocument();\n</script>"), std::string::npos);
}

TEST_F(PageKontextTest, RemovedWorkFunctionsNoLongerAnswer) {
  context.RemoveWorkFunction("reloadstatuspage");
  context.RemoveWorkFunction("never registered");
  context.finished = true;
  Exchange& poll = Ask("/reloadstatuspageA", 1, {{"frimocommand", "reloadstatuspage"}});
  EXPECT_EQ(poll.out.Body().find("//frimojs"), std::string::npos);
  EXPECT_EQ(context.workFunctions.count("reloadstatuspage"), 0u);
  EXPECT_EQ(context.workFunctions.count("/reloadstatuspage"), 1u);
}

}  // namespace
