#include "checker/yrcheckerresult.h"

#include <cstdlib>
#include <string_view>

#include "checker/yrcheckerlimits.h"
#include "parser/yrparsemessages.h"

namespace {

/// The number that ends the key, read from its last non-digit on; -1 for a
/// key without a non-digit, which gets no link.
long line_of_key(const std::string& key) {
  const size_t lastNonDigit = key.find_last_not_of("0123456789");
  if (lastNonDigit == std::string::npos) return -1;
  return std::strtol(key.c_str() + lastNonDigit, nullptr, 10);
}

}  // namespace

std::string problem_item(const std::string& key, const std::string& message) {
  const long line = line_of_key(key);
  const std::string shownKey = escape_markup(key);
  const std::string shownMessage = escape_markup(message);
  if (line < 0) return "<li>" + shownKey + ":  " + shownMessage + "</li>\n";
  return "<li><a href=\"#aroundline" + std::to_string(line) + "\">" + shownKey + "</a>:  " +
         shownMessage + "</li>\n";
}

bool is_html_document(const std::string& content) {
  const std::string_view window = std::string_view(content).substr(0, yrchecker::kHtmlMarkerWindow);
  return window.find("<html") != std::string_view::npos;
}

std::string no_problems_text(const std::string& address) {
  return "no errors found. (" + escape_markup(address) + ") ";
}

std::string problem_list_text(const std::string& address, const std::string& problemItems,
                              const std::string& warningItems) {
  return "&iexcl; document has comments or errors !, (" + escape_markup(address) + ") <ul>\n" +
         problemItems + warningItems + "</ul>\n";
}

std::string parse_failure_text(const std::string& address) {
  return "&iexcl; document has comments or errors ! (" + escape_markup(address) + ") ";
}
