/*
 * Converts text in any encoding that browsers name by a label into UTF-8. A label is matched
 * against the table of known labels, giving a kind and, for the Other kind, a C library converter
 * name. text_in_utf8 then dispatches on the kind: UTF-8, UTF-16 and windows-1252 have decoders of
 * their own, and every other encoding goes through iconv. Each decoder writes U+FFFD for bytes it
 * cannot read instead of failing, and builds its output through append_utf8 or by copying checked
 * sequences.
 */
#include "foundation/yrtextencoding.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

#include "foundation/yrstring.h"

namespace {

using Kind = YRTextEncodingKind;

struct EncodingLabels {
  /// The label that names the encoding in a Content-Type's charset, as browsers name it.
  const char* name;
  /// Every label of the encoding, separated by blanks, in lower case.
  const char* labels;
  Kind kind;
  // Empty for every kind but Other, where it is passed to iconv_open as the source encoding;
  // encoding_name also uses it to tell rows of the Other kind apart.
  const char* converterName;
};

// The labels browsers know, each with the encoding it names. Where browsers
// read an encoding as a wider one (GBK as gb18030, EUC-KR as windows-949,
// Shift_JIS as windows-31j), the converter is the wider one too, and so is
// the name where browsers know the wider one by a name of its own.
constexpr std::array<EncodingLabels, 37> kEncodings = {{
    {"utf-8", "unicode-1-1-utf-8 unicode11utf8 unicode20utf8 utf-8 utf8 x-unicode20utf8",
     Kind::Utf8, ""},
    {"utf-16le", "csunicode iso-10646-ucs-2 ucs-2 unicode unicodefeff utf-16 utf-16le",
     Kind::Utf16LE, ""},
    {"utf-16be", "unicodefffe utf-16be", Kind::Utf16BE, ""},
    {"windows-1252",
     "ansi_x3.4-1968 ascii cp1252 cp819 csisolatin1 ibm819 iso-8859-1 iso-ir-100 iso8859-1 "
     "iso88591 iso_8859-1 iso_8859-1:1987 l1 latin1 us-ascii windows-1252 x-cp1252",
     Kind::Windows1252, ""},
    {"ibm866", "866 cp866 csibm866 ibm866", Kind::Other, "IBM866"},
    {"iso-8859-2",
     "csisolatin2 iso-8859-2 iso-ir-101 iso8859-2 iso88592 iso_8859-2 iso_8859-2:1987 l2 latin2",
     Kind::Other, "ISO-8859-2"},
    {"iso-8859-3",
     "csisolatin3 iso-8859-3 iso-ir-109 iso8859-3 iso88593 iso_8859-3 iso_8859-3:1988 l3 latin3",
     Kind::Other, "ISO-8859-3"},
    {"iso-8859-4",
     "csisolatin4 iso-8859-4 iso-ir-110 iso8859-4 iso88594 iso_8859-4 iso_8859-4:1988 l4 latin4",
     Kind::Other, "ISO-8859-4"},
    {"iso-8859-5",
     "csisolatincyrillic cyrillic iso-8859-5 iso-ir-144 iso8859-5 iso88595 iso_8859-5 "
     "iso_8859-5:1988",
     Kind::Other, "ISO-8859-5"},
    {"iso-8859-6",
     "arabic asmo-708 csiso88596e csiso88596i csisolatinarabic ecma-114 iso-8859-6 iso-8859-6-e "
     "iso-8859-6-i iso-ir-127 iso8859-6 iso88596 iso_8859-6 iso_8859-6:1987",
     Kind::Other, "ISO-8859-6"},
    {"iso-8859-7",
     "csisolatingreek ecma-118 elot_928 greek greek8 iso-8859-7 iso-ir-126 iso8859-7 iso88597 "
     "iso_8859-7 iso_8859-7:1987 sun_eu_greek",
     Kind::Other, "ISO-8859-7"},
    {"iso-8859-8",
     "csiso88598e csisolatinhebrew hebrew iso-8859-8 iso-8859-8-e iso-ir-138 iso8859-8 iso88598 "
     "iso_8859-8 iso_8859-8:1988 visual csiso88598i iso-8859-8-i logical",
     Kind::Other, "ISO-8859-8"},
    {"iso-8859-10", "csisolatin6 iso-8859-10 iso-ir-157 iso8859-10 iso885910 l6 latin6",
     Kind::Other, "ISO-8859-10"},
    {"iso-8859-13", "iso-8859-13 iso8859-13 iso885913", Kind::Other, "ISO-8859-13"},
    {"iso-8859-14", "iso-8859-14 iso8859-14 iso885914", Kind::Other, "ISO-8859-14"},
    {"iso-8859-15", "csisolatin9 iso-8859-15 iso8859-15 iso885915 iso_8859-15 l9", Kind::Other,
     "ISO-8859-15"},
    {"iso-8859-16", "iso-8859-16", Kind::Other, "ISO-8859-16"},
    {"koi8-r", "cskoi8r koi koi8 koi8-r koi8_r", Kind::Other, "KOI8-R"},
    {"koi8-u", "koi8-ru koi8-u", Kind::Other, "KOI8-U"},
    {"macintosh", "csmacintosh mac macintosh x-mac-roman", Kind::Other, "MACINTOSH"},
    {"windows-874", "dos-874 iso-8859-11 iso8859-11 iso885911 tis-620 windows-874", Kind::Other,
     "CP874"},
    {"windows-1250", "cp1250 windows-1250 x-cp1250", Kind::Other, "CP1250"},
    {"windows-1251", "cp1251 windows-1251 x-cp1251", Kind::Other, "CP1251"},
    {"windows-1253", "cp1253 windows-1253 x-cp1253", Kind::Other, "CP1253"},
    {"windows-1254",
     "cp1254 csisolatin5 iso-8859-9 iso-ir-148 iso8859-9 iso88599 iso_8859-9 iso_8859-9:1989 l5 "
     "latin5 windows-1254 x-cp1254",
     Kind::Other, "CP1254"},
    {"windows-1255", "cp1255 windows-1255 x-cp1255", Kind::Other, "CP1255"},
    {"windows-1256", "cp1256 windows-1256 x-cp1256", Kind::Other, "CP1256"},
    {"windows-1257", "cp1257 windows-1257 x-cp1257", Kind::Other, "CP1257"},
    {"windows-1258", "cp1258 windows-1258 x-cp1258", Kind::Other, "CP1258"},
    {"x-mac-cyrillic", "x-mac-cyrillic x-mac-ukrainian", Kind::Other, "MAC-CYRILLIC"},
    {"gb18030", "chinese csgb2312 csiso58gb231280 gb2312 gb_2312 gb_2312-80 gbk iso-ir-58 x-gbk",
     Kind::Other, "GB18030"},
    {"gb18030", "gb18030", Kind::Other, "GB18030"},
    {"big5", "big5 big5-hkscs cn-big5 csbig5 x-x-big5", Kind::Other, "BIG5-HKSCS"},
    {"euc-jp", "cseucpkdfmtjapanese euc-jp x-euc-jp", Kind::Other, "EUC-JP"},
    {"iso-2022-jp", "csiso2022jp iso-2022-jp", Kind::Other, "ISO-2022-JP"},
    {"shift_jis", "csshiftjis ms932 ms_kanji shift-jis shift_jis sjis windows-31j x-sjis",
     Kind::Other, "CP932"},
    {"euc-kr",
     "cseuckr csksc56011987 euc-kr iso-ir-149 korean ks_c_5601-1987 ks_c_5601-1989 ksc5601 "
     "ksc_5601 windows-949",
     Kind::Other, "CP949"},
}};

// Code points of windows-1252's bytes 0x80 to 0x9F; the bytes above are
// their own code points.
constexpr std::array<uint16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr uint32_t kReplacement = 0xFFFD;

/// The length of the valid UTF-8 sequence at `at`, or 0 when there is none;
/// `taken` then counts the bytes that make one U+FFFD (the offending byte
/// that follows a valid start begins the next sequence).
size_t utf8_sequence(std::string_view bytes, size_t at, size_t& taken) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  // Starting at 1 means a bad lead byte is replaced on its own and the scan resumes at the next
  // byte.
  taken = 1;
  if (lead < 0x80) return 1;
  size_t needed = 0;
  unsigned char lower = 0x80;
  unsigned char upper = 0xBF;
  // 0xC0 and 0xC1 fall outside every range because their two-byte forms would be overlong, as do
  // continuation bytes 0x80 to 0xBF and bytes 0xF5 and above.
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2;
    if (lead == 0xE0) lower = 0xA0;  // overlong
    if (lead == 0xED) upper = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3;
    if (lead == 0xF0) lower = 0x90;  // overlong
    if (lead == 0xF4) upper = 0x8F;  // beyond U+10FFFF
  } else {
    return 0;
  }
  // Example: E2 82 41 passes 82, sets taken to 2, then fails on 41, so E2 82 become one U+FFFD and
  // 41 is read next. E0 80 fails at once and taken stays 1. The narrowed bounds apply to the first
  // continuation byte only.
  for (size_t next = 1; next <= needed; ++next) {
    // A sequence cut off by the end of the text fails, with taken counting the valid bytes seen so
    // far.
    if (at + next >= bytes.size()) return 0;
    const auto byte = static_cast<unsigned char>(bytes[at + next]);
    if (byte < lower || byte > upper) return 0;
    lower = 0x80;
    upper = 0xBF;
    taken = next + 1;
  }
  return needed + 1;
}

