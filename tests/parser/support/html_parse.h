#pragma once
// Parsing HTML texts through the front door with the standard grammars, as
// the checker page does.

#include <memory>
#include <string>

#include "model/yrelement.h"
#include "parser/yrdtdparser.h"

/// A parser with a set of the standard grammars.
struct HTMLParse {
  HTMLParse();
  /// The page of the text; the parse's exceptions pass through. What the
  /// parse writes to standard output is kept in `output`.
  std::unique_ptr<YRXMLComplexElement> Parse(const std::string& text);

  YRDTDSet set;
  YRDTDParser parser;
  std::string output;
};

/// The message (and position, -1 for a plain YRException) of the exception
/// that parsing the text raises; empty when it parses.
struct ParseFailure {
  std::string message;
  int32_t position = -1;
};
ParseFailure html_parse_failure(const std::string& text);
