/*
 * Turns controls of a worker page into senders of command forms: BindCommandLinks rewrites the
 * links that name a handler's path, and YRWidget_Select makes a select submit its chosen value.
 * Both add a hidden command form to the page body and set an onclick or onchange that submits it
 * with the value in "cf_option".
 */
#include "framework/yrworkercommands.h"

#include "foundation/yrexception.h"
#include "framework/yrcommandforms.h"
#include "framework/yrworkerobject.h"
#include "model/yrhtmlelements.h"

namespace {
const char kOptionField[] = "cf_option";
// Relative to the page; the worker stack finds the next worker by this path.
const char kSelectFormAction[] = "statement_account_onchange.cmd";
const char kLinkStyle[] = "cursor:pointer;text-decoration:underline;color:blue";
}  // namespace

void YRContextWorkerObject::BindCommandLinks() {
  YRXMLElementList forms;
  CollectByName("form", forms, -1);
  for (YRXMLComplexElement* form : forms) form->AppendChild(yr_session_id_input());

  // A handler key "/report" looks for links whose href is exactly "report"; a handler without such
  // links adds no form.
  for (const auto& entry : handlers) {
    const std::string command = entry.first.substr(1);
    YRXMLElementList links;
    CollectByAttributeValue("href", command, links);
    if (links.empty()) continue;
    const std::string form = yr_command_form_name(formCounter);
    HtmlBody(new YRHTML_CommandForm(form, command));
    for (YRXMLComplexElement* link : links) {
      // Without href the browser no longer follows the link, so a click only submits the form,
      // always with the option '99'; the style keeps it looking like a link.
      link->RemoveAttribute("href");
      link->SetAttribute("style", kLinkStyle);
      link->SetAttribute("onclick", yr_submit_on_change(form, kOptionField, "'99'"));
    }
  }
}

void YRWidget_Select::Connect(const std::string& name, YRContextWorkerObject* page) {
  _name = name;
  _page = page;
  if (name.empty() || page == nullptr) {
    throw YRException("widget can't connect; missing reference", __LINE__, "yrworkercommands");
  }
  YRXMLComplexElement* select = page->FindByAttributeValue("name", name);
  // The link is tied to the widget's own watch, so it reads null after the page deletes the
  // select; with no select, no form is added and nothing is drawn.
  _element.Set(&_watch, select);
  if (select == nullptr) return;
  const std::string form = yr_command_form_name(page->formCounter);
  page->HtmlBody(new YRHTML_CommandForm(form, kSelectFormAction));
  select->SetAttribute("onchange", yr_submit_on_change(form, kOptionField,
                                                       "this.options[this.options.selectedIndex].value"));
  _options.Draw(select);
}

std::string YRWidget_Select::Select(const std::string& label) {
  return _options.Select(_element.Get(), label);
}

std::string YRWidget_Select::SelectByValue(const std::string& value) {
  return _options.SelectByValue(_element.Get(), value);
}

void YRWidget_Select::AddOption(const std::string& label, const std::string& value) {
  _options.Add(_element.Get(), label, value);
}

void YRWidget_Select::AddOptions(const std::map<std::string, std::string>& entries) {
  for (const auto& [label, value] : entries) AddOption(label, value);
}