// Valid sequences are copied as they are; each failed start costs `taken` bytes and yields one
// U+FFFD, so the loop advances by at least one byte each round.
std::string utf8_repaired(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    size_t taken = 0;
    const size_t length = utf8_sequence(bytes, at, taken);
    if (length > 0) {
      out.append(bytes.substr(at, length));
      at += length;
    } else {
      append_utf8(out, kReplacement);
      at += taken;
    }
  }
  return out;
}

std::string utf16_in_utf8(std::string_view bytes, bool littleEndian) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  uint32_t leadSurrogate = 0;
  for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    const uint32_t unit = littleEndian ? (second << 8 | first) : (first << 8 | second);
    const bool isTrail = unit >= 0xDC00 && unit <= 0xDFFF;
    // A pending lead surrogate is paired with a trail unit; otherwise it becomes one U+FFFD and
    // the current unit is read on its own below.
    if (leadSurrogate != 0) {
      const uint32_t lead = leadSurrogate;
      leadSurrogate = 0;
      if (isTrail) {
        // Example: D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        append_utf8(out, 0x10000 + ((lead - 0xD800) << 10) + (unit - 0xDC00));
        continue;
      }
      append_utf8(out, kReplacement);
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      leadSurrogate = unit;
    } else {
      // A trail unit with no lead before it is replaced; every other non-surrogate unit is its own
      // code point.
      append_utf8(out, isTrail ? kReplacement : unit);
    }
  }
  // An odd byte or a lead surrogate at the end.
  if (leadSurrogate != 0 || bytes.size() % 2 != 0) append_utf8(out, kReplacement);
  return out;
}

