#include "parser/yrreoutput.h"

#include <algorithm>
#include <cstring>

#include "foundation/yrstring.h"
#include "parser/yrparsemessages.h"

namespace {

// What a warning's line anchor looks like inside its link.
const std::string kLineReference = "href=\"#aroundline";

constexpr std::string_view kSpanOpen = "<span class=\"";
constexpr std::string_view kClassEnd = "\" ";
constexpr std::string_view kTitleOpen = "title=\"";
constexpr std::string_view kTitleEnd = "\" ";
constexpr std::string_view kTagEnd = ">";
constexpr std::string_view kSpanClose = "</span>";
// The longest line end, CR LF.
constexpr size_t kMaxLineEndBytes = 2;
// A span's own markup, besides its class, title and text.
constexpr size_t kSpanOpenBytes =
    kSpanOpen.size() + kClassEnd.size() + kTitleOpen.size() + kTitleEnd.size() + kTagEnd.size();
constexpr size_t kSpanCloseBytes = kSpanClose.size() + kMaxLineEndBytes;
constexpr size_t kSpanMarkupBytes = kSpanOpenBytes + kSpanCloseBytes;
// A span's line feed is found while its bytes are escaped, so its room is
// asked for before its size is known. Most span texts fit a first slice this
// short, and the room asked for stays near what is written.
constexpr size_t kFirstSliceBytes = 256;

constexpr std::string_view kAnchoredOpen = "<a href=\"#\" name=\"aroundline";
constexpr std::string_view kAnchoredMiddle = "\">";
constexpr std::string_view kAnchoredClose = "</a>&nbsp;|&nbsp;";
constexpr std::string_view kPlainOpen = "<span class=\"frimolinenbr\" >";
constexpr std::string_view kPlainClose = "&nbsp;|&nbsp;</span>";
// A block of lines, laid out by a browser only when it comes into view. Until
// then it is as high as its lines and as wide as its container; once laid out
// it is as wide as its longest line, since its content is clipped to it.
constexpr size_t kLinesPerBlock = 200;
constexpr std::string_view kBlockOpen =
    "<span style=\"display:block;content-visibility:auto;contain-intrinsic-block-size:auto ";
constexpr std::string_view kBlockOpenEnd = "lh;width:max-content;min-width:100%;\">";
constexpr std::string_view kBlockClose = "</span>";
// Room enough for any int and its sign.
constexpr size_t kMaxNumberBytes = 16;
// The longest prefix: an anchored one, which holds the number twice.
constexpr size_t kMaxPrefixBytes = kAnchoredOpen.size() + kAnchoredMiddle.size() +
                                   kAnchoredClose.size() + 2 * kMaxNumberBytes;
static_assert(kPlainOpen.size() + kPlainClose.size() + kMaxNumberBytes <= kMaxPrefixBytes);

/// A block of `rows` lines that `writeRows` appends to `out`.
template <typename WriteRows>
void append_block(std::string& out, size_t rows, WriteRows writeRows) {
  out.append(kBlockOpen);
  out.append(std::to_string(rows));
  out.append(kBlockOpenEnd);
  writeRows();
  out.append(kBlockClose);
}

/// `size` bytes, from N to 2N, by two moves of N bytes that overlap.
template <size_t N>
void copy_in_two_moves(char* to, const char* from, size_t size) {
  std::memcpy(to, from, N);
  std::memcpy(to + size - N, from + size - N, N);
}

/// `piece` at `to`, which has room for it; returns the end. Open tags,
/// numbers and most span texts are short: up to 64 bytes are copied by moves
/// of a fixed size (a few stores) instead of a call.
inline char* put(char* to, std::string_view piece) {
  const char* from = piece.data();
  const size_t size = piece.size();
  if (size > 64) {
    std::memcpy(to, from, size);
  } else if (size >= 32) {
    copy_in_two_moves<32>(to, from, size);
  } else if (size >= 16) {
    copy_in_two_moves<16>(to, from, size);
  } else if (size >= 8) {
    copy_in_two_moves<8>(to, from, size);
  } else if (size >= 4) {
    copy_in_two_moves<4>(to, from, size);
  } else if (size > 0) {
    to[0] = from[0];
    to[size / 2] = from[size / 2];
    to[size - 1] = from[size - 1];
  }
  return to + size;
}

/// A span's open tag at `to`, which has room for it; returns the end.
char* open_span(char* to, std::string_view cls, std::string_view escapedTitle) {
  to = put(put(put(to, kSpanOpen), cls), kClassEnd);
  if (!escapedTitle.empty()) to = put(put(put(to, kTitleOpen), escapedTitle), kTitleEnd);
  return put(to, kTagEnd);
}

/// The close tag and the line end that follows the span, if any, at `to`.
/// The line end is the document's own, outside the span: a CR inside a span
/// and a LF after it would be two line breaks to a browser, which reads a CR
/// LF as one and a CR alone as one.
char* close_span(char* to, std::string_view lineEnd) { return put(put(to, kSpanClose), lineEnd); }

/// The line end at `at` of the text: CR LF, CR, LF, or empty at its end.
std::string_view line_end_at(std::string_view text, size_t at) {
  if (at >= text.size()) return {};
  const size_t size = text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
  return text.substr(at, size);
}

// How a line's number is written: shown in its prefix, at least three bytes
// wide with "0" in front; or bare, as anchor names and warning links carry it:
// the shown form without its leading zeros.
enum class NumberForm { Shown, Bare };

/// A line's number at `to`, which has room for kMaxNumberBytes; returns the
/// end. Written straight where it goes: copied from a buffer of its own, the
/// bytes just stored one by one would stall the copy's wider loads.
char* put_line_number(char* to, int number, NumberForm form) {
  if (form == NumberForm::Bare && number == 0) return to;  // "000" is all zeros
  unsigned magnitude = static_cast<unsigned>(number);
  if (number < 0) magnitude = 0u - magnitude;
  size_t size = number < 0 ? 2 : 1;
  for (unsigned rest = magnitude; rest >= 10; rest /= 10) ++size;
  char* const end = to + (form == NumberForm::Shown ? std::max<size_t>(size, 3) : size);
  char* at = end;
  do {
    *--at = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (number < 0) *--at = '-';
  while (at > to) *--at = '0';
  return end;
}

/// The numbered prefix of one line, built on the stack.
class LinePrefix {
 public:
  LinePrefix(const ReOutputLine& line, bool anchored) {
    // The start of a continued line, shown before it, has the prefix.
    if (line.continued) return;
    char* to = text_;
    if (!line.numbered) {
      to = put(put(to, kPlainOpen), kPlainClose);
    } else if (anchored) {
      to = put_line_number(put(to, kAnchoredOpen), line.number, NumberForm::Bare);
      to = put_line_number(put(to, kAnchoredMiddle), line.number, NumberForm::Shown);
      to = put(to, kAnchoredClose);
    } else {
      to = put_line_number(put(to, kPlainOpen), line.number, NumberForm::Shown);
      to = put(to, kPlainClose);
    }
    size_ = static_cast<size_t>(to - text_);
  }
  std::string_view Text() const { return {text_, size_}; }

 private:
  char text_[kMaxPrefixBytes];
  size_t size_ = 0;
};

}  // namespace

std::string ReOutputLine::NumberText() const {
  if (!numbered) return std::string();
  char text[kMaxNumberBytes];
  return std::string(text, put_line_number(text, number, NumberForm::Shown));
}

YRDTDReOutput::YRDTDReOutput(std::ostream* codeOut, std::ostream* errorListOut, int lineNumber)
    : codeOut(codeOut), errorListOut(errorListOut), lineNumber(lineNumber) {}

void YRDTDReOutput::BeginLineIfDue() {
  if (!atLineStart) return;
  if (lineOpen) EndLine();
  if (firstLineContinues) {
    firstLineContinues = false;
    lineContinued_ = true;
  } else {
    ++lineNumber;
    lineNumbered_ = true;
  }
  atLineStart = false;
  lineOpen = true;
}

void YRDTDReOutput::CountSpan() {
  if (++pieceSpans_ <= kMaxSpansPerLinePiece) return;
  cuts_.push_back({lines.size(), html_.PartInProgress().size()});
  pieceSpans_ = 1;
}

YRSpanOpenTag::YRSpanOpenTag(std::string_view cls) : text_(kSpanOpenBytes + cls.size(), '\0') {
  text_.resize(static_cast<size_t>(open_span(text_.data(), cls, {}) - text_.data()));
}

template <typename AppendLineSpan>
void YRDTDReOutput::WritePieces(std::string_view text, bool titled,
                                AppendLineSpan appendLineSpan) {
  if (text.empty()) return;
  if (afterCarriageReturn_ && text.front() == '\n') {
    // A CR LF cut between two writes still ends one line.
    html_.Append('\n');
    text.remove_prefix(1);
    if (text.empty()) return;
  }
  afterCarriageReturn_ = false;
  if (!started) {
    started = true;
    atLineStart = true;
  }
  BeginLineIfDue();
  if (titled) lineError = true;
  for (;;) {
    CountSpan();
    const size_t read = appendLineSpan(text);
    if (read == text.size()) return;
    atLineStart = true;
    const std::string_view lineEnd = line_end_at(text, read);
    text.remove_prefix(read + lineEnd.size());
    if (text.empty()) {
      afterCarriageReturn_ = lineEnd == "\r";
      return;
    }
    BeginLineIfDue();
  }
}

void YRDTDReOutput::WriteSpan(const std::string& cls, const std::string& text, int lineMode,
                              std::string_view title, std::string& oneShotClass) {
  const std::string_view escapedTitle = EscapedTitle(title);
  if (lineMode == 0) {
    AppendSpan(cls, text, escapedTitle, {});
    return;
  }
  WritePieces(text, !title.empty(), [&](std::string_view html) {
    const size_t read = std::min(html.find_first_of("\r\n"), html.size());
    const bool oneShot = !oneShotClass.empty();
    AppendSpan(oneShot ? std::string_view(oneShotClass) : std::string_view(cls),
               html.substr(0, read), escapedTitle, line_end_at(html, read));
    if (oneShot) oneShotClass.clear();
    return read;
  });
}

// Escaping leaves line ends alone, so document bytes are cut where their
// escaped form would be.
void YRDTDReOutput::WriteDocumentSpan(std::string_view cls, std::string_view bytes,
                                      std::string_view title) {
  const std::string_view escapedTitle = EscapedTitle(title);
  const size_t openTagBytes = kSpanOpenBytes + cls.size() + escapedTitle.size();
  WritePieces(bytes, !title.empty(), [&](std::string_view rest) {
    return AppendDocumentLineSpan(
        openTagBytes, [&](char* to) { return open_span(to, cls, escapedTitle); }, rest);
  });
}

void YRDTDReOutput::WriteDocumentSpan(const YRSpanOpenTag& openTag, std::string_view bytes) {
  const std::string_view tag = openTag.Text();
  WritePieces(bytes, false, [&](std::string_view rest) {
    return AppendDocumentLineSpan(tag.size(), [tag](char* to) { return put(to, tag); }, rest);
  });
}

void YRDTDReOutput::AppendSpan(std::string_view cls, std::string_view html,
                               std::string_view escapedTitle, std::string_view lineEnd) {
  char* to = html_.Room(kSpanMarkupBytes + cls.size() + escapedTitle.size() + html.size());
  to = put(open_span(to, cls, escapedTitle), html);
  html_.Advance(close_span(to, lineEnd));
}

template <typename PutOpenTag>
size_t YRDTDReOutput::AppendDocumentLineSpan(size_t openTagBytes, PutOpenTag putOpenTag,
                                             std::string_view bytes) {
  const std::string_view slice = bytes.substr(0, kFirstSliceBytes);
  char* to = html_.Room(openTagBytes + slice.size() * kMaxEscapedBytesPerByte + kSpanCloseBytes);
  YREscapedLine line = write_escaped_line(putOpenTag(to), slice, HtmlEscapes::Text);
  if (line.read == kFirstSliceBytes && bytes.size() > kFirstSliceBytes) {
    line = EscapeLongLine(line, bytes);
  }
  html_.Advance(close_span(line.end, line_end_at(bytes, line.read)));
  return line.read;
}

YREscapedLine YRDTDReOutput::EscapeLongLine(YREscapedLine line, std::string_view bytes) {
  while (line.read < bytes.size()) {
    html_.Advance(line.end);
    const std::string_view slice = bytes.substr(line.read, kEscapedSliceBytes);
    const YREscapedLine more = write_escaped_line(
        html_.Room(slice.size() * kMaxEscapedBytesPerByte + kSpanCloseBytes), slice,
        HtmlEscapes::Text);
    line = {more.end, line.read + more.read};
    if (more.read < slice.size()) break;
  }
  return line;
}

std::string_view YRDTDReOutput::EscapedTitle(std::string_view title) {
  // Titles come from messages that may quote the document. Most error spans
  // of a document carry the same message, so the last one is kept escaped.
  if (title.empty()) return {};
  if (title != lastTitle_) {
    lastTitle_ = title;
    lastTitleEscaped_.clear();
    append_escaped_html(lastTitleEscaped_, title, HtmlEscapes::Markup);
  }
  return lastTitleEscaped_;
}

void YRDTDReOutput::EndLine() {
  afterCarriageReturn_ = false;
  ReOutputLine line;
  line.html = html_.FinishPart();
  if (lineOpen) {
    line.number = lineNumber;
    line.numbered = lineNumbered_;
    line.error = lineError;
    line.continued = lineContinued_;
  }
  lineError = false;
  pieceSpans_ = 0;
  lineNumbered_ = false;
  lineContinued_ = false;
  lines.push_back(line);
}

bool YRDTDReOutput::Anchored(const ReOutputLine& line, std::string& lookupKey) const {
  if (!line.numbered) return false;
  if (line.error) return true;
  if (referencedLines.empty()) return false;
  char number[kMaxNumberBytes];
  lookupKey.assign(number, put_line_number(number, line.number, NumberForm::Bare));
  return referencedLines.count(lookupKey) > 0;
}

template <typename Write>
void YRDTDReOutput::WriteEachLine(size_t first, size_t end, Write write) const {
  std::string lookupKey;
  for (size_t at = first; at < end; ++at) {
    const ReOutputLine& line = lines[at];
    write(LinePrefix(line, Anchored(line, lookupKey)).Text());
    write(line.html);
  }
}

void YRDTDReOutput::WriteLines() {
  WriteEachLine(0, lines.size(), [this](std::string_view piece) {
    codeOut->write(piece.data(), static_cast<std::streamsize>(piece.size()));
  });
}

void YRDTDReOutput::WriteLineBlocks(std::string& out) {
  // Room is asked for once: a buffer that doubled its way up would touch
  // twice the memory. Prefixes are counted at their longest, so that each is
  // built only when written; the bound leaves a few bytes per line unused. A
  // long line adds a block for each of its pieces and may cut a block of
  // short lines in two.
  constexpr size_t kMaxBlockMarkupBytes =
      kBlockOpen.size() + kMaxNumberBytes + kBlockOpenEnd.size() + kBlockClose.size();
  size_t blocks = lines.size() / kLinesPerBlock + 1 + cuts_.size();
  for (size_t cut = 0; cut < cuts_.size(); ++cut) {
    if (cut == 0 || cuts_[cut].line != cuts_[cut - 1].line) blocks += 2;
  }
  size_t size = out.size() + blocks * kMaxBlockMarkupBytes;
  for (const ReOutputLine& line : lines) size += kMaxPrefixBytes + line.html.size();
  out.reserve(size);
  const auto append = [&out](std::string_view piece) { out.append(piece); };
  size_t cut = 0;  // the first cut of a line not yet written
  for (size_t first = 0; first < lines.size();) {
    const size_t longLine = cut < cuts_.size() ? cuts_[cut].line : lines.size();
    if (longLine == first) {
      cut = AppendLinePieces(first++, cut, out);
      continue;
    }
    const size_t end = std::min({lines.size(), first + kLinesPerBlock, longLine});
    append_block(out, end - first, [&] { WriteEachLine(first, end, append); });
    first = end;
  }
}

size_t YRDTDReOutput::AppendLinePieces(size_t at, size_t cut, std::string& out) const {
  const ReOutputLine& line = lines[at];
  std::string lookupKey;
  for (size_t from = 0;; from = cuts_[cut++].at) {
    const bool last = cut == cuts_.size() || cuts_[cut].line != at;
    const size_t end = last ? line.html.size() : cuts_[cut].at;
    append_block(out, 1, [&] {
      // The first piece is the line's start, with its number; the others go
      // on without one, as a line does after a failure marker.
      if (from == 0) out.append(LinePrefix(line, Anchored(line, lookupKey)).Text());
      out.append(line.html.substr(from, end - from));
    });
    if (last) return cut;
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
