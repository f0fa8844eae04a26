#pragma once
// A page with the three elements the checker's commands work on, and the
// checker's commands registered as the checker page registers them, for
// tests that drive the commands without a server.

#include <map>
#include <memory>
#include <string>

#include "framework/support/exchange.h"
#include "framework/support/form_page.h"
#include "framework/yrpagekontext.h"

class SmallCheckerPage : public YRHTMLKontextN {
 public:
  SmallCheckerPage(YRFrimoApplication* application, std::map<std::string, std::string>& config);

  std::string lastSource;
  bool lastSourceIsUrl = false;
};

/// A small checker page on an application without listeners; Ask runs one
/// request on the test's thread.
class SmallCheckerFixture {
 public:
  SmallCheckerFixture() : page(&app.application, app.configuration) {}
  /// A POST with the fields, the page's frimoid among them.
  Exchange& Post(const std::string& target, std::map<std::string, std::string> fields);
  Exchange& Get(const std::string& target);
  /// The text of the body's element with the id, as printed; "" without one.
  std::string Printed(const std::string& id);

  QuietApplication app;
  SmallCheckerPage page;
  std::unique_ptr<Exchange> last;
};
