#pragma once
// Text helpers shared by the whole system. Texts are byte strings; no
// function interprets an encoding. Positions and counts are 32-bit byte
// counts, and kNoPosition stands for "no position".

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

using YRStringList = std::vector<std::string>;
using YRStringMap = std::map<std::string, std::string>;

constexpr uint32_t kNoPosition = 0xFFFFFFFFu;

/// An empty text to hand out by reference.
extern const std::string empty_text;
/// The base64 alphabet in value order, followed by the pad character "=".
extern const std::string base64_chars;

/// Pieces between delimiters, in order; an empty piece after a trailing
/// delimiter is dropped. An empty delimiter gives the whole text as one piece.
YRStringList split_string(std::string text, std::string delimiter);
/// Reads "k=v&k=v" style lists; pieces that do not split into exactly two are ignored.
YRStringMap parse_key_values(std::string text, std::string pairSeparator, std::string keyValueSeparator);

int32_t string_list_size(const YRStringList& list);
int32_t string_list_count(const YRStringList& list);
/// No bounds check: the caller keeps `index` below the size.
const std::string& string_list_at(const YRStringList& list, uint32_t index);
/// The element, or "" when `index` is out of range.
std::string string_list_get(const YRStringList& list, uint32_t index);

template <typename T>
T pass_through(T value) {
  return value;
}
template <typename T>
T& pass_through_ref(T& value) {
  return value;
}

/// `set` holds the bytes to strip.
std::string trim_left(std::string text, std::string set);
std::string trim_right(std::string text, std::string set);
std::string trim(std::string text, std::string set);
/// trim without a copy: the view of `text` between its first and last byte outside `set`.
std::string_view trim_view(std::string_view text, std::string_view set);

/// Space to "%20".
std::string encode_spaces(std::string text);
/// encode_spaces appended to `out`: no text of its own is made.
void append_encoded_spaces(std::string& out, std::string_view text);
/// Space to backslash + space, for shell command lines.
std::string escape_spaces(std::string text);
/// Escapes for a quoted script literal: \b \t \n \f \r \" \' and backslash.
std::string escape_js(std::string text);
/// Which bytes escape_html replaces, mostly by references; each set holds
/// the one before it. A zero byte becomes U+FFFD (in UTF-8), as a page shows
/// it: in element content a browser would drop it. AttributeValue alone
/// keeps it, for values that the framework stores and reads back whole.
enum class HtmlEscapes {
  Angles,          // < >
  Text,            // & < >: element content
  AttributeValue,  // & < > ": double-quoted attribute values, zero byte kept
  Markup,          // & < > " ': anywhere in a page, either quote
};
/// One pass: each byte of `set` becomes its reference ("&#39;" for ').
std::string escape_html(const std::string& text, HtmlEscapes set);
/// escape_html appended to `out`: no text of its own is made.
void append_escaped_html(std::string& out, std::string_view text, HtmlEscapes set);
/// The most bytes that escape_html makes of one byte ("&quot;").
constexpr size_t kMaxEscapedBytesPerByte = 6;
/// Longer texts are escaped in slices of this many bytes, so that the room
/// asked for (kMaxEscapedBytesPerByte per byte) stays near what is written.
constexpr size_t kEscapedSliceBytes = 4 << 10;
/// escape_html written to `out`, which has room for kMaxEscapedBytesPerByte
/// bytes per byte of `text`; returns the end of what was written.
char* write_escaped_html(char* out, std::string_view text, HtmlEscapes set);
/// What write_escaped_line wrote and read.
struct YREscapedLine {
  char* end;    // the end of what was written
  size_t read;  // bytes of the text read; fewer than its size when a line end stopped it
};
/// write_escaped_html up to the first CR or LF of `text` (a line end, as
/// HTML and CSS read both), which is neither read nor written: one pass
/// finds the line's end and escapes it.
YREscapedLine write_escaped_line(char* out, std::string_view text, HtmlEscapes set);
/// "<" and ">" to "&lt;" and "&gt;", a zero byte to U+FFFD; nothing else.
std::string escape_angles(std::string text);
/// Document bytes as span text: no byte of a checked document opens markup.
std::string escape_document_text(const std::string& bytes);
/// A piece of a document inside a message or attribute: & < > " and ' escaped.
std::string escape_markup(const std::string& piece);
/// 0 to 9, in any locale.
bool is_digit(char c);
/// The value of a hexadecimal digit (either case), or -1 for any other byte.
int32_t hex_value(char c);
/// A to Z become a to z; every other byte stays.
std::string to_lower(std::string text);

/// 1 plus the line feeds among the first `limit` bytes (kNoPosition: all).
uint32_t count_lines(std::string text, uint32_t limit);
/// The framework release number printed in the start banner.
std::string release_number();
/// The framework version printed beside the release number.
std::string framework_version();

bool is_true(std::string text);
/// The environment variable TANGO_HOST, or "".
std::string tango_host();
/// Removes each "&" together with what follows it up to, not including, the next ";".
std::string remove_entities(std::string text);
/// Longer texts become "..." plus their last `limit` - 3 bytes. Throws
/// std::out_of_range for a limit below 3 and a longer text.
std::string truncate_front(std::string text, uint32_t limit);
/// Non-overlapping occurrences, left to right; 0 for an empty pattern.
uint32_t count_occurrences(std::string text, std::string pattern);
/// Writes "[key] = value" lines to standard output.
void dump_map(const YRStringMap& map);
