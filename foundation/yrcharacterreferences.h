#pragma once
// Character references in attribute values ("&quot;", "&#34;", "&#x22;"),
// read in one place: for the values of the XML store and for the style
// attributes of checked pages.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

/// The reference that starts at `at`, an "&": one of the five predefined
/// entities, or a decimal or hexadecimal reference to a code point that UTF-8
/// carries. Appends what it stands for to `out` and answers its length in
/// the text; 0, and nothing appended, when no reference starts there.
size_t read_character_reference(std::string_view text, size_t at, std::string& out);

/// The text with every reference read; any other "&" stays as it is.
std::string read_character_references(std::string_view text);

/// A text with its references read, and the way back from a position in
/// what was read to the bytes as written.
class YRReadReferences {
 public:
  /// The written text must outlive this.
  explicit YRReadReferences(std::string_view written);

  /// The text as read; the written text itself when it holds no reference.
  std::string_view Text() const { return references_.empty() ? written_ : std::string_view(read_); }
  /// Where the byte at `position` of the read text stands in the written one:
  /// a byte that a reference stands for maps to that reference's "&". The
  /// end of the read text maps to the end of the written one.
  size_t Written(size_t position) const;
  /// The written bytes of the read range [begin, end).
  std::string_view WrittenRange(size_t begin, size_t end) const {
    const size_t from = Written(begin);
    return written_.substr(from, Written(end) - from);
  }

 private:
  // One reference: where it begins in both texts and how long it is in each.
  struct Reference {
    size_t read;
    size_t readLength;
    size_t written;
    size_t writtenLength;
  };

  std::string_view written_;
  std::string read_;                  // empty when there is no reference
  std::vector<Reference> references_;  // in text order
};