std::string windows1252_in_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (const char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    // The test bounds code to 0x80..0x9F, so the index code - 0x80 stays within 0..31.
    append_utf8(out, code >= 0x80 && code < 0xA0 ? kWindows1252High[code - 0x80] : code);
  }
  return out;
}

/// Through the C library's converter, a piece at a time.
std::string converted_in_utf8(std::string_view bytes, const char* converterName) {
  // Opened per call and closed before the normal return, so no converter state carries from one
  // text to the next.
  const iconv_t converter = iconv_open("UTF-8", converterName);
  // Every name in the table is the C library's (a test sees to it); should
  // one be missing all the same, the text is read as UTF-8.
  if (converter == reinterpret_cast<iconv_t>(-1)) return utf8_repaired(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  // Output passes through this fixed buffer and is appended after every call, so a text of any
  // length needs only this much room.
  std::array<char, 16384> piece;
  // iconv takes a non-const input pointer and advances `in` and `inLeft` past what it has
  // converted.
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  while (true) {
    char* written = piece.data();
    size_t room = piece.size();
    // With no input left, the call writes what a converter with shift states still owes.
    const bool flushing = inLeft == 0;
    const size_t result = flushing ? iconv(converter, nullptr, nullptr, &written, &room)
                                   : iconv(converter, &in, &inLeft, &written, &room);
    // Read at once, before the append can change errno.
    const int failure = errno;
    out.append(piece.data(), static_cast<size_t>(written - piece.data()));
    // A call that succeeds has consumed all its input, so the next round flushes; a flush that
    // succeeds ends the loop.
    if (result != static_cast<size_t>(-1)) {
      if (flushing) break;
      continue;
    }
    // E2BIG only means the buffer filled: what was written is already appended, so the call
    // repeats with an empty buffer, for input as well as for the flush.
    if (failure == E2BIG) continue;
    if (flushing) break;
    // EILSEQ marks an invalid byte, which is skipped after one U+FFFD. Any other failure becomes
    // one U+FFFD and ends the input, so the next round flushes. A flush that fails ends the loop
    // with no replacement.
    append_utf8(out, kReplacement);
    if (failure == EILSEQ) {
      ++in;
      --inLeft;
    } else {
      inLeft = 0;  // a sequence cut off at the end
    }
  }
  iconv_close(converter);
  return out;
}

}  // namespace

