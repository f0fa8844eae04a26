/*
 * Keeps the tag texts of parse nodes small by sharing one string per HTML tag. classify sorts a
 * text into empty, the literal "Error", a listed tag, "/" and a listed tag, or anything else.
 * set_tag_text shares the string in the three named cases and copies it otherwise, and
 * shared_tag_texts maps a name and text pair onto a fixed table of records built on first use.
 * YRTagWarning::Text builds the warning text from its parts only when it is read.
 */
#include "parser/yrtagtexts.h"

#include <array>
#include <memory>

#include "model/yrhtmltags.h"
#include "parser/yrparsemessages.h"

namespace {

// A text as the tag parser sets it.
struct Classified {
  enum Kind { Empty, Tag, ClosingTag, Error, Other } kind;
  const YRHTMLTagRow* row;  // for Tag and ClosingTag
};

const std::string& error_text() {
  static const std::string text = "Error";
  return text;
}

Classified classify(std::string_view text) {
  if (text.empty()) return {Classified::Empty, nullptr};
  if (text == error_text()) return {Classified::Error, nullptr};
  // A text is tried as a tag before its slash is checked, so "/p" is looked up as "p", while
  // "/foo" for a tag that is not listed is classed as Other.
  if (const YRHTMLTagRow* row = YRHTMLTagRowOf(text)) return {Classified::Tag, row};
  if (text[0] == '/') {
    if (const YRHTMLTagRow* row = YRHTMLTagRowOf(text.substr(1))) {
      return {Classified::ClosingTag, row};
    }
  }
  return {Classified::Other, nullptr};
}

const std::string& closing_tag_text(const YRHTMLTagRow& row) {
  // Built on the first call and indexed by row.index, so each closing text such as "/p" exists as
  // a single string.
  static const std::array<std::string, yrHTMLTagCount> texts = [] {
    std::array<std::string, yrHTMLTagCount> made;
    for (const YRHTMLTagRow& each : yrHTMLTagRows) made[each.index] = "/" + YRHTMLTagName(each);
    return made;
  }();
  return texts[row.index];
}

// The shared records: without a tag name, with the tag text a tag, a closing
// tag or "Error"; with a tag name, with no tag text or the same tag.
constexpr size_t kTagOnly = 0;
// Each block holds yrHTMLTagCount records, except the single Error record. With N tags, Error sits
// at 2N, the name-only record of tag index i at 2N+1+i, and the table holds 4N+1 records.
constexpr size_t kClosingOnly = kTagOnly + yrHTMLTagCount;
constexpr size_t kErrorOnly = kClosingOnly + yrHTMLTagCount;
constexpr size_t kNameOnly = kErrorOnly + 1;
constexpr size_t kNameAndTag = kNameOnly + yrHTMLTagCount;
constexpr size_t kSharedRecords = kNameAndTag + yrHTMLTagCount;

const YRTagTexts* shared_records() {
  static const std::unique_ptr<YRTagTexts[]> records = [] {
    auto made = std::make_unique<YRTagTexts[]>(kSharedRecords);
    // Each record fills only the fields of its block; the rest stay default, so its warning has a
    // null what and yields no text.
    made[kErrorOnly].tagtext.Share(error_text());
    for (const YRHTMLTagRow& row : yrHTMLTagRows) {
      const std::string& tag = YRHTMLTagName(row);
      made[kTagOnly + row.index].tagtext.Share(tag);
      made[kClosingOnly + row.index].tagtext.Share(closing_tag_text(row));
      made[kNameOnly + row.index].tagname.Share(tag);
      made[kNameAndTag + row.index].tagname.Share(tag);
      made[kNameAndTag + row.index].tagtext.Share(tag);
    }
    return made;
  }();
  return records.get();
}

}  // namespace

std::string YRTagWarning::Text() const {
  // With no warning the text is empty, not a lone line feed.
  if (what == nullptr) return std::string();
  std::string text = what + escape_markup(tag) + line_anchor(line);
  // For a wrong close this yields what, then "li" with its anchor, then " vs " and "/ul" with its
  // anchor, then a line feed.
  if (!versus.empty()) text += " vs " + escape_markup(versus) + line_anchor(versusLine);
  return text + "\n";
}

void set_tag_text(YRNodeText& field, std::string text) {
  const Classified classified = classify(text);
  switch (classified.kind) {
    case Classified::Tag:
      field.Share(YRHTMLTagName(*classified.row));
      return;
    case Classified::ClosingTag:
      field.Share(closing_tag_text(*classified.row));
      return;
    case Classified::Error:
      field.Share(error_text());
      return;
    case Classified::Empty:
    case Classified::Other:
      // Empty and unlisted texts are moved into the field as its own copy.
      field = std::move(text);
      return;
  }
}

const YRTagTexts* shared_tag_texts(std::string_view tagname, std::string_view tagtext) {
  const Classified name = classify(tagname);
  const Classified text = classify(tagtext);
  // Without a tag name only the text picks the record, and an unlisted or empty text has none, so
  // two empty texts give null.
  if (name.kind == Classified::Empty) {
    switch (text.kind) {
      case Classified::Tag:
        return &shared_records()[kTagOnly + text.row->index];
      case Classified::ClosingTag:
        return &shared_records()[kClosingOnly + text.row->index];
      case Classified::Error:
        return &shared_records()[kErrorOnly];
      case Classified::Empty:
      case Classified::Other:
        return nullptr;
    }
  }
  // A named record needs the name to be a listed tag and the text to be empty or that same tag; a
  // name "p" with the text "div", "/p" or "Error" gives null.
  if (name.kind != Classified::Tag) return nullptr;
  if (text.kind == Classified::Empty) return &shared_records()[kNameOnly + name.row->index];
  if (text.kind == Classified::Tag && text.row == name.row) {
    return &shared_records()[kNameAndTag + name.row->index];
  }
  return nullptr;
}
