#include "checker/yrfailuredisplay.h"

#include <algorithm>
#include <sstream>

#include "foundation/yrstring.h"
#include "model/yrhtmlelements.h"
#include "parser/yrreoutput.h"

namespace {

struct WrittenPart {
  std::string html;
  int lastLine = 0;
};

/// The text as numbered lines after `linesBefore`; `firstClass`, when not
/// empty, marks its first piece. With `continuesLine` its first line is the
/// rest of line `linesBefore`, without a number of its own.
WrittenPart write_part(const std::string& text, int linesBefore, std::string firstClass,
                       bool continuesLine) {
  std::ostringstream code;
  std::ostringstream errorList;
  // A stream that cannot grow would drop the rest of the text silently.
  code.exceptions(std::ios::badbit);
  errorList.exceptions(std::ios::badbit);
  YRDTDReOutput writer(&code, &errorList, linesBefore);
  writer.firstLineContinues = continuesLine;
  writer.WriteSpan("frimoBW", escape_document_text(text), 1, "", firstClass);
  // The writer keeps a line open until the next one begins.
  if (writer.started) writer.EndLine();
  writer.WriteLines();
  return {code.str(), writer.lineNumber};
}

/// Whether the text up to `split` ends inside a line (a CR followed by a LF
/// has not ended its line yet).
bool splits_a_line(const std::string& content, size_t split) {
  if (split == 0) return false;
  const char last = content[split - 1];
  if (last == '\n') return false;
  return last != '\r' || (split < content.size() && content[split] == '\n');
}

YRHTML_a2* marker(const std::string& text, const std::string& id, const std::string& cls) {
  auto* link = new YRHTML_a2("#", text);
  if (!id.empty()) link->AssignAttribute("id=\"" + id + "\"");
  link->AssignAttribute("class=\"" + cls + "\"");
  return link;
}

}  // namespace

void append_parse_failure(YRXMLComplexElement& block, const std::string& exchangeLog,
                          const std::string& content, const std::string& message,
                          uint32_t position) {
  const size_t split = std::min<size_t>(position, content.size());
  const std::string place = std::to_string(position);
  block.AddChild(new YRHTML_text2(escape_document_text(exchangeLog)));
  block.AddChild(new YRHTML_text2("<hr/>"));
  block.AddChild(new YRHTML_a2("#here" + place, escape_document_text(message)));
  block.AddChild(new YRHTML_text2("<hr/>"));

  const WrittenPart before = write_part(content.substr(0, split), 0, "", false);
  block.AddChild(new YRHTML_text2(before.html));
  block.AddChild(marker("&lt;!--the error is located at the following element--&gt;",
                        "here" + place, "errorcomment"));
  block.AddChild(marker("&lt;!--back to top--&gt;</br />", "", "errorcommentblue"));
  // Every line keeps its number: a line cut by the marker goes on after it.
  const WrittenPart after = write_part(content.substr(split), before.lastLine, "frimoERROR",
                                       splits_a_line(content, split));
  block.AddChild(new YRHTML_text2(after.html));
}
