#pragma once
// Text encodings as browsers name them, and the conversion of text in one of
// them to UTF-8. UTF-8, UTF-16 and windows-1252 are converted here; the other
// encodings that browsers know go through the C library's converter.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class YRTextEncodingKind { Utf8, Utf16LE, Utf16BE, Windows1252, Other };

struct YRTextEncoding {
  YRTextEncodingKind kind = YRTextEncodingKind::Utf8;
  /// The C library converter's name of an encoding of kind Other; "" else.
  const char* converterName = "";
};

/// The encoding that a label names, as browsers read labels ("latin1" and
/// "ascii" name windows-1252, "utf-16" UTF-16LE); case and surrounding white
/// space do not count. None for a label that browsers do not know.
std::optional<YRTextEncoding> encoding_for_label(std::string_view label);

/// The encoding's name as browsers give it, which a Content-Type's charset
/// accepts ("utf-8", "windows-1252", "utf-16le", "shift_jis"...).
const char* encoding_name(YRTextEncoding encoding);

/// Appends the code point (at most U+10FFFF) in UTF-8.
void append_utf8(std::string& out, uint32_t codePoint);

/// True when the bytes are UTF-8 throughout (no overlong forms, no surrogates).
bool is_valid_utf8(std::string_view bytes);

/// The text in UTF-8; every sequence that is invalid in its encoding becomes
/// U+FFFD. A byte-order mark is not taken off here.
std::string text_in_utf8(std::string_view bytes, YRTextEncoding encoding);
