/*
 * Tests the base64 coder and YRStringStorage, a named resource that holds either text or decoded
 * bytes under a MIME kind. Small helpers wrap ToBase64 and FromBase64 around std::string, build
 * all 256 byte values, and copy a resource's buffer into a string so that EXPECT_EQ can compare
 * it. The tests cover known encodings and padding, line breaking, skipping of stray characters,
 * the split between text kinds and byte kinds, copying, loading from a file, and WriteInitializer
 * output that rebuilds the same resource.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "foundation/yrbytebuffer.h"
#include "foundation/yrexception.h"
#include "framework/support/scratch_directory.h"
#include "framework/yrbase64.h"
#include "framework/yrstringstorage.h"
#include "model/yrmimetype.h"

namespace {

// ToBase64 writes to an ostream, so a string stream collects the text; the size is narrowed to
// uint32_t.
std::string to_base64(const std::string& bytes) {
  std::ostringstream out;
  ToBase64(bytes.data(), static_cast<uint32_t>(bytes.size()), out);
  return out.str();
}

std::string from_base64(const std::string& text) {
  YRByteBuffer buffer(16);
  FromBase64(text, buffer);
  // The buffer's Length marks the decoded bytes, so embedded zero bytes survive where a C string
  // would stop.
  return std::string(buffer.Data(), buffer.Length());
}

// All byte values 0 to 255 in order, so a round trip covers zero and the high bytes that are
// negative in a signed char.
std::string every_byte() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  return bytes;
}

std::string data_of(YRStringStorage& resource) {
  return std::string(resource.Data().Data(), resource.Data().Length());
}

// The cases cover zero, one and two padding characters: 3 bytes give "Zm9v" with none, 1 byte
// gives "Zg==", 2 bytes give "Zm8=", and the last case checks bytes 0x00 and 0xff.
TEST(Base64, KnownValuesAndPadding) {
  struct Case {
    std::string bytes, text;
  } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
               {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"}, {std::string("\0\xff", 2), "AP8="}};
  for (const Case& c : cases) {
    // Each failure is tagged with the expected text, because the loop would otherwise not show
    // which case failed.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(to_base64(c.bytes), c.text);
    EXPECT_EQ(from_base64(c.text), c.bytes);
  }
}

// 57 bytes are 19 groups of 3, which make 76 characters, and the encoder then ends the line with a
// newline, giving 77.
TEST(Base64, LinesOf76Characters) {
  const std::string line57 = to_base64(std::string(57, 'a'));
  ASSERT_EQ(line57.size(), 77u);
  EXPECT_EQ(line57.substr(0, 76).find('\n'), std::string::npos);
  EXPECT_EQ(line57.back(), '\n');

  // One more byte starts a second line, where the lone "a" encodes as "YQ==".
  const std::string line58 = to_base64(std::string(58, 'a'));
  EXPECT_EQ(line58, line57 + "YQ==");

  // Decoding skips the line breaks and anything else outside the alphabet.
  const std::string bytes = every_byte() + every_byte();
  const std::string text = to_base64(bytes);
  EXPECT_EQ(from_base64(text), bytes);
  std::string unbroken;
  for (char c : text) {
    if (c != '\n') unbroken += c;
  }
  EXPECT_EQ(from_base64(unbroken), bytes);
  // The spaces, CR, LF and '*' are skipped, leaving "Zm9vZm9v", which decodes to two copies of
  // "foo".
  EXPECT_EQ(from_base64(" Zm9v\r\n*Zm9v "), "foofoo");
  // "Zm9vYm" has six characters: the first four give "foo", and the two that are left over make no
  // full group of four.
  EXPECT_EQ(from_base64("Zm9vYm"), "foo") << "an incomplete group gives no bytes";
}

TEST(StringStorage, TextResources) {
  YRStringStorage empty;
  EXPECT_EQ(empty.Kind(), YR_MIME_TYPE_NONE);
  EXPECT_EQ(empty.Size(), 0u);
  EXPECT_EQ(empty.Text(), "");

  // "ä" is two bytes in UTF-8, so the seven ASCII characters and it give a Size of 9.
  YRStringStorage page("/a.html", YR_MIME_TYPE_TEXT_HTML, "<p>ä</p>", false);
  EXPECT_EQ(page.Text(), "<p>ä</p>");
  EXPECT_EQ(page.Size(), 9u);
  EXPECT_EQ(page.Name(), "/a.html");
  EXPECT_EQ(page.Data().Length(), 0u) << "a text resource gets an empty buffer on demand";

  // Decoded text stops at its first zero byte.
  YRStringStorage cut("/c.css", YR_MIME_TYPE_TEXT_CSS, to_base64(std::string("ab\0cd", 5)), true);
  EXPECT_EQ(cut.Text(), "ab");
  // Size follows the cut text, 2, not the 5 decoded bytes.
  EXPECT_EQ(cut.Size(), 2u);
}

TEST(StringStorage, ByteResources) {
  const std::string bytes = every_byte();
  // A byte kind such as PNG keeps the decoded bytes in its buffer and leaves Text empty.
  YRStringStorage image("/i.png", YR_MIME_TYPE_IMAGE_PNG, to_base64(bytes), true);
  EXPECT_EQ(image.Size(), 256u);
  EXPECT_EQ(image.Text(), "");
  EXPECT_EQ(data_of(image), bytes);

  try {
    // A byte kind given as direct text (last argument false) must throw YRException, which is
    // checked by its exact message.
    YRStringStorage("/i.png", YR_MIME_TYPE_IMAGE_JPEG, "raw", false);
    FAIL() << "a byte kind needs base64";
  } catch (const YRException& e) {
    EXPECT_STREQ(e.what(), "can't read that type from direct string");
  }

  // Copies own their bytes.
  YRStringStorage copy(image);
  YRStringStorage assigned;
  assigned = image;
  // The source's buffer is cleared only after the copy and the assignment, which shows that each
  // of them kept its own 256 bytes.
  image.Data().Clear();
  EXPECT_EQ(data_of(copy), bytes);
  EXPECT_EQ(data_of(assigned), bytes);
  EXPECT_EQ(assigned.Size(), 256u);
}

TEST(StringStorage, FromFile) {
  // The scratch directory is the working directory, so "icon.ico" is written and read relative to
  // it.
  ScratchDirectory scratch;
  const std::string bytes = every_byte();
  write_file("icon.ico", bytes);

  YRStringStorage icon("/favicon.ico", "icon.ico", YR_MIME_TYPE_IMAGE_X_ICON);
  EXPECT_EQ(icon.Kind(), YR_MIME_TYPE_IMAGE_X_ICON);
  EXPECT_EQ(icon.Name(), "/favicon.ico");
  EXPECT_EQ(data_of(icon), bytes);

  // A file read under a text kind and a file that does not exist both yield a resource with no
  // kind, no size and no name; the loop copies each one by value.
  for (YRStringStorage empty : {YRStringStorage("/x", "icon.ico", YR_MIME_TYPE_TEXT_HTML),
                                YRStringStorage("/x", "missing.png", YR_MIME_TYPE_IMAGE_PNG)}) {
    EXPECT_EQ(empty.Kind(), YR_MIME_TYPE_NONE);
    EXPECT_EQ(empty.Size(), 0u);
    EXPECT_EQ(empty.Name(), "");
  }
}

TEST(StringStorage, InitializerRebuildsTheResource) {
  YRStringStorage image("/i.png", YR_MIME_TYPE_IMAGE_PNG, to_base64(every_byte()), true);
  std::ostringstream entry;
  image.WriteInitializer(entry);
  const std::string text = entry.str();
  // The entry is a brace pair of the name and a constructor call; the content follows on a new
  // line in a raw string with the delimiter frimo.
  const std::string head = "{\"/i.png\", YRStringStorage(\"/i.png\", YR_MIME_TYPE_IMAGE_PNG,\nR\"frimo(";
  const std::string tail = ")frimo\", true)}";
  ASSERT_EQ(text.substr(0, head.size()), head);
  ASSERT_EQ(text.substr(text.size() - tail.size()), tail);

  // The text between head and tail is the base64 content, which is fed back to rebuild the
  // resource.
  const std::string base64 = text.substr(head.size(), text.size() - head.size() - tail.size());
  YRStringStorage rebuilt("/i.png", YR_MIME_TYPE_IMAGE_PNG, base64, true);
  EXPECT_EQ(rebuilt.Size(), image.Size());
  EXPECT_EQ(data_of(rebuilt), data_of(image));

  YRStringStorage script("/s.js", YR_MIME_TYPE_TEXT_JAVASCRIPT, "alert(\"ü\");\n", false);
  std::ostringstream scriptEntry;
  script.WriteInitializer(scriptEntry);
  // A text resource is also written as base64 with true, so the generated source decodes it rather
  // than embedding the text directly.
  EXPECT_EQ(scriptEntry.str(),
            "{\"/s.js\", YRStringStorage(\"/s.js\", YR_MIME_TYPE_TEXT_JAVASCRIPT,\nR\"frimo(" +
                to_base64("alert(\"ü\");\n") + ")frimo\", true)}");
  EXPECT_EQ(YRStringStorage("/s.js", YR_MIME_TYPE_TEXT_JAVASCRIPT, to_base64(script.Text()), true)
                .Text(),
            script.Text());
}

TEST(Base64, BigContentRoundTrip) {
  // 16 << 20 is 16 MiB; the pattern i * 7 + (i >> 9) changes with both position and 512-byte
  // block, so a shifted or dropped group would show.
  std::string bytes(16 << 20, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + (i >> 9));
  EXPECT_EQ(from_base64(to_base64(bytes)), bytes);
}

}  // namespace
