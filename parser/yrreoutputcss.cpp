#include "parser/yrreoutputcss.h"

#include "css/yrcssinspector.h"
#include "css/yrstyledeclarations.h"
#include "foundation/yrcharacterreferences.h"
#include "foundation/yrstring.h"
#include "parser/yrcssdeclarationvalue.h"

namespace {

// Names and values are compared without the white space around them, line
// breaks and tabs included: a last value followed by a line break is still
// well formed.
std::string_view trim_css(std::string_view text) { return trim_view(text, kCSSWhitespace); }

// The name of a property node and its checker; the walk keeps the last one,
// which its value set asks for again.
YRCheckedProperty& checked_property(YRReOutputWalk& walk, const YRDTDElementStruct& property) {
  YRCheckedProperty& checked = walk.checkedProperty;
  if (checked.node != &property) {
    checked.node = &property;
    checked.name = trim_css(property.SourceView(walk.text));
    checked.checker = walk.Inspector().Checker(checked.name, false);
    checked.rejection = nullptr;
  }
  return checked;
}

const std::string& rejection_message(YRReOutputWalk& walk, YRCheckedProperty& property) {
  if (property.rejection == nullptr) {
    property.rejection = &walk.Inspector().RejectionMessage(property.name);
  }
  return *property.rejection;
}

// One word per value: blanks inside a quoted value or a function call are
// encoded, so the check splits the values where the grammar did. `text` is
// the one the value set's positions refer to.
std::string& value_set_text(YRReOutputWalk& walk, const std::string& text,
                            const YRDTDElementStruct& valueSet) {
  std::string& value = walk.valueText;
  value.clear();
  for (const YRDTDElementStruct* child : valueSet.children) {
    if (child == nullptr) continue;
    if (child->name == walk.kinds.value) {
      value += ' ';
      append_encoded_spaces(value, trim_css(child->SourceView(text)));
    } else if (child->name == walk.kinds.valueOr) {
      value += ',';
    }
  }
  return value;
}

// One declaration of a style attribute, judged as read and written as
// written; false when it was rejected.
bool write_declaration(YRReOutputWalk& walk, YRDTDElementStruct& node,
                       const YRReadReferences& declarations,
                       const YRStyleDeclaration& declaration) {
  const YRStyleDeclaration::Range& whole = declaration.whole;
  const std::string_view written = declarations.WrittenRange(whole.begin, whole.end);
  if (declaration.IsBlank()) {
    walk.WriteSpan("frimoAttributePropertyStyle", written);
    return true;
  }
  const std::string_view read = declarations.Text();
  const std::string_view name = declaration.name.Of(read);
  if (declaration.HasColon()) {
    const size_t valueBegin = declaration.colon + 1;
    // Read and joined as in a style sheet, so that both judge a declaration alike.
    const YRCSSDeclarationValue value(read.substr(valueBegin, whole.end - valueBegin));
    if (value.ValueSet() != nullptr &&
        walk.Inspector().CheckProperty(name,
                                       value_set_text(walk, value.Text(), *value.ValueSet()))) {
      walk.WriteSpan("frimoAttributePropertyStyle",
                     declarations.WrittenRange(whole.begin, valueBegin));
      walk.WriteSpan("frimoAttributeValueStyle", declarations.WrittenRange(valueBegin, whole.end));
      return true;
    }
  }
  const std::string& message = walk.Inspector().RejectionMessage(name);
  node.errortext.Share(message);
  walk.WriteSpan("frimoERROR", written, node.errortext);
  // Every rejected declaration of the attribute shares its key: the last one's message stays.
  walk.ReportProblem(node, message);
  walk.styleError = true;
  return false;
}

}  // namespace

void write_property(YRReOutputWalk& walk, YRDTDElementStruct& node, std::string_view own) {
  YRCheckedProperty& property = checked_property(walk, node);
  if (property.checker != nullptr) {
    walk.WriteSpan("frimoAttributePropertyStyle", own);
  } else {
    const std::string& message = rejection_message(walk, property);
    node.errortext.Share(message);
    walk.ReportProblem(node, message);
    walk.WriteSpan("frimoERROR", own, node.errortext);
  }
  walk.currentProperty = &node;
}

void check_value_set(YRReOutputWalk& walk, YRDTDElementStruct& node) {
  YRDTDReOutput& writer = walk.writer;
  // A second value set of one declaration finds the property taken by the first.
  if (walk.currentProperty == nullptr) {
    walk.ReportProblem(node, kCSSCheckFailedMessage);
    writer.valueOk = false;
    return;
  }
  YRCheckedProperty& property = checked_property(walk, *walk.currentProperty);
  // Only the value check reads the value text: without one it is not built.
  writer.valueOk = walk.currentProperty->name == walk.kinds.property &&
                   property.checker != nullptr &&
                   property.checker->CheckValue(value_set_text(walk, walk.text, node));
  if (!writer.valueOk) {
    walk.ReportProblem(node, rejection_message(walk, property));
  }
}

void write_value(YRReOutputWalk& walk, YRDTDElementStruct& node, std::string_view own) {
  if (walk.writer.valueOk) {
    walk.WriteSpan("frimoAttributeValueStyle", own);
  } else {
    // The value set's check made the problem entry.
    node.errortext.Share(cssCheckFailedText());
    walk.WriteSpan("frimoERROR", own, node.errortext);
  }
  walk.currentProperty = nullptr;
}

void write_style_attribute(YRReOutputWalk& walk, YRDTDElementStruct& node,
                           std::string_view own) {
  // The value node holds white space, "=", white space and the value; of a
  // quoted value the quotes are not part of the declarations.
  size_t first = own.find('=');
  first = first == std::string_view::npos ? own.size() : own.find_first_not_of(kCSSWhitespace, first + 1);
  if (first == std::string_view::npos) first = own.size();
  size_t end = own.size();
  if (first < own.size() && (own[first] == '"' || own[first] == '\'')) {
    if (end > first + 1 && own.back() == own[first]) --end;
    ++first;
  }
  if (first >= end) {
    walk.WriteSpan("frimoAttributeValue", own);
    return;
  }
  walk.WriteSpan("frimoAttributeValue", own.substr(0, first));
  // Cut after its character references are read, as a browser reads the
  // attribute; the listing still shows each byte as written.
  const YRReadReferences declarations(own.substr(first, end - first));
  YRStyleDeclarationCutter cutter(declarations.Text());
  while (const std::optional<YRStyleDeclaration> declaration = cutter.Next()) {
    const bool accepted = write_declaration(walk, node, declarations, *declaration);
    if (declaration->HasSeparator()) {
      const size_t separator = declaration->separator;
      walk.WriteSpan(accepted ? "frimoAttributePropertyStyle" : "frimoERROR",
                     declarations.WrittenRange(separator, separator + 1));
    }
  }
  walk.WriteSpan("frimoAttributeValue", own.substr(end));
}
