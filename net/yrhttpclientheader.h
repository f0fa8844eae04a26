#pragma once
// Reading the header of an answer (or of a multipart part) as HTTP/1.1 frames
// it: where it ends, its lines and fields, and the values the HTTP client acts
// on. A line that a peer may read otherwise than we do is refused, never
// skipped, so no field hides from the client. Fields are matched by whole
// name, so a "Content-Location" is never taken for a "Location".

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace yrclient {
/// A header (of an answer or of a multipart part) that has not ended within
/// this many bytes is refused, so a peer cannot make the buffer grow.
constexpr uint32_t kMaxHeaderBytes = 8192;
/// Why a header with a CR that ends no line is refused.
inline constexpr char kStrayCarriageReturn[] = "a CR that ends no line in the header";
}  // namespace yrclient

/// Where a header ends: the bytes before its empty line, and the line ends
/// that close it (4 for CR LF CR LF, fewer where a LF stands alone).
struct YRHeaderEnd {
  size_t headerBytes = 0;
  size_t endBytes = 0;
};

/// The search for the end of a header (its empty line; lines end with LF,
/// or CR LF) that comes a piece at a time and may hold at most
/// yrclient::kMaxHeaderBytes. Each look goes on where the last one stopped,
/// so a header that trickles in is searched once, and one whose end would lie
/// past the limit is refused as soon as its bytes show it. A CR that ends no
/// line ends the search where it stands, so what follows the header never
/// changes the verdict, which is the same however the bytes were split.
class YRHeaderSearch {
 public:
  enum class Outcome { Wait, Found, TooLarge, StrayCarriageReturn };
  /// `header` holds the bytes from the header's start on; `lead` bytes
  /// before it count against the limit too. After Found the next look is
  /// for the next header.
  Outcome Look(std::string_view header, size_t lead = 0);
  /// Where the header last found ends.
  const YRHeaderEnd& End() const { return _end; }

 private:
  size_t _lead = 0;
  // Bytes searched without finding the end, less those an end may begin in.
  size_t _searched = 0;
  YRHeaderEnd _end;
};

/// A header split into its lines.
struct YRClientHeader {
  /// The status line, or a part's boundary line.
  std::string firstLine;
  /// Lower-case name and value without the blanks around it, in order; a
  /// folded line is part of the value above it, joined by a blank.
  std::vector<std::pair<std::string, std::string>> fields;
};

/// Splits the header (without its closing empty line). Gives why it cannot
/// be read, or "" when it was: a CR that ends no line, a zero byte or other
/// control character but a tab, a folded line with no field above it, or a
/// line that is not a token, a colon and a value.
std::string client_split_header(std::string_view header, YRClientHeader& split);

/// Outcome of reading a field that stands once.
enum class YRFieldValue { Missing, Read, Differing };

/// Reads the field called `lowerName` into `value`; repeated with the same
/// value it counts as one. Differing values are refused: peers that take the
/// first and peers that take the last would act on different ones.
YRFieldValue client_single_field(const YRClientHeader& header, const std::string& lowerName,
                                 std::string& value);

/// Every field called `lowerName` as one list, as HTTP reads repeated fields;
/// none without such a field.
std::optional<std::string> client_header_list(const YRClientHeader& header,
                                              const std::string& lowerName);

/// Outcome of reading the length that a header announces.
enum class YRContentLength { Missing, Read, NotANumber, Differing, TooLarge };

/// Reads every Content-Length field: one decimal number with blanks around
/// it, or that number repeated in a list or in several fields. Any other
/// value frames the body otherwise for some peer, so none of it is read.
YRContentLength client_content_length(const YRClientHeader& header, uint32_t& length);

/// Why a length that was not Read leaves the body unread.
std::string client_length_refusal(YRContentLength announced);

struct YRStatusLine {
  uint32_t status = 0;
  /// The reason phrase without the blanks around it; "" without one.
  std::string reason;
  /// HTTP/1.0, which frames no body by a transfer coding.
  bool http10 = false;
};

/// "HTTP/1.x", a three-digit status code and an optional reason; none for
/// any other line.
std::optional<YRStatusLine> client_status_line(const std::string& line);

/// Outcome of reading a chunk-size line.
enum class YRChunkSize { Read, NoDigit, NotASize, TooLarge };

/// Reads a chunk-size line: hexadecimal digits, then optionally blanks and
/// ";" with extensions, which are passed over. NotASize for anything else
/// after the digits; TooLarge when the size would not fit 32 bits.
YRChunkSize client_chunk_size(std::string_view line, uint32_t& size);

/// The type and subtype of a media type, lower case, without its parameters.
std::string client_media_type(std::string_view mediaType);

/// The value of the parameter `lowerName` of a media type such as
/// "multipart/x-mixed-replace; boundary=Frame": a token, or a quoted string
/// without its quotes. None without it, or when the parameters cannot be read.
std::optional<std::string> client_media_parameter(std::string_view mediaType,
                                                  std::string_view lowerName);

/// True when `text` holds a control character, a blank or DEL: such a text
/// would change the request line or add lines to the request.
bool client_has_control_or_blank(const std::string& text);
