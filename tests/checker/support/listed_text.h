#pragma once
// The document text that the listing of an analysis area shows.

#include <string>

/// The text of the listing's lines, as a reader of the page sees it: without
/// the line numbers and the markup, escapes read. "" without a listing.
std::string listed_text(const std::string& area);
