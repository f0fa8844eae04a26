// Documents in the encodings they declare, read into UTF-8 as browsers read
// them: which declaration wins, which labels count, and what becomes of
// bytes that are not valid in their encoding.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "foundation/support/utf16_bytes.h"
#include "foundation/yrdocumentencoding.h"
#include "foundation/yrtextencoding.h"

namespace {

// Expected wherever a broken sequence is replaced; each replacement adds these three bytes.
const std::string kReplacement = "\xEF\xBF\xBD";

// Each case runs bytes and a Content-Type value through document_in_utf8. A byte-order mark beats
// the transport charset, which beats a meta tag or @charset; with none of them, valid UTF-8 stays
// UTF-8 and anything else is read as windows-1252.
TEST(TextEncoding, DocumentsAreReadInTheEncodingThatWinsAsInBrowsers) {
  // 1100 spaces after "<html>" put the meta tag past the first 1024 bytes, where it must be
  // ignored.
  const std::string padding(1100, ' ');
  struct Case {
    const char* what;
    std::string bytes;
    std::string contentType;
    std::string utf8;
  } cases[] = {
      {"utf-8 as it is", "<p>Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC</p>", "",
       "<p>Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC</p>"},
      {"not utf-8, no declaration: windows-1252", "caf\xE9 \x80 \x93x\x94 \x81", "",
       "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D \xC2\x81"},
      {"utf-8 byte-order mark taken off", "\xEF\xBB\xBF<p>\xC3\xBC", "", "<p>\xC3\xBC"},
      {"utf-16le with its mark", "\xFF\xFE" + utf16_bytes(u"<p>Gr\u00FC\u00DFe\n\u20AC", true), "",
       "<p>Gr\xC3\xBC\xC3\x9F" "e\n\xE2\x82\xAC"},
      {"utf-16be with its mark", "\xFE\xFF" + utf16_bytes(u"<p>\u00FC", false), "", "<p>\xC3\xBC"},
      {"a mark beats the transport", "\xFF\xFE" + utf16_bytes(u"a", true), "text/html; charset=latin1",
       "a"},
      {"surrogate pair", "\xFF\xFE" + utf16_bytes(u"x\U0001F600y", true), "", "x\xF0\x9F\x98\x80y"},
      {"lone surrogates", "\xFF\xFE" + utf16_bytes(u"a", true) + std::string("\x00\xD8" "b\x00" "\x00\xDC", 6), "",
       "a" + kReplacement + "b" + kReplacement},
      {"odd length", "\xFF\xFE" + utf16_bytes(u"ab", true) + "c", "", "ab" + kReplacement},
      {"lead surrogate at the end", std::string("\xFE\xFF" "\x00" "a\xD8\x00", 6), "",
       "a" + kReplacement},
      {"transport charset", "\xE9t\xE9", "text/html; charset=ISO-8859-1", "\xC3\xA9t\xC3\xA9"},
      {"quoted transport charset", "\xE9", "text/css;charset=\"windows-1252\"", "\xC3\xA9"},
      {"transport utf-16", utf16_bytes(u"\u00E9", true), "text/html; charset=utf-16", "\xC3\xA9"},
      {"transport beats meta", "<meta charset=\"windows-1252\">\xC3\xA9",
       "text/html; charset=utf-8", "<meta charset=\"windows-1252\">\xC3\xA9"},
      {"unknown transport label: meta", "<meta charset=latin1>\xE9", "text/html; charset=bogus",
       "<meta charset=latin1>\xC3\xA9"},
      {"meta charset", "<html><head><meta charset=\"windows-1252\"><title>\x93q\x94",
       "text/html", "<html><head><meta charset=\"windows-1252\"><title>\xE2\x80\x9Cq\xE2\x80\x9D"},
      {"meta declares utf-8 of valid text with a 1252 look", "<META CHARSET='UTF8'>\xC3\xA9", "",
       "<META CHARSET='UTF8'>\xC3\xA9"},
      {"meta utf-8 with invalid bytes", "<meta charset=utf-8>\xE9x", "",
       "<meta charset=utf-8>" + kReplacement + "x"},
      {"http-equiv", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">\xC1",
       "", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">\xD0\xB0"},
      {"content without http-equiv declares nothing",
       "<meta content=\"text/html; charset=koi8-r\">\xC3\xA9", "",
       "<meta content=\"text/html; charset=koi8-r\">\xC3\xA9"},
      {"meta past the first 1024 bytes does not count",
       "<html>" + padding + "<meta charset=\"windows-1252\">\xC3\xA9", "",
       "<html>" + padding + "<meta charset=\"windows-1252\">\xC3\xA9"},
      {"meta in a comment does not count", "<!-- <meta charset=koi8-r> -->\xC3\xA9", "",
       "<!-- <meta charset=koi8-r> -->\xC3\xA9"},
      {"meta in an attribute value does not count",
       "<p title=\"<meta charset=koi8-r>\">\xC3\xA9", "",
       "<p title=\"<meta charset=koi8-r>\">\xC3\xA9"},
      {"meta utf-16 means utf-8", "<meta charset=utf-16>\xC3\xA9", "",
       "<meta charset=utf-16>\xC3\xA9"},
      {"unknown meta label: no declaration", "<meta charset=klingon>\xE9", "",
       "<meta charset=klingon>\xC3\xA9"},
      {"@charset", "@charset \"iso-8859-2\";\np { content: \"\xB1\" }", "",
       "@charset \"iso-8859-2\";\np { content: \"\xC4\x85\" }"},
      {"@charset not at the start", " @charset \"iso-8859-2\";\xB1", "",
       " @charset \"iso-8859-2\";\xC2\xB1"},
      {"shift_jis", "<meta charset=\"shift_jis\">\x82\xA0", "",
       "<meta charset=\"shift_jis\">\xE3\x81\x82"},
      {"invalid shift_jis", "<meta charset=\"shift_jis\">\x82", "",
       "<meta charset=\"shift_jis\">" + kReplacement},
      {"gb18030", "<meta charset=gbk>\xC4\xE3", "", "<meta charset=gbk>\xE4\xBD\xA0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cases with an empty contentType behave as if no transport charset were given.
    EXPECT_EQ(document_in_utf8(c.bytes, c.contentType), c.utf8);
  }
}

// A cut-off but otherwise valid prefix gives a single replacement, while each byte of an overlong
// form, an encoded surrogate or a value past the last code point gives its own.
TEST(TextEncoding, InvalidUtf8BecomesOneReplacementPerBrokenSequence) {
  struct Case {
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {"a\xC3", "a" + kReplacement},                                        // cut off
      {"\xE2\x82x", kReplacement + "x"},                                    // one for two bytes
      {"\xC0\xAF", kReplacement + kReplacement},                            // overlong
      {"\xED\xA0\x80", kReplacement + kReplacement + kReplacement},         // surrogate
      {"\xF4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    // A default encoding ({}) reads the bytes as UTF-8 here.
    EXPECT_EQ(text_in_utf8(c.bytes, {}), c.utf8);
    // Valid input passes through unchanged, so is_valid_utf8 must hold exactly when the output
    // equals the input.
    EXPECT_EQ(is_valid_utf8(c.bytes), c.bytes == c.utf8);
  }
}

// Whitespace and case around a label do not matter, as " UTF8\t" shows; latin1, ISO-8859-1 and
// ascii all fold into Windows1252 and plain "utf-16" into Utf16LE.
TEST(TextEncoding, LabelsNameTheEncodingsBrowsersReadThemAs) {
  using Kind = YRTextEncodingKind;
  struct Case {
    const char* label;
    Kind kind;
  } cases[] = {
      {"utf-8", Kind::Utf8},          {" UTF8\t", Kind::Utf8},
      {"unicode-1-1-utf-8", Kind::Utf8}, {"latin1", Kind::Windows1252},
      {"ISO-8859-1", Kind::Windows1252}, {"ascii", Kind::Windows1252},
      {"us-ascii", Kind::Windows1252}, {"utf-16", Kind::Utf16LE},
      {"utf-16le", Kind::Utf16LE},    {"utf-16be", Kind::Utf16BE},
      {"shift_jis", Kind::Other},     {"iso-8859-2", Kind::Other},
      {"koi8-r", Kind::Other},        {"gb18030", Kind::Other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto encoding = encoding_for_label(c.label);
    ASSERT_TRUE(encoding.has_value());
    EXPECT_EQ(encoding->kind, c.kind);
  }
  // Empty text and near misses such as "latin-1" and "utf 8" give no value.
  for (const char* unknown : {"", "utf-7", "latin-1", "utf 8", "x-user-defined"}) {
    EXPECT_FALSE(encoding_for_label(unknown).has_value()) << unknown;
  }
}

// Guards: a name in the label table that the C library does not know would
// read every document of that encoding wrongly; a name that browsers read as
// another encoding would show the document of a Content-Type garbled.
TEST(TextEncoding, EveryEncodingOfTheTableHasAConverterAndAName) {
  // Every label here must be of kind Other, whose converterName must open as an iconv converter to
  // UTF-8.
  for (const char* label : {"ibm866", "iso-8859-2", "iso-8859-3", "iso-8859-4", "iso-8859-5",
                            "iso-8859-6", "iso-8859-7", "iso-8859-8", "iso-8859-10",
                            "iso-8859-13", "iso-8859-14", "iso-8859-15", "iso-8859-16", "koi8-r",
                            "koi8-u", "macintosh", "windows-874", "windows-1250", "windows-1251",
                            "windows-1253", "windows-1254", "windows-1255", "windows-1256",
                            "windows-1257", "windows-1258", "x-mac-cyrillic", "gbk", "gb18030",
                            "big5", "euc-jp", "iso-2022-jp", "shift_jis", "euc-kr"}) {
    SCOPED_TRACE(label);
    const auto encoding = encoding_for_label(label);
    ASSERT_TRUE(encoding.has_value());
    ASSERT_EQ(encoding->kind, YRTextEncodingKind::Other);
    // iconv_open returns (iconv_t)-1 when it cannot convert between the two names.
    const iconv_t converter = iconv_open("UTF-8", encoding->converterName);
    EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));
    if (converter != reinterpret_cast<iconv_t>(-1)) iconv_close(converter);
    // ASCII text must come through each of these encodings unchanged.
    EXPECT_EQ(text_in_utf8("ab\n", *encoding), "ab\n");
    // The name an encoding reports must read back as a label for the same kind and converter.
    const auto named = encoding_for_label(encoding_name(*encoding));
    ASSERT_TRUE(named.has_value()) << encoding_name(*encoding);
    EXPECT_EQ(named->kind, encoding->kind);
    EXPECT_STREQ(named->converterName, encoding->converterName);
  }
}

// Names come out in one spelling: "latin1" gives "windows-1252", "sjis" "shift_jis", "gbk"
// "gb18030", "koi8" "koi8-r", and empty input counts as UTF-8.
TEST(TextEncoding, DocumentsNameTheEncodingThatTheyWereReadIn) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string contentType;
    std::string name;
  } cases[] = {
      {"valid utf-8", "Gr\xC3\xBC\xC3\x9F" "e", "", "utf-8"},
      {"nothing", "", "", "utf-8"},
      {"not utf-8", "caf\xE9", "", "windows-1252"},
      {"utf-8 mark", "\xEF\xBB\xBF" "caf\xE9", "", "utf-8"},
      {"utf-16le mark", "\xFF\xFE" + utf16_bytes(u"a", true), "", "utf-16le"},
      {"utf-16be mark", "\xFE\xFF" + utf16_bytes(u"a", false), "", "utf-16be"},
      {"meta latin1", "<meta charset=latin1>\xE9", "", "windows-1252"},
      {"meta sjis", "<meta charset=\"sjis\">\x82\xA0", "", "shift_jis"},
      {"meta gbk", "<meta charset=gbk>\xC4\xE3", "", "gb18030"},
      {"transport koi8", "\xC1", "text/css; charset=koi8", "koi8-r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // decode_document returns the chosen encoding along with the text; only the encoding is
    // checked.
    EXPECT_EQ(encoding_name(decode_document(c.bytes, c.contentType).encoding), c.name);
  }
}

TEST(TextEncoding, LargeDocumentsConvertInOnePass) {
  // 16 MiB of UTF-16 and of windows-1252 bytes that each need a long form.
  const std::string unit = utf16_bytes(u"\u20AC\n", true);
  std::string utf16Bytes = "\xFF\xFE";
  while (utf16Bytes.size() < (16u << 20)) utf16Bytes += unit;
  const std::string converted = document_in_utf8(utf16Bytes, "");
  // After the two-byte mark the input is a whole number of four-byte units, each giving four UTF-8
  // bytes, so the output is as long as the input minus the mark.
  EXPECT_EQ(converted.size(), (utf16Bytes.size() - 2) / 4 * 4);
  EXPECT_EQ(converted.substr(0, 4), "\xE2\x82\xAC\n");
  // Each of these bytes becomes three UTF-8 bytes, so the output is exactly three times as long; a
  // conversion that stopped early would fall short.
  const std::string windows1252(16u << 20, '\x80');
  EXPECT_EQ(document_in_utf8(windows1252, "").size(), windows1252.size() * 3);
}

}  // namespace
