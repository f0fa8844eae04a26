// The start context's side of widgets and command buttons: the widget
// registry, the widget form's work function and the numbered command forms.
#include <cstdint>
#include <iostream>

#include "framework/yrcommandforms.h"
#include "framework/yrstartkontext.h"
#include "framework/yrwidgets.h"
#include "model/yrhtmlpage.h"

void YRHTMLStartKontextN::RegisterWidget(YRWidgetN* widget) {
  // A later widget with the same id replaces the earlier entry.
  if (widget != nullptr) widgets[widget->GetId()] = widget;
}

void YRHTMLStartKontextN::UnregisterWidget(YRWidgetN* widget) {
  if (widget == nullptr) return;
  // Every entry: a widget connected again under another id stands under both.
  for (auto entry = widgets.begin(); entry != widgets.end();) {
    // erase returns the entry after the erased one, so the loop never steps from an erased
    // iterator.
    entry = entry->second == widget ? widgets.erase(entry) : std::next(entry);
  }
}

// Without a frimowidget parameter, or for an id not registered, the hook is skipped and only the
// page is answered; a missing frimooption gives an empty value.
void YRHTMLStartKontextN::WidgetFormHandler(YRHTMLinHeader& in, YRHTMLoutHeader& out) {
  for (const auto& [name, value] : in.parameters) std::cout << name << " = " << value << "\n";
  std::cout.flush();
  std::string name = "frimowidget";
  std::string id;
  if (in.GetParameter(name, id)) {
    const auto widget = widgets.find(id);
    if (widget != widgets.end()) {
      name = "frimooption";
      std::string option;
      in.GetParameter(name, option);
      std::map<uintptr_t, std::string> changed{
          {reinterpret_cast<uintptr_t>(widget->second), option}};
      WidgetValuesChanged(changed);
    }
  }
  if (CurrentPage() != nullptr) out.SetContent(PageText());
}

std::string YRHTMLStartKontextN::NextCommandFormName() {
  return yr_command_form_name(commandFormCounter);
}

bool YRHTMLStartKontextN::BindClickToCommand(const std::string& name, bool) {
  // RequireDocument throws without a page. Each bound element gets a form of its own, named from
  // the context's counter and appended to the body, which its onclick submits.
  YRHTML_Document2* page = RequireDocument();
  YRXMLComplexElement* element = page->FindByAttributeValue("name", name);
  if (element == nullptr) return false;
  const std::string form = NextCommandFormName();
  page->HtmlBody(new YRHTML_CommandFormN1(form, name, GetFrimoID()));
  element->SetAttribute("onclick", "javascript:document.forms['" + form + "'].submit();");
  return true;
}

void YRHTMLStartKontextN::RemoveWorkFunction(const std::string& key) { workFunctions.erase(key); }
