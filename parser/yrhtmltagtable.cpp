#include "parser/yrhtmltagtable.h"

#include "model/yrhtmlelements.h"

namespace {
// End kinds of the tag rows (0: the end tag is required).
constexpr int kEndTagOptional = 1;
constexpr int kVoid = 2;
}  // namespace

#define YR_HTML_TAG(tag, kind, text, cls)                                       \
  YRXMLComplexElement* YRDTDElement_ElementHTML::_create_##tag(std::string) { \
    return new YRHTML_##tag##2;                                                 \
  }
#include "model/yrhtmltags.def"

YRDTDElement_ElementHTML::YRDTDElement_ElementHTML() {
#define YR_HTML_TAG(tag, kind, text, cls) tagFactories.emplace(#tag, _create_##tag);
#include "model/yrhtmltags.def"
  for (const YRHTMLTagRow& row : yrHTMLTagRows) {
    if (row.endKind == kEndTagOptional) allowedOpenTags.insert(row.tag);
    if (row.endKind == kVoid) forbiddenClosingTags.insert(row.tag);
  }
}

bool YRDTDElement_ElementHTML::IsAllowedOpenTag(std::string tag) {
  return allowedOpenTags.count(tag) != 0;
}

bool YRDTDElement_ElementHTML::IsForbiddenClosingTag(std::string tag) {
  return forbiddenClosingTags.count(tag) != 0;
}
