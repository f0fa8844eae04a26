#include "framework/yrcommandforms.h"

#include "model/yrhtmlelements.h"

namespace {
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
