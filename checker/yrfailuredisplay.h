#pragma once
// The display of a document whose parse failed: the exchange, a link to the
// failure, the text before the failure position, a marker, and the text from
// the position on, its first piece marked as the error. Each line keeps its
// number: a line that the marker cuts goes on after it without a number.

#include <cstdint>
#include <string>

class YRXMLComplexElement;

/// Appends the display to the block; a position beyond the text counts as its end.
void append_parse_failure(YRXMLComplexElement& block, const std::string& exchangeLog,
                          const std::string& content, const std::string& message,
                          uint32_t position);
