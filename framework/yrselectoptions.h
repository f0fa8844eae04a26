#pragma once
// The options of a select control that a widget draws: label -> value,
// drawn in label order, and the label marked as selected. The control is
// passed in, as the widget finds it; a null control changes only the list.

#include <map>
#include <string>

class YRXMLComplexElement;

class YRSelectOptions {
 public:
  /// Replaces the control's children by the options and marks the selection.
  void Draw(YRXMLComplexElement* select);
  /// Marks the option of that label; the selected label afterwards ("" when
  /// the label is no option).
  std::string Select(YRXMLComplexElement* select, const std::string& label);
  /// Selects the first option (by label) with that value; its label, or "".
  std::string SelectByValue(YRXMLComplexElement* select, const std::string& value);
  void Add(YRXMLComplexElement* select, const std::string& label, const std::string& value);
  void Clear(YRXMLComplexElement* select);
  const std::string& Selected() const { return _selected; }

 private:
  std::map<std::string, std::string> _options;
  std::string _selected;
};

/// The change handler of a control: put the new value into the form's field,
/// run the statements given, submit the form.
std::string yr_submit_on_change(const std::string& form, const std::string& field,
                                const std::string& newValue,
                                const std::string& beforeSubmit = "");
