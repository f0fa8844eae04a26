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
constexpr std::string_view kLineEnd = "\n";
// A span's own markup, besides its class, title and text.
constexpr size_t kSpanCloseBytes = kSpanClose.size() + kLineEnd.size();
constexpr size_t kSpanMarkupBytes = kSpanOpen.size() + kClassEnd.size() + kTitleOpen.size() +
                                    kTitleEnd.size() + kTagEnd.size() + kSpanCloseBytes;
// A span's line feed is found while its bytes are escaped, so its room is
// asked for before its size is known. Most span texts fit a first slice this
// short, and the room asked for stays near what is written.
constexpr size_t kFirstSliceBytes = 256;

constexpr std::string_view kAnchoredOpen = "<a href=\"#\" name=\"aroundline";
constexpr std::string_view kAnchoredMiddle = "\">";
constexpr std::string_view kAnchoredClose = "</a>&nbsp;|&nbsp;";
constexpr std::string_view kPlainOpen = "<span class=\"frimolinenbr\" >";
constexpr std::string_view kPlainClose = "&nbsp;|&nbsp;</span>";

/// `piece` at `to`, which has room for it; returns the end. A piece whose
/// size is known when compiled is copied by a few stores.
inline char* put(char* to, std::string_view piece) {
  if (piece.empty()) return to;  // an empty view may have no data at all
  std::memcpy(to, piece.data(), piece.size());
  return to + piece.size();
}

/// A span's open tag at `to`, which has room for it; returns the end.
char* open_span(char* to, std::string_view cls, std::string_view escapedTitle) {
  to = put(put(put(to, kSpanOpen), cls), kClassEnd);
  if (!escapedTitle.empty()) to = put(put(put(to, kTitleOpen), escapedTitle), kTitleEnd);
  return put(to, kTagEnd);
}

char* close_span(char* to, bool endsLine) {
  to = put(to, kSpanClose);
  return endsLine ? put(to, kLineEnd) : to;
}

/// A line's number at least three digits wide, padded with "0".
class LineNumberText {
 public:
  explicit LineNumberText(int number) {
    // Written from the right end, with "0" in front while it is shorter than three.
    char* const end = text_ + sizeof text_;
    begin_ = end;
    unsigned magnitude = static_cast<unsigned>(number);
    if (number < 0) magnitude = 0u - magnitude;
    do {
      *--begin_ = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (number < 0) *--begin_ = '-';
    while (end - begin_ < 3) *--begin_ = '0';
  }
  std::string_view Padded() const {
    return {begin_, static_cast<size_t>(text_ + sizeof text_ - begin_)};
  }
  /// Without its leading zeros, as anchor names and warning links carry it.
  std::string_view Bare() const {
    const std::string_view padded = Padded();
    return padded.substr(std::min(padded.find_first_not_of('0'), padded.size()));
  }

 private:
  char text_[16];  // more than any int and its sign take
  char* begin_;
};

/// Calls `use` with each piece of the line's numbered prefix, in order.
template <typename Use>
void for_each_prefix_piece(const ReOutputLine& line, bool anchored, Use use) {
  if (!line.numbered) {
    use(kPlainOpen);
    use(kPlainClose);
    return;
  }
  const LineNumberText number(line.number);
  if (anchored) {
    use(kAnchoredOpen);
    use(number.Bare());
    use(kAnchoredMiddle);
    use(number.Padded());
    use(kAnchoredClose);
  } else {
    use(kPlainOpen);
    use(number.Padded());
    use(kPlainClose);
  }
}

size_t prefix_size(const ReOutputLine& line, bool anchored) {
  size_t size = 0;
  for_each_prefix_piece(line, anchored, [&size](std::string_view piece) { size += piece.size(); });
  return size;
}

/// The numbered prefix of one line, built on the stack.
class LinePrefix {
 public:
  LinePrefix(const ReOutputLine& line, bool anchored) {
    for_each_prefix_piece(line, anchored, [this](std::string_view piece) {
      put(text_ + size_, piece);
      size_ += piece.size();
    });
  }
  std::string_view Text() const { return {text_, size_}; }

 private:
  char text_[kAnchoredOpen.size() + kAnchoredMiddle.size() + kAnchoredClose.size() + 32];
  size_t size_ = 0;
};

}  // namespace

std::string ReOutputLine::NumberText() const {
  return numbered ? std::string(LineNumberText(number).Padded()) : std::string();
}

YRDTDReOutput::YRDTDReOutput(std::ostream* codeOut, std::ostream* errorListOut, int lineNumber)
    : codeOut(codeOut), errorListOut(errorListOut), lineNumber(lineNumber) {}

void YRDTDReOutput::BeginLineIfDue() {
  if (!atLineStart) return;
  if (lineOpen) EndLine();
  ++lineNumber;
  lineNumbered_ = true;
  atLineStart = false;
  lineOpen = true;
}

