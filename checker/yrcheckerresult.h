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
/// The problems found, one item each in the map's order, linked to the line
/// that ends its key, then the warning items (HTML already), in a list.
std::string problems_found_text(const std::string& address,
                                const std::map<std::string, std::string>& problems,
                                const std::string& warningItems);
/// The result line after a parse that failed.
std::string parse_failure_text(const std::string& address);
