/*
 * Drives a kolvey checker page in-process. Post and Get each build an Exchange, let the page
 * answer it, and store it in last, replacing the previous one. Frame follows the iframe source
 * found in the page's current text. Upload posts a loadfile command to /kolvey-file. Printed
 * prints a body element found by its id.
 */
#include "checker/support/checker_exchange.h"

#include <sstream>

#include "checker/support/checker_visit.h"
#include "model/yrhtmlpage.h"

CheckerExchange::CheckerExchange()
    : page(&app.application, 1, "kolvey", app.configuration, nullptr, "kolveyserver") {}

Exchange& CheckerExchange::Post(const std::string& target,
                                std::map<std::string, std::string> fields) {
  // The frimoid is set after the caller's fields are copied in, so it overwrites any frimoid the
  // caller passed.
  fields["frimoid"] = page.GetFrimoID();
  last = std::make_unique<Exchange>(target, 1, fields);
  last->AnswerBy(page);
  return *last;
}

Exchange& CheckerExchange::Get(const std::string& target) {
  last = std::make_unique<Exchange>(target, 0);
  last->AnswerBy(page);
  return *last;
}

// The source is relative to the page, so it gets a leading "/"; with no frame, frame_source gives
// "" and this becomes a GET of "/".
Exchange& CheckerExchange::Frame() { return Get("/" + frame_source(page.PageText())); }

Exchange& CheckerExchange::Upload(const std::string& fileName, const std::string& text) {
  return Post("/kolvey-file",
              {{"frimocommand", "loadfile"}, {"htmlfile", text}, {"htmlfile.filename", fileName}});
}

std::string CheckerExchange::Printed(const std::string& id) {
  YRXMLComplexElement* element = page.CurrentPage()->Body()->FindByAttributeValue("id", id);
  if (element == nullptr) return "";
  std::ostringstream printed;
  element->Print(printed);
  return printed.str();
}
