#pragma once
// The checker page on an application without listeners, its requests run on
// the test's thread.

#include <map>
#include <memory>
#include <string>

#include "checker/yrcheckerpage.h"
#include "framework/support/exchange.h"
#include "framework/support/form_page.h"

class CheckerExchange {
 public:
  CheckerExchange();
  /// A POST with the fields and the page's frimoid.
  Exchange& Post(const std::string& target, std::map<std::string, std::string> fields);
  Exchange& Get(const std::string& target);
  /// A GET of what the page's frame loads now.
  Exchange& Frame();
  /// The upload form's check of the text as a file of the name.
  Exchange& Upload(const std::string& fileName, const std::string& text);
  /// The body's element with the id as printed; "" without one.
  std::string Printed(const std::string& id);

  QuietApplication app;
  YRHTMLKontextKolveWEBbase page;
  std::unique_ptr<Exchange> last;
};
