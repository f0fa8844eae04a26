/*
 * Tests the form reader: urldecode on its own, then yr_parse_form_data on url-encoded and
 * multipart bodies. Each test builds a Form with a content type, feeds it text or body bytes, and
 * checks two results. One is the parameter map. The other is the trace in headerFields:
 * "#formulardata" holds the field count as text, and "#formulardata<i>lhv"/"rhv" hold each field's
 * name and value, numbered from zero, so "a=1&b=…&c" puts "b" at index 1.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/yrbytebuffer.h"
#include "net/yrformdata.h"

namespace {

using TextMap = std::map<std::string, std::string>;

// The three things the reader works on. Only content-type is set at first, so a header map with n
// fields ends with 2 + 2n entries: content-type, the count, and a name and value per field.
struct Form {
  explicit Form(const std::string& contentType) { headerFields["content-type"] = contentType; }

  // Returns the reader's own verdict, which is false when it refuses the input, as past the field
  // limit.
  bool Read(const std::string& text) {
    return yr_parse_form_data(headerFields, parameters, text, body);
  }
  // Bytes are appended to the Form's own buffer, so a second ReadBody would add to the first. The
  // buffer goes to the reader beside its text, and the multipart test expects kBinary's zero bytes
  // to arrive whole.
  bool ReadBody(const std::string& bytes) {
    body.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return Read(body.CStr());
  }

  TextMap headerFields;
  TextMap parameters;
  YRByteBuffer body{1024};
};

// Ends in CR, as a header value cut at its LF would, and is still taken as url-encoded.
const char kUrlEncoded[] = "application/x-www-form-urlencoded\r";

// Each escape gives one byte, and that byte is written as a Latin-1 character in UTF-8. So "%E4"
// gives C3 A4, and "%C3%A4" gives two characters and four bytes. "%00" yields nothing, one hex
// digit is enough for "%4", and a bad escape such as "%zz" is dropped.
TEST(UrlDecode, EscapesBecomeLatin1CharactersInUtf8) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a+b", "a b"},
      {"%41%7e", "A~"},
      {"%E4", "\xC3\xA4"},
      {"%e4", "\xC3\xA4"},
      {"%C3%A4", "\xC3\x83\xC2\xA4"},
      {"%A0", "\xC2\xA0"},
      {"%25", "%"},
      {"%2541", "%41"},  // a produced "%" is not decoded again
      {"%2B", "+"},
      {"x%00y", "xy"},
      // Short or unreadable escapes never read past the end.
      {"%", ""},
      {"ab%", "ab"},
      {"%4", "\x04"},
      {"%zz", ""},
      {"%4z!", "\x04!"},
  };
  // SCOPED_TRACE names the input, so a failure shows which case broke.
  for (const auto& [text, decoded] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(urldecode(text), decoded);
  }
}

// "c" without "=" becomes c=c when it sits among other pairs. The trace counts 3, with "b" at
// index 1 and "c" at 2.
TEST(FormData, UrlEncodedPairs) {
  Form form(kUrlEncoded);
  form.Read("a=1&b=x+y%21&c");
  EXPECT_EQ(form.parameters, (TextMap{{"a", "1"}, {"b", "x y!"}, {"c", "c"}}));
  EXPECT_EQ(form.headerFields["#formulardata"], "3");
  EXPECT_EQ(form.headerFields["#formulardata1lhv"], "b");
  EXPECT_EQ(form.headerFields["#formulardata1rhv"], "x y!");
  EXPECT_EQ(form.headerFields["#formulardata2lhv"], "c");
}

// Guards: every empty piece once made two trace entries, so 4 MiB of "&"
// grew the server by more than a gigabyte.
TEST(FormData, EmptyPiecesMakeNoField) {
  Form form(kUrlEncoded);
  EXPECT_TRUE(form.Read("&&a=1&&&b=2&&"));
  EXPECT_EQ(form.parameters, (TextMap{{"a", "1"}, {"b", "2"}}));
  EXPECT_EQ(form.headerFields["#formulardata"], "2");
  EXPECT_EQ(form.headerFields["#formulardata1lhv"], "b");

  // 4 << 20 is 4 MiB of separators. The header map must hold only content-type and a count of "0".
  Form separators(kUrlEncoded);
  EXPECT_TRUE(separators.Read(std::string(4 << 20, '&')));
  EXPECT_TRUE(separators.parameters.empty());
  EXPECT_EQ(separators.headerFields,
            (TextMap{{"content-type", kUrlEncoded}, {"#formulardata", "0"}}));
}

// Reserves the full size first, so the ten-thousand-piece inputs grow once.
std::string repeated(const std::string& piece, size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// 10000 fields are read and 10001 are refused. In both cases the count stops at "10000", so the
// reader keeps what it read up to the limit. 2u + 2 * 10000 is content-type, the count, and a name
// and value for each field.
TEST(FormData, MoreThanTenThousandFieldsAreRefused) {
  const std::string part =
      "--b\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\nv\r\n";
  for (const size_t fields : {10000u, 10001u}) {
    SCOPED_TRACE(fields);
    Form encoded(kUrlEncoded);
    EXPECT_EQ(encoded.Read(repeated("f=v&", fields)), fields <= 10000);
    EXPECT_EQ(encoded.headerFields["#formulardata"], "10000");
    EXPECT_EQ(encoded.headerFields.size(), 2u + 2 * 10000);

    Form multipart("multipart/form-data; boundary=b");
    EXPECT_EQ(multipart.ReadBody(repeated(part, fields) + "--b--\r\n"), fields <= 10000);
    EXPECT_EQ(multipart.headerFields["#formulardata"], "10000");
  }
  // Attributes of a part count as well.
  Form attributes("multipart/form-data; boundary=b");
  EXPECT_FALSE(attributes.ReadBody(
      "--b\r\nContent-Disposition: form-data; name=\"open; " +
      repeated("k=\"v\"; ", 10001) + "\r\n\r\nv\r\n--b--\r\n"));
}

// Guards: each part's header end was searched to the end of the body, so
// 512 KiB of the boundary's own letter took 13 seconds. No bound on time
// here: a quadratic reader would not finish these at all.
TEST(FormData, HostileMultipartBodiesAreReadInOnePass) {
  // 32 << 20 is 32 MiB of 'a'. The three boundaries are a single 'a', 69 'a' then 'b', and 'b'
  // then 69 'a'. None of them forms a full delimiter in the body, so each read succeeds with a
  // count of "0".
  const std::string body(32 << 20, 'a');
  for (const std::string& boundary : {std::string("a"), std::string(69, 'a') + "b",
                                      "b" + std::string(69, 'a')}) {
    SCOPED_TRACE(boundary.substr(0, 3));
    Form form("multipart/form-data; boundary=" + boundary);
    EXPECT_TRUE(form.ReadBody(body));
    EXPECT_EQ(form.headerFields["#formulardata"], "0");
  }
}

// A lone piece with no "=" makes no field, unlike "c" in UrlEncodedPairs. An escaped name and
// value decode as in UrlDecode.
TEST(FormData, SinglePairNeedsAnEqualsSign) {
  Form alone(kUrlEncoded);
  alone.Read("a");
  EXPECT_TRUE(alone.parameters.empty());
  EXPECT_EQ(alone.headerFields["#formulardata"], "0");

  Form pair(kUrlEncoded);
  pair.Read("na%6De=%E4");
  EXPECT_EQ(pair.parameters, (TextMap{{"name", "\xC3\xA4"}}));
  EXPECT_EQ(pair.headerFields["#formulardata"], "1");
}

// The second read replaces the parameters and sets the count to 2. Trace entries past the new
// count, such as index 2 from the three-field query, are not removed.
TEST(FormData, BodyReplacesTheQueryParameters) {
  Form form(kUrlEncoded);
  form.Read("q=1&r=2&s=3");
  form.Read("a=1&b=2");
  EXPECT_EQ(form.parameters, (TextMap{{"a", "1"}, {"b", "2"}}));
  EXPECT_EQ(form.headerFields["#formulardata"], "2");
  EXPECT_EQ(form.headerFields["#formulardata2lhv"], "s");  // the query's trace stays
}

// For any other type the parameters are cleared and no count is written.
TEST(FormData, OtherContentTypesOnlyEmptyTheParameters) {
  Form form("text/plain\r");
  form.parameters["old"] = "1";
  form.Read("a=1");
  EXPECT_TRUE(form.parameters.empty());
  EXPECT_EQ(form.headerFields.count("#formulardata"), 0u);
}

// The length is given as 13 so the zero bytes are kept. CR LF CR LF and "--X" look like a blank
// line and a boundary start, so the part must be taken by its framing, not by searching inside it.
const std::string kBinary("PK\0\x01\r\n\r\n--X\0\xff", 13);

// Three parts: a plain field, a file with binary content, and a file whose content is empty.
std::string multipart_body() {
  return "--XyZ\r\n"
         "Content-Disposition: form-data; name=\"title\"\r\n"
         "\r\n"
         "hello world\r\n"
         "--XyZ\r\n"
         "Content-Disposition: form-data; name=\"htmlfile\"; filename=\"page.bin\"\r\n"
         "Content-Type: application/octet-stream\r\n"
         "\r\n" +
         kBinary +
         "\r\n"
         "--XyZ\r\n"
         "Content-Disposition: form-data; name=\"empty\"; filename=\"e.txt\"\r\n"
         "Content-Type: text/plain\r\n"
         "\r\n"
         "\r\n"
         "--XyZ--\r\n";
}

// "<name>.filename" appears only for parts that carry a filename. Trace index 1 is the second
// part, with the binary value.
TEST(FormData, MultipartFieldsAndFilesByteForByte) {
  Form form("multipart/form-data; boundary=XyZ\r");
  form.ReadBody(multipart_body());
  EXPECT_EQ(form.parameters["title"], "hello world");
  EXPECT_EQ(form.parameters["htmlfile"], kBinary);
  EXPECT_EQ(form.parameters["htmlfile.filename"], "page.bin");
  EXPECT_EQ(form.parameters["empty"], "");
  EXPECT_EQ(form.parameters["empty.filename"], "e.txt");
  EXPECT_EQ(form.parameters.count("title.filename"), 0u);
  EXPECT_EQ(form.headerFields["#formulardata"], "3");
  EXPECT_EQ(form.headerFields["#formulardata1lhv"], "htmlfile");
  EXPECT_EQ(form.headerFields["#formulardata1rhv"], kBinary);
}

// Guards: a part without its blank line once made the reader take a
// negative length and end the connection.
TEST(FormData, PartWithoutBlankLineIsSkipped) {
  // The first part has no blank line after its header. It is skipped, and the next part is still
  // read.
  Form form("multipart/form-data; boundary=XyZ");
  form.ReadBody(
      "--XyZ\r\n"
      "Content-Disposition: form-data; name=\"broken\"\r\n"
      "no blank line\r\n"
      "--XyZ\r\n"
      "Content-Disposition: form-data; name=\"good\"\r\n"
      "\r\n"
      "1\r\n"
      "--XyZ--\r\n");
  EXPECT_EQ(form.parameters, (TextMap{{"good", "1"}}));
  EXPECT_EQ(form.headerFields["#formulardata"], "1");
}

// Without a boundary parameter no part is found and the count is "0".
TEST(FormData, MultipartWithoutBoundaryReadsNothing) {
  Form form("multipart/form-data\r");
  form.ReadBody(multipart_body());
  EXPECT_TRUE(form.parameters.empty());
  EXPECT_EQ(form.headerFields["#formulardata"], "0");
}

}  // namespace
