#include "parser/support/reoutput.h"

#include <sstream>

#include "foundation/yrstring.h"
#include "parser/yrreoutput.h"

ReOutputResult reoutput(YRDTDParser& parser, const std::string& text) {
  std::ostringstream code;
  std::ostringstream list;
  YRDTDReOutput writer(&code, &list, 0);
  ReOutputResult result;
  result.flagged = parser.ReOutput(text, writer);
  writer.WriteLines();
  result.code = code.str();
  result.list = list.str();
  result.problems = writer.problems;
  result.lineNumber = writer.lineNumber;
  return result;
}

std::string plain_prefix(const std::string& number) {
  return "<span class=\"frimolinenbr\" >" + number + "&nbsp;|&nbsp;</span>";
}

std::string anchored_prefix(const std::string& number) {
  return "<a href=\"#\" name=\"aroundline" + trim_left(number, "0") + "\">" + number +
         "</a>&nbsp;|&nbsp;";
}

std::string span(const std::string& cls, const std::string& text, const std::string& title) {
  const std::string titled = title.empty() ? "" : "title=\"" + title + "\" ";
  return "<span class=\"" + cls + "\" " + titled + ">" + text + "</span>";
}
