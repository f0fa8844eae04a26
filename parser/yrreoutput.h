#pragma once
// The writer of the coloured re-output: the checked document as spans cut
// into numbered lines, the list of its warnings, and the problems that the
// CSS checks found, keyed by the line they are on.

#include <cstddef>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/yrstring.h"
#include "parser/yrblocktext.h"
#include "parser/yrreoutputproblems.h"

/// One finished line.
struct ReOutputLine {
  // The line's spans, in the writer's text (finishing a line copies nothing),
  // followed by the document's line end (LF, CR LF or CR) when the line ended
  // at one. Valid as long as the writer.
  std::string_view html;
  int number = 0;          // meaningful when `numbered`
  bool numbered = false;   // false for a record finished before a line began
  bool continued = false;  // goes on with a line shown before the writer's text: no prefix
  bool error = false;      // the line holds an error span

  /// "001", "042", "1000"; empty when not numbered.
  std::string NumberText() const;
};

/// A line of more spans than this is cut between spans into pieces, each laid
/// out by a browser on its own: a block's spans are laid out all at once, and
/// the one line of a minified document holds hundreds of thousands. Pieces of
/// about 600 spans were shown as fast as the same text one rule to a line.
inline constexpr size_t kMaxSpansPerLinePiece = 600;

/// The open tag of a span of one class without a title, made once for the
/// class: most spans of a document are of a few classes.
class YRSpanOpenTag {
 public:
  explicit YRSpanOpenTag(std::string_view cls);
  std::string_view Text() const { return text_; }

 private:
  std::string text_;
};

class YRDTDReOutput {
 public:
  /// `lineNumber`: how many lines were shown before this writer's text.
  /// Neither stream is owned.
  YRDTDReOutput(std::ostream* codeOut, std::ostream* errorListOut, int lineNumber);

  /// Writes `text` (HTML already: document bytes go through
  /// escape_document_text first) as a span of class `cls`. With a `lineMode`
  /// other than 0 the text is cut at its line ends (LF, CR LF, CR), one span
  /// per line, each line end written after its span. A
  /// `title` makes it an error span; `oneShotClass`, when not empty, replaces
  /// `cls` for the first piece and is then emptied.
  void WriteSpan(const std::string& cls, const std::string& text, int lineMode,
                 std::string_view title, std::string& oneShotClass);
  /// Document bytes as WriteSpan with line mode 1 writes their escaped form,
  /// escaped as they are appended.
  void WriteDocumentSpan(std::string_view cls, std::string_view bytes, std::string_view title);
  /// The same without a title, for a class whose open tag is made already.
  void WriteDocumentSpan(const YRSpanOpenTag& openTag, std::string_view bytes);
  /// Finishes the line in progress into a record.
  void EndLine();
  /// Writes every finished record, with its numbered prefix, to codeOut.
  void WriteLines();
  /// The same lines appended to `out`, which grows once to their size, in
  /// blocks of whole lines that a browser lays out only when they come into
  /// view: one block of a large document's hundreds of thousands of spans
  /// would be laid out again and again while it loads. A line of more than
  /// kMaxSpansPerLinePiece spans is cut into blocks of its own, the first with
  /// the line's number and the rest going on without one.
  void WriteLineBlocks(std::string& out);
  /// Writes the warning as a list item and notes the lines it links to.
  void WriteErrorItem(const std::string& text);

  std::vector<ReOutputLine> lines;
  std::ostream* codeOut;
  std::ostream* errorListOut;
  bool lineOpen = false;            // a line number was ever written
  bool lineError = false;           // the line in progress holds an error span
  int lineNumber;                   // number of the last line begun
  bool started = false;             // the first line has begun
  bool firstLineContinues = false;  // the first line goes on with line `lineNumber`, shown before
  bool atLineStart = false;         // the next piece begins a new line
  bool valueOk = false;             // the last CSS value set passed its check
  YRReOutputProblems problems;      // "around line N" to message
  std::set<std::string> referencedLines;        // line numbers the warnings link to

 private:
  void BeginLineIfDue();
  /// Counts a span about to be written on the line in progress, and cuts the
  /// line before it when the piece in progress is full.
  void CountSpan();
  /// Cuts `text` into pieces, each written by `appendLineSpan(rest)` up to
  /// the line end at the position it returns. A `titled` text's first piece
  /// makes its line an error line.
  template <typename AppendLineSpan>
  void WritePieces(std::string_view text, bool titled, AppendLineSpan appendLineSpan);
  /// A span of `html` (markup already), and the line end after it.
  void AppendSpan(std::string_view cls, std::string_view html, std::string_view escapedTitle,
                  std::string_view lineEnd);
  /// A span of `bytes` up to their first line end, escaped as they are
  /// copied, and the line end after it; returns the bytes read, without the
  /// line end. `putOpenTag(to)` writes the open tag, of at most
  /// `openTagBytes`, and returns its end.
  template <typename PutOpenTag>
  size_t AppendDocumentLineSpan(size_t openTagBytes, PutOpenTag putOpenTag,
                                std::string_view bytes);
  /// AppendDocumentLineSpan's line past its first slice, `line` being what
  /// that slice wrote and read, in slices each with room of its own.
  YREscapedLine EscapeLongLine(YREscapedLine line, std::string_view bytes);
  /// The title as an attribute value; empty for no title.
  std::string_view EscapedTitle(std::string_view title);
  /// Calls `write` with the prefix and then the spans of each line from
  /// `first` up to `end`, in order.
  template <typename Write>
  void WriteEachLine(size_t first, size_t end, Write write) const;
  /// Whether the line's prefix is an anchor: an error line, or one a warning links to.
  bool Anchored(const ReOutputLine& line, std::string& lookupKey) const;
  /// The pieces of line `at`, whose first cut is cuts_[cut], a block each;
  /// returns the index of the first cut of a later line.
  size_t AppendLinePieces(size_t at, size_t cut, std::string& out) const;

  /// A place where a long line is cut, between two of its spans.
  struct LineCut {
    size_t line;  // index in `lines`
    size_t at;    // offset in that line's html
  };

  YRBlockText html_;            // every line's spans; the last part is the line in progress
  bool lineNumbered_ = false;   // the line in progress has a number
  bool lineContinued_ = false;  // the line in progress goes on with one shown before
  std::string lastTitle_;       // the last title written, and its escaped form
  std::string lastTitleEscaped_;
  bool afterCarriageReturn_ = false;  // the last write ended at a CR that may begin a CR LF
  size_t pieceSpans_ = 0;             // spans of the line in progress since its last cut
  std::vector<LineCut> cuts_;         // in the order of the lines
};
