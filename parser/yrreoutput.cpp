#include "parser/yrreoutput.h"

#include "foundation/yrstring.h"
#include "parser/yrparsemessages.h"

namespace {

// What a warning's line anchor looks like inside its link.
const std::string kLineReference = "href=\"#aroundline";

}  // namespace

YRDTDReOutput::YRDTDReOutput(std::ostream* codeOut, std::ostream* errorListOut, int lineNumber)
    : codeOut(codeOut), errorListOut(errorListOut), lineNumber(lineNumber) {}

void YRDTDReOutput::BeginLineIfDue() {
  if (!atLineStart) return;
  if (lineOpen) EndLine();
  ++lineNumber;
  lineNumberText = std::to_string(lineNumber);
  if (lineNumberText.size() < 3) lineNumberText.insert(0, 3 - lineNumberText.size(), '0');
  atLineStart = false;
  lineOpen = true;
}

void YRDTDReOutput::WriteSpan(const std::string& cls, const std::string& text, int lineMode,
                              const std::string& title, std::string& oneShotClass) {
  // Titles come from messages that may quote the document.
  const std::string titleAttribute =
      title.empty() ? std::string() : "title=\"" + escape_markup(title) + "\" ";
  const auto append_span = [&](const std::string& spanClass, size_t from, size_t to) {
    lineHtml.append("<span class=\"").append(spanClass).append("\" ").append(titleAttribute);
    lineHtml.append(">").append(text, from, to - from).append("</span>");
  };
  if (lineMode == 0) {
    append_span(cls, 0, text.size());
    return;
  }
  if (text.empty()) return;
  if (!started) {
    started = true;
    atLineStart = true;
  }
  bool firstPiece = true;
  size_t pieceStart = 0;
  while (pieceStart < text.size()) {
    const size_t newline = text.find('\n', pieceStart);
    const bool endsLine = newline != std::string::npos;
    const size_t pieceEnd = endsLine ? newline : text.size();
    BeginLineIfDue();
    if (firstPiece && !title.empty()) lineError = true;
    firstPiece = false;
    append_span(oneShotClass.empty() ? cls : oneShotClass, pieceStart, pieceEnd);
    oneShotClass.clear();
    if (endsLine) {
      lineHtml += '\n';
      atLineStart = true;
    }
    pieceStart = pieceEnd + (endsLine ? 1 : 0);
  }
}

void YRDTDReOutput::EndLine() {
  ReOutputLine line;
  if (lineOpen) {
    line.numberText = std::move(lineNumberText);
    line.error = lineError;
  }
  line.html = lineHtml;  // a copy of the exact size; the buffer keeps its room for the next line
  lineError = false;
  lines.push_back(std::move(line));
  lineNumberText.clear();
  lineHtml.clear();
}

void YRDTDReOutput::WriteLines() {
  std::string prefix;
  for (const ReOutputLine& line : lines) {
    const std::string number = trim_left(line.numberText, " 0");
    const bool anchored = !line.numberText.empty() &&
                          (line.error || referencedLines.count(number) > 0);
    if (anchored) {
      prefix.assign("<a href=\"#\" name=\"aroundline").append(number).append("\">");
      prefix.append(line.numberText).append("</a>&nbsp;|&nbsp;");
    } else {
      prefix.assign("<span class=\"frimolinenbr\" >").append(line.numberText);
      prefix.append("&nbsp;|&nbsp;</span>");
    }
    codeOut->write(prefix.data(), static_cast<std::streamsize>(prefix.size()));
    codeOut->write(line.html.data(), static_cast<std::streamsize>(line.html.size()));
  }
}

void YRDTDReOutput::WriteErrorItem(const std::string& text) {
  *errorListOut << "<li>" << text << "</li>";
  for (size_t at = text.find(kLineReference); at != std::string::npos;
       at = text.find(kLineReference, at + 1)) {
    const size_t numberStart = at + kLineReference.size();
    const size_t quote = text.find('"', numberStart);
    if (quote == std::string::npos) break;
    referencedLines.insert(text.substr(numberStart, quote - numberStart));
  }
}
