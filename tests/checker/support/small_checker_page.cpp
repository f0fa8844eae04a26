/*
 * Builds a minimal checker page in-process. make_checker_page gives the URL input, the result span
 * "ctildrslt" and the display div "cifrmdsply". The SmallCheckerPage constructor installs that
 * page and routes seven paths and commands to run_checker_command, whose state between requests
 * lives in lastSource and lastSourceIsUrl. SmallCheckerFixture posts and gets against the page the
 * same way CheckerExchange does.
 */
#include "checker/support/small_checker_page.h"

#include <sstream>

#include "checker/yrcheckercommand.h"
#include "model/yrhtmlelements.h"

namespace {

std::unique_ptr<YRHTML_Document2> make_checker_page() {
  auto page = std::make_unique<YRHTML_Document2>();
  page->HtmlBody(new YRHTML_input2_text("idurltext", "", "urltext"));
  auto* result = new YRHTML_span2();
  result->AssignAttribute("id='ctildrslt'");
  result->AddChild(new YRHTML_text2("no document loaded"));
  page->HtmlBody(result);
  auto* area = new YRHTML_div2();
  area->AssignAttribute("id='cifrmdsply'");
  page->HtmlBody(area);
  return page;
}

}  // namespace

SmallCheckerPage::SmallCheckerPage(YRFrimoApplication* application,
                                   std::map<std::string, std::string>& config)
    : YRHTMLKontextN(application, 1, "kolvey", config, nullptr) {
  // The page is installed before the handlers, so every command finds the three elements by their
  // ids.
  ReplacePage(make_checker_page());
  for (const char* key : {"/", "/kolvey", "/kolvey-http", "loadurl", "/kolvey-file", "loadfile",
                          "/kolvey-localfile.html"}) {
    workFunctions[key] = [](YRHTMLStartKontextN* context, YRHTMLinHeader& in,
                            YRHTMLoutHeader& out, std::string command) {
      // The handler assumes the context it receives is this SmallCheckerPage, so its fields can
      // hold the last source.
      auto* page = static_cast<SmallCheckerPage*>(context);
      run_checker_command(*page, page->lastSource, page->lastSourceIsUrl, in, out, command);
    };
  }
}

Exchange& SmallCheckerFixture::Post(const std::string& target,
                                    std::map<std::string, std::string> fields) {
  // The frimoid is set after the caller's fields are copied in, so it overwrites any frimoid the
  // caller passed.
  fields["frimoid"] = page.GetFrimoID();
  last = std::make_unique<Exchange>(target, 1, fields);
  last->AnswerBy(page);
  return *last;
}

Exchange& SmallCheckerFixture::Get(const std::string& target) {
  last = std::make_unique<Exchange>(target, 0);
  last->AnswerBy(page);
  return *last;
}

std::string SmallCheckerFixture::Printed(const std::string& id) {
  YRXMLComplexElement* element = page.CurrentPage()->Body()->FindByAttributeValue("id", id);
  if (element == nullptr) return "";
  std::ostringstream printed;
  element->Print(printed);
  return printed.str();
}
