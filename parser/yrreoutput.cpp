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
  if (lineMode == 0) {
    AppendSpan(cls, text, false, title);
    return;
  }
  WritePieces(cls, text, false, title, &oneShotClass);
}

void YRDTDReOutput::WriteDocumentSpan(std::string_view cls, std::string_view bytes,
                                      const std::string& title) {
  // Escaping leaves line feeds alone, so the bytes are cut where their escaped form would be.
  WritePieces(cls, bytes, true, title, nullptr);
}

void YRDTDReOutput::AppendSpan(std::string_view cls, std::string_view text, bool escapeText,
                               const std::string& title) {
  lineHtml.append("<span class=\"").append(cls).append("\" ");
  if (!title.empty()) {
    // Titles come from messages that may quote the document.
    lineHtml.append("title=\"");
    append_escaped_html(lineHtml, title, HtmlEscapes::Markup);
    lineHtml.append("\" ");
  }
  lineHtml += '>';
  if (escapeText) {
    append_escaped_html(lineHtml, text, HtmlEscapes::Text);
  } else {
    lineHtml.append(text);
  }
  lineHtml.append("</span>");
}

void YRDTDReOutput::WritePieces(std::string_view cls, std::string_view text, bool escapeText,
                                const std::string& title, std::string* oneShotClass) {
  if (text.empty()) return;
  if (!started) {
    started = true;
    atLineStart = true;
  }
  bool firstPiece = true;
  size_t pieceStart = 0;
  while (pieceStart < text.size()) {
    const size_t newline = text.find('\n', pieceStart);
    const bool endsLine = newline != std::string_view::npos;
    const size_t pieceEnd = endsLine ? newline : text.size();
    BeginLineIfDue();
    if (firstPiece && !title.empty()) lineError = true;
    firstPiece = false;
    const bool oneShot = oneShotClass != nullptr && !oneShotClass->empty();
    AppendSpan(oneShot ? std::string_view(*oneShotClass) : cls,
               text.substr(pieceStart, pieceEnd - pieceStart), escapeText, title);
    if (oneShot) oneShotClass->clear();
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

void YRDTDReOutput::MakePrefix(const ReOutputLine& line, std::string& prefix) const {
  const std::string number = trim_left(line.numberText, " 0");
  const bool anchored =
      !line.numberText.empty() && (line.error || referencedLines.count(number) > 0);
  if (anchored) {
    prefix.assign("<a href=\"#\" name=\"aroundline").append(number).append("\">");
    prefix.append(line.numberText).append("</a>&nbsp;|&nbsp;");
  } else {
    prefix.assign("<span class=\"frimolinenbr\" >").append(line.numberText);
    prefix.append("&nbsp;|&nbsp;</span>");
  }
}

void YRDTDReOutput::WriteLines() {
  std::string prefix;
  for (const ReOutputLine& line : lines) {
    MakePrefix(line, prefix);
    codeOut->write(prefix.data(), static_cast<std::streamsize>(prefix.size()));
    codeOut->write(line.html.data(), static_cast<std::streamsize>(line.html.size()));
  }
}

void YRDTDReOutput::WriteLines(std::string& out) {
  // Sized first: a buffer that doubled its way up would touch twice the memory.
  std::string prefix;
  size_t size = out.size();
  for (const ReOutputLine& line : lines) {
    MakePrefix(line, prefix);
    size += prefix.size() + line.html.size();
  }
  out.reserve(size);
  for (const ReOutputLine& line : lines) {
    MakePrefix(line, prefix);
    out.append(prefix).append(line.html);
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
