#include "framework/yrwidgets.h"

#include "foundation/yrexception.h"
#include "framework/yrcommandforms.h"
#include "framework/yrstartkontext.h"
#include "model/yrhtmlelements.h"
#include "model/yrhtmlpage.h"

namespace {
// Relative to the page; the context finds the work function by the form's
// "frimocommand" field, not by this path.
const char kWidgetFormAction[] = "statement_account_onchange.cmd";

/// The control's change handler: put the new value into the form, submit it.
std::string submit_on_change(const std::string& form, const std::string& newValue) {
  return "javascript:document.forms['" + form + "'].elements['frimooption'].value=" + newValue +
         ";document.forms['" + form + "'].submit();";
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
  select->SetAttribute("onchange",
                       submit_on_change(form, "this.options[this.options.selectedIndex].value"));
  select->DeleteAllChildren();
  for (const auto& [label, value] : _options) select->AppendChild(new YRHTML_option2(value, label));
  Select(_selected);
}

std::string YRWidget_SelectN::Select(const std::string& label) {
  YRXMLComplexElement* select = _control();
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
  if (YRXMLComplexElement* chosen = select->FindByAttributeValue("value", option->second)) {
    chosen->SetAttribute("selected", "selected");
    _selected = label;
  }
  return _selected;
}

std::string YRWidget_SelectN::SelectByValue(const std::string& value) {
  for (const auto& [label, optionValue] : _options) {
    if (optionValue == value) {
      Select(label);
      return label;
    }
  }
  return "";
}

void YRWidget_SelectN::AddOption(const std::string& label, const std::string& value) {
  _options[label] = value;
  if (YRXMLComplexElement* select = _control()) {
    select->AppendChild(new YRHTML_option2(value, label));
  }
}

void YRWidget_SelectN::AddOptions(const std::map<std::string, std::string>& entries) {
  for (const auto& [label, value] : entries) AddOption(label, value);
}

void YRWidget_SelectN::ClearOptions() {
  if (YRXMLComplexElement* select = _control()) select->DeleteAllChildren();
  _options.clear();
}

YRWidget_InputTextN::YRWidget_InputTextN(const std::string& text) : _text(text) {}

void YRWidget_InputTextN::Render() {
  const std::string form = _attach_control();
  YRXMLComplexElement* input = _control();
  if (input == nullptr) return;
  input->SetAttribute("value", _text);
  input->SetAttribute("onchange", submit_on_change(form, "this.value"));
}

void YRWidget_InputTextN::SetText(const std::string& text) {
  _text = text;
  if (YRXMLComplexElement* input = _control()) input->SetAttribute("value", text);
}
