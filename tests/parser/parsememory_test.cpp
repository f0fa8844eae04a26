// What a parse holds while its tree and page live, per byte of the document:
// a checker page may parse documents of 16 MiB, among them shapes that make
// an element of every few bytes.
#include <gtest/gtest.h>

#include <string>

#include "parser/support/html_parse.h"
#include "parser/support/site_page.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace {

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

constexpr size_t kDocumentBytes = 256 * 1024;

size_t bytes_in_use() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

std::string repeated(const std::string& opening, const std::string& piece) {
  std::string text = "<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n" + opening;
  while (text.size() < kDocumentBytes) text += piece;
  return text + "</body></html>\n";
}

// Guards: a parse once held 100 bytes per byte of a page as sites write them
// and up to 390 for these shapes: a page element and its attribute storage
// per word and blank, a record of tag texts per tag, a warning of a hundred
// bytes and more per repaired tag.
TEST(ParseMemory, TreeAndPageStayWithinTheirBytesPerDocumentByte) {
  const struct {
    const char* name;
    std::string text;
    size_t bytesPerByte;
  } cases[] = {
      {"a page as sites write them", site_like_page(kDocumentBytes), 60},
      {"empty elements", repeated("", "<a/>"), 150},
      {"list items left open", repeated("<ul>", "<li>x"), 150},
      {"paragraphs left open", repeated("", "<p>x"), 150},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = bytes_in_use();
    HTMLParse html;
    const auto page = html.Parse(c.text);
    ASSERT_NE(page, nullptr);
    const size_t held = bytes_in_use() - before;
    EXPECT_LE(held, c.bytesPerByte * c.text.size()) << held / c.text.size() << " bytes per byte";
  }
}

// A caller that wants the tree only holds no page beside it.
TEST(ParseMemory, AParseThatDropsItsPageHoldsTheTreeAlone) {
  const std::string text = site_like_page(kDocumentBytes);
  size_t held[2];
  for (const bool drop : {false, true}) {
    const size_t before = bytes_in_use();
    HTMLParse html;
    if (drop) {
      html.parser.ParseWithoutResult(text, html.set, "HTMLdocument", "Document");
      held[drop] = bytes_in_use() - before;
    } else {
      const auto page = html.Parse(text);
      held[drop] = bytes_in_use() - before;
    }
  }
  EXPECT_LT(held[true], held[false] * 4 / 5);
}

#endif

}  // namespace