// Example: 0xE9 lies between 0x80 and 0x7FF; 0xE9 >> 6 is 3 and 0xE9 & 0x3F is 0x29, giving 0xC3
// 0xA9.
void append_utf8(std::string& out, uint32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

std::optional<YRTextEncoding> encoding_for_label(std::string_view label) {
  // Surrounding whitespace is trimmed and the label lowered with to_lower before the comparison,
  // so " Latin1 " matches the latin1 label of the windows-1252 row.
  const std::string wanted = to_lower(std::string(trim_view(label, " \t\n\f\r")));
  if (wanted.empty()) return std::nullopt;
  for (const EncodingLabels& encoding : kEncodings) {
    const std::string_view labels = encoding.labels;
    // Walks each row's blank-separated labels. After the last label, find returns npos, which min
    // turns into the end, and start = end + 1 then ends the loop. Only whole labels match, and the
    // first row listing a label wins.
    for (size_t start = 0; start < labels.size();) {
      const size_t end = std::min(labels.find(' ', start), labels.size());
      if (labels.substr(start, end - start) == wanted) {
        return YRTextEncoding{encoding.kind, encoding.converterName};
      }
      start = end + 1;
    }
  }
  return std::nullopt;
}

const char* encoding_name(YRTextEncoding encoding) {
  for (const EncodingLabels& row : kEncodings) {
    // Rows are told apart by kind plus converter name; the two gb18030 rows share both and also
    // their name, so either match gives the same answer.
    if (row.kind == encoding.kind && std::string_view(row.converterName) == encoding.converterName) {
      return row.name;
    }
  }
  return kEncodings.front().name;  // not reached: every encoding comes from the table
}

// Applies the same sequence rules as the repair: an empty text is valid, and the first failing
// sequence ends the check.
bool is_valid_utf8(std::string_view bytes) {
  for (size_t at = 0; at < bytes.size();) {
    size_t taken = 0;
    const size_t length = utf8_sequence(bytes, at, taken);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string text_in_utf8(std::string_view bytes, YRTextEncoding encoding) {
  switch (encoding.kind) {
    case Kind::Utf8:
      return utf8_repaired(bytes);
    case Kind::Utf16LE:
      return utf16_in_utf8(bytes, true);
    case Kind::Utf16BE:
      return utf16_in_utf8(bytes, false);
    case Kind::Windows1252:
      return windows1252_in_utf8(bytes);
    case Kind::Other:
      return converted_in_utf8(bytes, encoding.converterName);
  }
  // Reached only by a kind value outside the enumerators, which is read as UTF-8.
  return utf8_repaired(bytes);
}
