#include "checker/yrcheckerresult.h"

#include <cstdlib>
#include <string_view>
#include <vector>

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

// A long list is cut into lists of this many items, each laid out by a
// browser only when it comes into view: a large document's tens of thousands
// of items, laid out whole, cost a browser more than its coloured listing.
constexpr size_t kItemsPerList = 200;
constexpr std::string_view kItemEnd = "</li>";

/// Where the item that ends at `at` (an item end tag) is followed by the
/// next item or the end, past a line feed that follows it; npos when an item
/// end tag stands elsewhere, which a warning might quote.
size_t end_of_item(std::string_view items, size_t at) {
  size_t end = at + kItemEnd.size();
  if (end < items.size() && items[end] == '\n') ++end;
  const std::string_view rest = items.substr(end);
  return rest.empty() || rest.substr(0, 4) == "<li>" ? end : std::string_view::npos;
}

struct ItemRun {
  std::string_view items;
  size_t count = 0;
};

/// `items` cut after every kItemsPerList-th item.
std::vector<ItemRun> item_runs(std::string_view items) {
  std::vector<ItemRun> runs;
  ItemRun run;
  size_t runStart = 0;
  for (size_t at = items.find(kItemEnd); at != std::string_view::npos;
       at = items.find(kItemEnd, at + 1)) {
    const size_t end = end_of_item(items, at);
    if (end == std::string_view::npos || ++run.count < kItemsPerList) continue;
    run.items = items.substr(runStart, end - runStart);
    runs.push_back(run);
    run = ItemRun();
    runStart = end;
  }
  if (runStart < items.size() || runs.empty()) {
    run.items = items.substr(runStart);
    runs.push_back(run);
  }
  return runs;
}

/// The items as one list; a long one as lists of kItemsPerList items that
/// read as one: no space between them, and each as high as its items, one
/// line each, until it is laid out.
std::string list_text(const std::string& items) {
  const std::vector<ItemRun> runs = item_runs(items);
  if (runs.size() == 1) return "<ul>\n" + items + "</ul>\n";
  std::string text;
  for (size_t run = 0; run < runs.size(); ++run) {
    text += "<ul style=\"content-visibility:auto;contain-intrinsic-block-size:auto ";
    text += std::to_string(runs[run].count) + "lh;";
    if (run > 0) text += "margin-top:0;";
    if (run + 1 < runs.size()) text += "margin-bottom:0;";
    text += "\">\n";
    text.append(runs[run].items);
    text += "</ul>\n";
  }
  return text;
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
  return "&iexcl; document has comments or errors !, (" + escape_markup(address) + ") " +
         list_text(problemItems + warningItems);
}

std::string parse_failure_text(const std::string& address) {
  return "&iexcl; document has comments or errors ! (" + escape_markup(address) + ") ";
}
