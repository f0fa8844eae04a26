#pragma once
// The hidden forms that page controls submit: a widget's form posts the
// command "frimowidgethandler" with the widget's new value, a command
// button's form posts to the button's name, and a worker page's command form
// posts to the command's address with an option value.

#include <cstdint>
#include <string>

#include "model/yrhtmlbase.h"
#include "model/yrhtmlelements.h"

/// "formcommand" followed by the counter, which then grows by one.
std::string yr_command_form_name(uint32_t& counter);

/// A widget's form; the browser fills "frimogeometry" when it submits.
class YRHTML_CommandFormN : public YRHTML_BaseElement2 {
 public:
  YRHTML_CommandFormN(const std::string& id, const std::string& action,
                      const std::string& frimoid, const std::string& widget);
};

/// A command button's form.
class YRHTML_CommandFormN1 : public YRHTML_BaseElement2 {
 public:
  YRHTML_CommandFormN1(const std::string& id, const std::string& action,
                       const std::string& frimoid);
};

/// A worker page's command form: "cf_option" carries the option value; the
/// fixed "sessionid" field goes along unread.
class YRHTML_CommandForm : public YRHTML_form2 {
 public:
  YRHTML_CommandForm(const std::string& id, const std::string& action);
};

/// The hidden field that every worker command form carries.
YRXMLComplexElement* yr_session_id_input();
