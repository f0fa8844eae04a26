#pragma once
// The texts of the result line: what the check found, with the problems
// listed and linked to their lines. Texts from outside are escaped here.

#include <map>
#include <string>

/// True when "<html" (lower case only) lies wholly within the first
/// yrchecker::kHtmlMarkerWindow bytes.
bool is_html_document(const std::string& content);

/// "no errors found. (address) ".
std::string no_problems_text(const std::string& address);
/// One item of the problem list, linked to the line that ends its key.
std::string problem_item(const std::string& key, const std::string& message);
/// The result line around the problem items and the warning items (HTML already).
std::string problem_list_text(const std::string& address, const std::string& problemItems,
                              const std::string& warningItems);

/// The problems found, one item each in the order of `problems` (an ordered
/// map from key text to message, or the re-output's problems, which read
/// as one), then the warning items, in a list.
template <typename Problems = std::map<std::string, std::string>>
std::string problems_found_text(const std::string& address, const Problems& problems,
                                const std::string& warningItems) {
  std::string items;
  for (const auto& [key, message] : problems) items += problem_item(key, message);
  return problem_list_text(address, items, warningItems);
}
/// The result line after a parse that failed.
std::string parse_failure_text(const std::string& address);
