/*
 * Drives the coloured re-output of a parsed text into two string streams and collects what the
 * writer recorded, builds the checker's grammar set, and makes the HTML fragments the tests
 * compare against. check_document parses first with standard output captured and then re-outputs
 * with the same parser, because reoutput works on the parser's last tree.
 */
#include "parser/support/reoutput.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "foundation/yrstring.h"
#include "model/yrelement.h"
#include "parser/yrreoutput.h"
#include "parser/yrstandardgrammars.h"
#include "parser/yrtextgrammar.h"

ReOutputResult reoutput(YRDTDParser& parser, const std::string& text) {
  std::ostringstream code;
  std::ostringstream list;
  YRDTDReOutput writer(&code, &list, 0);
  ReOutputResult result;
  result.flagged = parser.ReOutput(text, writer);
  // WriteLines is called after ReOutput and before the streams are read, so what it writes lands
  // in result.code and result.list.
  writer.WriteLines();
  result.code = code.str();
  result.list = list.str();
  for (const auto& [key, message] : writer.problems) result.problems.emplace(key, message);
  result.lineNumber = writer.lineNumber;
  return result;
}

void add_checker_grammars(YRDTDSet& set) {
  add_standard_grammars(set);
  set.Add("Textdocument", new YRDTD_Text());
}

ReOutputResult check_document(const std::string& text, const std::string& key,
                              const std::string& rootKind) {
  YRDTDSet set;
  add_checker_grammars(set);
  YRDTDParser parser;
  testing::internal::CaptureStdout();
  try {
    std::unique_ptr<YRXMLComplexElement> result(parser.Parse(text, set, key, rootKind, 0));
  } catch (...) {
    testing::internal::GetCapturedStdout();
    throw;
  }
  testing::internal::GetCapturedStdout();
  return reoutput(parser, text);
}

std::string plain_prefix(const std::string& number) {
  return "<span class=\"frimolinenbr\" >" + number + "&nbsp;|&nbsp;</span>";
}

std::string anchored_prefix(const std::string& number) {
  // The anchor name drops leading zeros while the shown number keeps them: "007" gives aroundline7
  // and shows 007.
  return "<a href=\"#\" name=\"aroundline" + trim_left(number, "0") + "\">" + number +
         "</a>&nbsp;|&nbsp;";
}

std::string span(const std::string& cls, const std::string& text, const std::string& title) {
  const std::string titled = title.empty() ? "" : "title=\"" + title + "\" ";
  return "<span class=\"" + cls + "\" " + titled + ">" + text + "</span>";
}