template <typename AppendLineSpan>
void YRDTDReOutput::WritePieces(std::string_view cls, std::string_view text, std::string_view title,
                                std::string* oneShotClass, AppendLineSpan appendLineSpan) {
  if (text.empty()) return;
  if (!started) {
    started = true;
    atLineStart = true;
  }
  const std::string_view escapedTitle = EscapedTitle(title);
  bool firstPiece = true;
  for (;;) {
    BeginLineIfDue();
    if (firstPiece && !title.empty()) lineError = true;
    firstPiece = false;
    const bool oneShot = oneShotClass != nullptr && !oneShotClass->empty();
    const size_t read =
        appendLineSpan(oneShot ? std::string_view(*oneShotClass) : cls, text, escapedTitle);
    if (oneShot) oneShotClass->clear();
    if (read == text.size()) return;
    atLineStart = true;
    text.remove_prefix(read + 1);
    if (text.empty()) return;
  }
}

void YRDTDReOutput::WriteSpan(const std::string& cls, const std::string& text, int lineMode,
                              std::string_view title, std::string& oneShotClass) {
  if (lineMode == 0) {
    AppendSpan(cls, text, EscapedTitle(title), false);
    return;
  }
  WritePieces(cls, text, title, &oneShotClass,
              [this](std::string_view pieceClass, std::string_view html,
                     std::string_view escapedTitle) {
                const size_t read = std::min(html.find('\n'), html.size());
                AppendSpan(pieceClass, html.substr(0, read), escapedTitle, read < html.size());
                return read;
              });
}

void YRDTDReOutput::WriteDocumentSpan(std::string_view cls, std::string_view bytes,
                                      std::string_view title) {
  // Escaping leaves line feeds alone, so the bytes are cut where their escaped form would be.
  WritePieces(cls, bytes, title, nullptr,
              [this](std::string_view pieceClass, std::string_view rest,
                     std::string_view escapedTitle) {
                return AppendDocumentLineSpan(pieceClass, rest, escapedTitle);
              });
}

void YRDTDReOutput::AppendSpan(std::string_view cls, std::string_view html,
                               std::string_view escapedTitle, bool endsLine) {
  char* to = html_.Room(kSpanMarkupBytes + cls.size() + escapedTitle.size() + html.size());
  to = put(open_span(to, cls, escapedTitle), html);
  html_.Advance(close_span(to, endsLine));
}

size_t YRDTDReOutput::AppendDocumentLineSpan(std::string_view cls, std::string_view bytes,
                                             std::string_view escapedTitle) {
  const std::string_view slice = bytes.substr(0, kFirstSliceBytes);
  char* to = html_.Room(kSpanMarkupBytes + cls.size() + escapedTitle.size() +
                        slice.size() * kMaxEscapedBytesPerByte);
  YREscapedLine line =
      write_escaped_line(open_span(to, cls, escapedTitle), slice, HtmlEscapes::Text);
  if (line.read == kFirstSliceBytes && bytes.size() > kFirstSliceBytes) {
    line = EscapeLongLine(line, bytes);
  }
  html_.Advance(close_span(line.end, line.read < bytes.size()));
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
  ReOutputLine line;
  line.html = html_.FinishPart();
  if (lineOpen) {
    line.number = lineNumber;
    line.numbered = lineNumbered_;
    line.error = lineError;
  }
  lineError = false;
  lineNumbered_ = false;
  lines.push_back(line);
}

bool YRDTDReOutput::Anchored(const ReOutputLine& line, std::string& lookupKey) const {
  if (!line.numbered) return false;
  if (line.error) return true;
  if (referencedLines.empty()) return false;
  lookupKey.assign(LineNumberText(line.number).Bare());
  return referencedLines.count(lookupKey) > 0;
}

void YRDTDReOutput::WriteLines() {
  std::string lookupKey;
  for (const ReOutputLine& line : lines) {
    const LinePrefix prefix(line, Anchored(line, lookupKey));
    codeOut->write(prefix.Text().data(), static_cast<std::streamsize>(prefix.Text().size()));
    codeOut->write(line.html.data(), static_cast<std::streamsize>(line.html.size()));
  }
}

void YRDTDReOutput::WriteLines(std::string& out) {
  // Sized first: a buffer that doubled its way up would touch twice the
  // memory. Whether a line is anchored is looked up once, while sizing;
  // its prefix is only built when written.
  std::vector<bool> anchored;
  anchored.reserve(lines.size());
  std::string lookupKey;
  size_t size = out.size();
  for (const ReOutputLine& line : lines) {
    anchored.push_back(Anchored(line, lookupKey));
    size += prefix_size(line, anchored.back()) + line.html.size();
  }
  out.reserve(size);
  for (size_t n = 0; n < lines.size(); ++n) {
    out.append(LinePrefix(lines[n], anchored[n]).Text()).append(lines[n].html);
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
