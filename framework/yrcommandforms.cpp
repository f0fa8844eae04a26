/*
 * Builds the three posting forms as element trees, each with POST as its method and its hidden
 * fields appended as children at construction. Also provides helpers for form names and the fixed
 * session field.
 */
#include "framework/yrcommandforms.h"

#include "model/yrhtmlelements.h"

namespace {
// Sent with every worker command form; the server does not read it.
const char kSessionId[] = "37K802RTQ";

void make_posting_form(YRHTML_BaseElement2& form, const std::string& id,
                       const std::string& action) {
  form.SetAttribute("id", id);
  form.SetAttribute("method", "POST");
  form.SetAttribute("action", action);
}
}  // namespace

YRHTML_CommandFormN::YRHTML_CommandFormN(const std::string& id, const std::string& action,
                                         const std::string& frimoid,
                                         const std::string& widget)
    : YRHTML_BaseElement2("form", false) {
  make_posting_form(*this, id, action);
  SetAttribute("onsubmit", "frimogeometrycapture(this);");
  // The option field is named frimooption with value 1 and an id derived from the form id, e.g.
  // "f1_text"; the geometry field starts as "empty" until the submit script fills it.
  AppendChild(new YRHTML_input2_hidden(id + "_text", "1", "frimooption"));
  AppendChild(new YRHTML_input2_hidden("", frimoid, "frimoid"));
  AppendChild(new YRHTML_input2_hidden("", "frimowidgethandler", "frimocommand"));
  AppendChild(new YRHTML_input2_hidden("", widget, "frimowidget"));
  AppendChild(new YRHTML_input2_hidden("", "empty", "frimogeometry"));
}

YRHTML_CommandFormN1::YRHTML_CommandFormN1(const std::string& id, const std::string& action,
                                           const std::string& frimoid)
    : YRHTML_BaseElement2("form", false) {
  make_posting_form(*this, id, action);
  AppendChild(new YRHTML_input2_hidden("", frimoid, "frimoid"));
}

// Built from the default form element, then given the same id, method and action as the others.
YRHTML_CommandForm::YRHTML_CommandForm(const std::string& id, const std::string& action) {
  make_posting_form(*this, id, action);
  AppendChild(new YRHTML_input2_hidden(id + "_text", "1", "cf_option"));
  AppendChild(yr_session_id_input());
}

YRXMLComplexElement* yr_session_id_input() {
  return new YRHTML_input2_hidden("sessionid", kSessionId, "sessionid");
}

// Post-increment: a counter of 0 yields "formcommand0" and is left at 1.
std::string yr_command_form_name(uint32_t& counter) {
  return "formcommand" + std::to_string(counter++);
}
