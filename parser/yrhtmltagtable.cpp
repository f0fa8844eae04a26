/*
 * Builds the HTML tag vocabulary from the tag list: a factory for each tag, plus the sets of tags
 * with optional end tags and of void tags. Each is made once in a function-local static and shared
 * by every Element kind.
 */
#include "parser/yrhtmltagtable.h"

#include "model/yrhtmlelements.h"

namespace {
// End kinds of the tag rows (0: the end tag is required).
constexpr int kEndTagOptional = 1;
constexpr int kVoid = 2;

// Scans every tag row and keeps the tags of one end kind; rows of kind 0 (required end tag) go
// into neither set.
std::set<std::string> tags_of_end_kind(int endKind) {
  std::set<std::string> tags;
  for (const YRHTMLTagRow& row : yrHTMLTagRows) {
    if (row.endKind == endKind) tags.insert(row.tag);
  }
  return tags;
}

const YRTagFactories& html_tag_factories() {
  static const YRTagFactories kFactories = {
#define YR_HTML_TAG(tag, kind, text, cls) {#tag, YRDTDElement_ElementHTML::_create_##tag},
#include "model/yrhtmltags.def"
  };
  return kFactories;
}

const std::set<std::string>& optional_end_tags() {
  static const std::set<std::string> kTags = tags_of_end_kind(kEndTagOptional);
  return kTags;
}

const std::set<std::string>& void_tags() {
  static const std::set<std::string> kTags = tags_of_end_kind(kVoid);
  return kTags;
}

}  // namespace

// A second expansion of the same list defines each factory, so every tag in the table has one.
#define YR_HTML_TAG(tag, kind, text, cls)                                       \
  YRXMLComplexElement* YRDTDElement_ElementHTML::_create_##tag(std::string) { \
    return new YRHTML_##tag##2;                                                 \
  }
#include "model/yrhtmltags.def"

// The members refer to the static sets, so no Element kind copies them and they outlive any
// grammar.
YRDTDElement_ElementHTML::YRDTDElement_ElementHTML()
    : YRDTDElement_ElementXML(html_tag_factories()),
      allowedOpenTags(optional_end_tags()),
      forbiddenClosingTags(void_tags()) {}

bool YRDTDElement_ElementHTML::IsAllowedOpenTag(std::string tag) {
  return allowedOpenTags.count(tag) != 0;
}

bool YRDTDElement_ElementHTML::IsForbiddenClosingTag(std::string tag) {
  return forbiddenClosingTags.count(tag) != 0;
}
