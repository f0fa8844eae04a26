// Building the CSS model from the CSS part of a parse tree: the document, and
// what each CSS kind adds for its node.
#include "parser/yrcssmodel.h"

#include <cstring>
#include <memory>

#include "css/yrcssdocument.h"
#include "css/yrcssproperty.h"
#include "parser/yrbuilders.h"
#include "parser/yrcsskinds.h"

namespace {

// Kind names compared with the children's names; made on first use, so
// that no other file's start-up code can see them unmade.
struct CSSKindNames {
  const YRKindName atStatement{"atselectors"};
  const YRKindName comment{"comment"};
  const YRKindName definitions{"definitions"};
  const YRKindName endDefinition{"enddefinition"};
  const YRKindName property{"property"};
  const YRKindName ruleSet{"selectorset"};
  const YRKindName selectors{"selectors"};
  const YRKindName value{"value"};
  const YRKindName valueOr{"valueor"};
  const YRKindName valueSet{"valueset"};
  const YRKindName whitespace{"whitespacecss"};
};

const CSSKindNames& css_kind_names() {
  static const CSSKindNames names;
  return names;
}

// For a node made without a kind: the answer of the kind its grammar
// registers under the node's name. Not inlined, so that handing on a node
// made by a kind needs no stack frame.
[[gnu::noinline]] YRCSSElement* add_by_registered_kind(const std::string& text,
                                                       YRDTDElementStruct* node,
                                                       YRCSSElement* target) {
  const auto kind = node->dtd->elements.find(node->name.view());
  if (kind == node->dtd->elements.end()) return nullptr;
  return kind->second->AddToCSSModel(text, node, target);
}

// Stands in for a property while the kinds of its values append their texts:
// gathered on the stack, the value reaches the property in few appends, where
// piece by piece the property's string grew and moved several times.
class GatheredValue final : public YRCSSElement {
 public:
  explicit GatheredValue(YRCSSElement* property) : property_(property) {}

  void AppendValue(std::string_view piece) override {
    if (piece.empty()) return;  // its data may be null, which memcpy must not get
    if (piece.size() > sizeof(room_) - used_) HandOver();
    if (piece.size() > sizeof(room_)) {
      property_->AppendValue(piece);
      return;
    }
    std::memcpy(room_ + used_, piece.data(), piece.size());
    used_ += piece.size();
  }

  /// Appends what is gathered to the property.
  void HandOver() {
    if (used_ > 0) property_->AppendValue(std::string_view(room_, used_));
    used_ = 0;
  }

 private:
  YRCSSElement* property_;
  char room_[256];
  std::size_t used_ = 0;
};

}  // namespace

YRCSSElement* add_to_css_model(const std::string& text, YRDTDElementStruct* node,
                               YRCSSElement* target) {
  if (node == nullptr || node->dtd == nullptr) return nullptr;
  // The kind that made a node is the one its grammar registers under the
  // node's name in every grammar (a kind registered under a second name adds
  // nothing to a CSS model).
  if (node->element != nullptr) return node->element->AddToCSSModel(text, node, target);
  return add_by_registered_kind(text, node, target);
}

void add_children_to_css_model(const std::string& text, YRDTDElementStruct* node,
                               YRCSSElement* target) {
  for (YRDTDElementStruct* child : node->children) add_to_css_model(text, child, target);
}

YRXMLComplexElement* YRDTDElement_DocumentCSS::CreateResultObject(const std::string& text,
                                                                  YRDTDElementStruct* node) {
  return run_builder("", [&] { return std::make_unique<YRCSSDocument>(text, node); });
}

YRCSSElement* YRDTDElement_DocumentCSS::AddToCSSModel(const std::string& text,
                                                      YRDTDElementStruct* node,
                                                      YRCSSElement* target) {
  add_children_to_css_model(text, node, target);
  return nullptr;
}

YRCSSElement* YRDTDElement_WhitespaceCSS::AddToCSSModel(const std::string& text,
                                                        YRDTDElementStruct* node,
                                                        YRCSSElement* target) {
  const CSSKindNames& names = css_kind_names();
  for (YRDTDElementStruct* child : node->children) {
    if (child->name == names.comment) add_to_css_model(text, child, target);
  }
  return nullptr;
}

