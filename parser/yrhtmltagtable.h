#pragma once
// The "Element" kind of the HTML grammar: the tag parser of the XML grammar
// with the vocabulary of HTML. Elements whose end tag may be left out are
// closed implicitly, a closing tag of a void element is reported and ignored,
// and every known tag is built as its own page-model class. The two tag sets
// and the factories come from model/yrhtmltags.def, the list the tag classes
// are made from, so they cannot disagree with the page model.

#include <set>
#include <string>

#include "parser/yrtagparser.h"

class YRDTDElement_ElementHTML : public YRDTDElement_ElementXML {
 public:
  YRDTDElement_ElementHTML();

  /// True for the tags whose end tag may be left out (li, p, td, ...).
  bool IsAllowedOpenTag(std::string tag) override;
  /// True for the void tags (br, img, ...).
  bool IsForbiddenClosingTag(std::string tag) override;

  // One factory per tag, named after it (_create_li, _create_form): each
  // builds its tag's class and does not read its argument.
#define YR_HTML_TAG(tag, kind, text, cls) static YRXMLComplexElement* _create_##tag(std::string);
#include "model/yrhtmltags.def"

  // Built once for every grammar: a check of a small page would otherwise
  // spend a tenth of its time making them.
  const std::set<std::string>& allowedOpenTags;
  const std::set<std::string>& forbiddenClosingTags;
};
