/*
 * Runs the standard grammars over an HTML text while capturing standard output, and turns a failed
 * parse into its message and, for a positioned exception, its position.
 */
#include "parser/support/html_parse.h"

#include <gtest/gtest.h>

#include "foundation/yrexception.h"
#include "parser/yrstandardgrammars.h"

HTMLParse::HTMLParse() { add_standard_grammars(set); }

std::unique_ptr<YRXMLComplexElement> HTMLParse::Parse(const std::string& text) {
  testing::internal::CaptureStdout();
  try {
    std::unique_ptr<YRXMLComplexElement> page(
        parser.Parse(text, set, "HTMLdocument", "Document", 0));
    output = testing::internal::GetCapturedStdout();
    return page;
  } catch (...) {
    // The capture is ended before rethrowing, so the output is still kept and a later capture can
    // start.
    output = testing::internal::GetCapturedStdout();
    throw;
  }
}

ParseFailure html_parse_failure(const std::string& text) {
  HTMLParse html;
  ParseFailure failure;
  try {
    html.Parse(text);
  } catch (YRException1I& positioned) {
    failure.message = positioned.what();
    failure.position = positioned.GetValue();
  } catch (const YRException& plain) {
    failure.message = plain.what();
  }
  return failure;
}