YRCSSElement* YRDTDElement_CommentCSS::AddToCSSModel(const std::string& text,
                                                     YRDTDElementStruct* node,
                                                     YRCSSElement* target) {
  const int64_t start = node->posstart;
  if (start + 2 > static_cast<int64_t>(text.size())) return nullptr;
  target->Add(new YRCSSComment(source_span(text, start + 2, int64_t{node->posend} - 2)));
  return nullptr;
}

// Each rule collects what follows its selector up to the end of its block;
// whitespace before a selector or after a "}" belongs to the level around.
YRCSSElement* YRDTDElement_AtSelectorsCSS::AddToCSSModel(const std::string& text,
                                                         YRDTDElementStruct* node,
                                                         YRCSSElement* target) {
  YRCSSElement* rule = nullptr;
  const CSSKindNames& names = css_kind_names();
  for (YRDTDElementStruct* child : node->children) {
    const YRKindName& kind = child->name;
    if (kind == names.selectors) {
      rule = target->Add(add_to_css_model(text, child, target));
    } else if (kind == names.ruleSet) {
      add_to_css_model(text, child, rule != nullptr ? rule : target);
      rule = nullptr;
    } else if (kind == names.definitions) {
      if (rule != nullptr) add_to_css_model(text, child, rule);
      rule = nullptr;
    } else if (kind == names.whitespace) {
      add_to_css_model(text, child, rule != nullptr ? rule : target);
    } else if (kind == names.atStatement) {
      add_to_css_model(text, child, target);
    } else if (kind == names.endDefinition) {
      rule = nullptr;  // an empty block ends here too
    }
  }
  return nullptr;
}

YRCSSElement* YRDTDElement_AtStatementCSS::AddToCSSModel(const std::string& text,
                                                         YRDTDElementStruct* node,
                                                         YRCSSElement* target) {
  target->Add(new YRCSSAtStatement(node->SourceText(text)));
  return nullptr;
}

YRCSSElement* YRDTDElement_SelectorsCSS::AddToCSSModel(const std::string& text,
                                                       YRDTDElementStruct* node, YRCSSElement*) {
  const std::string_view selector = node->SourceView(text);
  if (selector.empty()) return nullptr;
  if (selector.substr(0, 6) == "@media") return new YRCSSMediaSelector(std::string(selector));
  return new YRCSSSelector(std::string(selector));
}

YRCSSElement* YRDTDElement_DefinitionsCSS::AddToCSSModel(const std::string& text,
                                                         YRDTDElementStruct* node,
                                                         YRCSSElement* target) {
  // A property waits for its value set; one that none follows is dropped.
  std::unique_ptr<YRCSSElement> waiting;
  const CSSKindNames& names = css_kind_names();
  for (YRDTDElementStruct* child : node->children) {
    if (waiting == nullptr && child->name == names.property) {
      waiting.reset(add_to_css_model(text, child, target));
    } else if (waiting != nullptr && child->name == names.valueSet) {
      YRCSSElement* property = target->Add(waiting.release());
      if (property != nullptr) add_to_css_model(text, child, property);
    }
  }
  return nullptr;
}

YRCSSElement* YRDTDElement_PropertyCSS::AddToCSSModel(const std::string& text,
                                                      YRDTDElementStruct* node, YRCSSElement*) {
  return new YRCSSBaseclassProperty(nullptr, node->SourceText(text), std::string());
}

YRCSSElement* YRDTDElement_ValueSetCSS::AddToCSSModel(const std::string& text,
                                                      YRDTDElementStruct* node,
                                                      YRCSSElement* target) {
  GatheredValue value(target);
  bool afterValue = false;  // values side by side are kept apart by one blank
  const CSSKindNames& names = css_kind_names();
  for (YRDTDElementStruct* child : node->children) {
    if (child->name == names.value) {
      if (afterValue) value.AppendValue(" ");
      add_to_css_model(text, child, &value);
      afterValue = true;
    } else if (child->name == names.valueOr) {
      add_to_css_model(text, child, &value);
      afterValue = false;
    }
  }
  value.HandOver();
  return nullptr;
}

YRCSSElement* YRDTDElement_ValueCSS::AddToCSSModel(const std::string& text,
                                                   YRDTDElementStruct* node,
                                                   YRCSSElement* target) {
  target->AppendValue(node->SourceView(text));
  return nullptr;
}

YRCSSElement* YRDTDElement_ValueORCSS::AddToCSSModel(const std::string& text,
                                                     YRDTDElementStruct* node,
                                                     YRCSSElement* target) {
  target->AppendValue(node->SourceView(text));
  target->AppendValue(" ");
  return nullptr;
}
