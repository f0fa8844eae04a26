#include "parser/yrreoutput.h"

#include <iomanip>

#include "foundation/yrstring.h"
#include "parser/yrparsemessages.h"

namespace {

// What a warning's line anchor looks like inside its link.
const std::string kLineReference = "href=\"#aroundline";

}  // namespace

std::string escape_document_text(const std::string& bytes) {
  std::string escaped;
  escaped.reserve(bytes.size());
  for (const char byte : bytes) {
    switch (byte) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      default: escaped += byte;
    }
  }
  return escaped;
}

YRDTDReOutput::YRDTDReOutput(std::ostream* codeOut, std::ostream* errorListOut, int lineNumber)
    : codeOut(codeOut), errorListOut(errorListOut), lineNumber(lineNumber) {}

void YRDTDReOutput::_clear_stream(std::ostringstream& stream) {
  stream.str(std::string());
  stream.clear();
}

void YRDTDReOutput::BeginLineIfDue() {
  if (!atLineStart) return;
  if (lineOpen) EndLine();
  ++lineNumber;
  numberStream << std::setw(3) << std::setfill('0') << lineNumber;
  atLineStart = false;
  lineOpen = true;
}

void YRDTDReOutput::WriteSpan(const std::string& cls, const std::string& text, int lineMode,
                              const std::string& title, std::string& oneShotClass) {
  // Titles come from messages that may quote the document.
  const std::string titleAttribute =
      title.empty() ? std::string() : "title=\"" + escape_markup(title) + "\" ";
  if (lineMode == 0) {
    lineStream << "<span class=\"" << cls << "\" " << titleAttribute << ">" << text << "</span>";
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
    lineStream << "<span class=\"" << (oneShotClass.empty() ? cls : oneShotClass) << "\" "
               << titleAttribute << ">";
    lineStream.write(text.data() + pieceStart, static_cast<std::streamsize>(pieceEnd - pieceStart));
    lineStream << "</span>";
    oneShotClass.clear();
    if (endsLine) {
      lineStream << '\n';
      atLineStart = true;
    }
    pieceStart = pieceEnd + (endsLine ? 1 : 0);
  }
}

void YRDTDReOutput::EndLine() {
  ReOutputLine line;
  if (lineOpen) {
    line.numberText = numberStream.str();
    line.error = lineError;
  }
  line.html = lineStream.str();
  lineError = false;
  lines.push_back(std::move(line));
  _clear_stream(numberStream);
  _clear_stream(lineStream);
}

void YRDTDReOutput::WriteLines() {
  for (const ReOutputLine& line : lines) {
    const std::string number = trim_left(line.numberText, " 0");
    const bool anchored = !line.numberText.empty() &&
                          (line.error || referencedLines.count(number) > 0);
    if (anchored) {
      *codeOut << "<a href=\"#\" name=\"aroundline" << number << "\">" << line.numberText
               << "</a>&nbsp;|&nbsp;";
    } else {
      *codeOut << "<span class=\"frimolinenbr\" >" << line.numberText << "&nbsp;|&nbsp;</span>";
    }
    *codeOut << line.html;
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
