/*
 * Keeps a label-to-value map and mirrors it into a select element. Draw rebuilds the option
 * children, Select moves the "selected" mark, and Add and Clear change the list and the element
 * together. _selected takes a new label only once that label's option element is found.
 */
#include "framework/yrselectoptions.h"

#include "model/yrhtmlelements.h"

void YRSelectOptions::Draw(YRXMLComplexElement* select) {
  if (select == nullptr) return;
  select->DeleteAllChildren();
  for (const auto& [label, value] : _options) select->AppendChild(new YRHTML_option2(value, label));
  Select(select, _selected);
}

std::string YRSelectOptions::Select(YRXMLComplexElement* select, const std::string& label) {
  if (select == nullptr) return _selected;
  if (!_selected.empty()) {
    if (YRXMLComplexElement* marked = select->FindByAttributeValue("selected", "selected")) {
      marked->RemoveAttribute("selected");
    }
  }
  const auto option = _options.find(label);
  if (option == _options.end()) {
    _selected.clear();
    return "";
  }
  // The element is found by value, so labels sharing a value mark the same element. If no element
  // is found, _selected keeps its previous label.
  if (YRXMLComplexElement* chosen = select->FindByAttributeValue("value", option->second)) {
    chosen->SetAttribute("selected", "selected");
    _selected = label;
  }
  return _selected;
}

std::string YRSelectOptions::SelectByValue(YRXMLComplexElement* select, const std::string& value) {
  for (const auto& [label, optionValue] : _options) {
    if (optionValue == value) {
      Select(select, label);
      return label;
    }
  }
  return "";
}

void YRSelectOptions::Add(YRXMLComplexElement* select, const std::string& label,
                          const std::string& value) {
  _options[label] = value;
  if (select != nullptr) select->AppendChild(new YRHTML_option2(value, label));
}

void YRSelectOptions::Clear(YRXMLComplexElement* select) {
  if (select != nullptr) select->DeleteAllChildren();
  _options.clear();
}

// The parts are pasted in unescaped. newValue is a script expression such as this.value, and form
// and field must not contain a single quote.
std::string yr_submit_on_change(const std::string& form, const std::string& field,
                                const std::string& newValue, const std::string& beforeSubmit) {
  return "javascript:document.forms['" + form + "'].elements['" + field + "'].value=" + newValue +
         ";" + beforeSubmit + "document.forms['" + form + "'].submit();";
}
