#include "framework/yrwidgets.h"

#include "foundation/yrexception.h"
#include "framework/yrcommandforms.h"
#include "framework/yrselectoptions.h"
#include "framework/yrstartkontext.h"
#include "model/yrhtmlelements.h"
#include "model/yrhtmlpage.h"

namespace {
// Relative to the page; the context finds the work function by the form's
// "frimocommand" field, not by this path.
const char kWidgetFormAction[] = "statement_account_onchange.cmd";
const char kWidgetValueField[] = "frimooption";

// A form that a script submits does not run its onsubmit, so the change
// handler captures the browser's geometry itself. A page without the capture
// script still submits, with the geometry "empty".
std::string submit_with_geometry(const std::string& form, const std::string& newValue) {
  return yr_submit_on_change(form, kWidgetValueField, newValue,
                             "if(typeof frimogeometrycapture=='function')"
                             "frimogeometrycapture(document.forms['" + form + "']);");
}
}  // namespace

YRWidgetN::YRWidgetN() = default;

YRWidgetN::~YRWidgetN() {
  if (_context != nullptr) _context->UnregisterWidget(this);
}

void YRWidgetN::Render() {}

void YRWidgetN::Connect(const std::string& id, YRHTMLStartKontextN* context) {
  // A widget moving to another context leaves the old one's registry.
  if (_context != nullptr && _context != context) _context->UnregisterWidget(this);
  _id = id;
  _context = context;
  if (id.empty() || context == nullptr) {
    throw YRException("widget can't connect; missing reference", __LINE__, "yrwidgets");
  }
  _context->RegisterWidget(this);
  Render();
}

std::string YRWidgetN::_attach_control() {
  YRHTML_Document2* page = _context->RequireDocument();
  YRXMLComplexElement* control = page->FindByAttributeValue("name", _id);
  _element.Set(&_context->ElementWatch(), control);
  if (control == nullptr) return "";
  const std::string form = _context->NextCommandFormName();
  page->HtmlBody(new YRHTML_CommandFormN(form, kWidgetFormAction, _context->GetFrimoID(), _id));
  return form;
}

YRWidget_SelectN::YRWidget_SelectN() = default;

void YRWidget_SelectN::Render() {
  const std::string form = _attach_control();
  YRXMLComplexElement* select = _control();
  if (select == nullptr) return;
  select->SetAttribute(
      "onchange", submit_with_geometry(form, "this.options[this.options.selectedIndex].value"));
  _options.Draw(select);
}

std::string YRWidget_SelectN::Select(const std::string& label) {
  return _options.Select(_control(), label);
}

std::string YRWidget_SelectN::SelectByValue(const std::string& value) {
  return _options.SelectByValue(_control(), value);
}

void YRWidget_SelectN::AddOption(const std::string& label, const std::string& value) {
  _options.Add(_control(), label, value);
}

void YRWidget_SelectN::AddOptions(const std::map<std::string, std::string>& entries) {
  for (const auto& [label, value] : entries) AddOption(label, value);
}

void YRWidget_SelectN::ClearOptions() { _options.Clear(_control()); }

YRWidget_InputTextN::YRWidget_InputTextN(const std::string& text) : _text(text) {}

void YRWidget_InputTextN::Render() {
  const std::string form = _attach_control();
  YRXMLComplexElement* input = _control();
  if (input == nullptr) return;
  input->SetAttribute("value", _text);
  input->SetAttribute("onchange", submit_with_geometry(form, "this.value"));
}

void YRWidget_InputTextN::SetText(const std::string& text) {
  _text = text;
  if (YRXMLComplexElement* input = _control()) input->SetAttribute("value", text);
}
