/*
 * Binds page elements, by id, to handlers for browser events and opens modal dialogs behind a
 * full-window lock, keeping one record per id with the element, its handlers and any lock and
 * envelope divs. Binding and opening first attach to the context's current page; a different page
 * or generation drops every record and watch. Bound elements are registered with the context's
 * element watch, and ElementDestroyed clears a record's pointers to a destroyed element. Most
 * methods that change the server's page also return a JavaScript statement making the same change
 * in the browser. HandleWidgetAction runs the handler bound to a posted element and action.
 */
#include "framework/yrwidgetmanager.h"

#include <iostream>

#include "foundation/yrstring.h"
#include "framework/yrscriptstatements.h"
#include "framework/yrstartkontext.h"
#include "framework/yrwidgetscript.h"
#include "model/yrhtmlelements.h"
#include "model/yrhtmlpage.h"

namespace {
// The first lock layer's z-index; each further open modal lies 5 above.
constexpr uint32_t kModalBaseLayer = 1000;
// Example: with two modals open, the next lock gets z-index 1010 and its envelope 1011.
constexpr uint32_t kModalLayerStep = 5;
}  // namespace

YRWidgetManager::YRWidgetManager() = default;

// Unwatches first, so the element watch never calls back into a destroyed manager.
YRWidgetManager::~YRWidgetManager() { ForgetElements(); }

// Lock and envelope pointers are only nulled; a record goes only when its own element is
// destroyed.
void YRWidgetManager::ElementDestroyed(YRXMLComplexElement* element) {
  for (auto record = _bound.begin(); record != _bound.end();) {
    if (record->second.lock == element) record->second.lock = nullptr;
    if (record->second.envelope == element) record->second.envelope = nullptr;
    if (record->second.element == element) {
      record = _bound.erase(record);
    } else {
      ++record;
    }
  }
}

void YRWidgetManager::ForgetElements() {
  if (_elementWatch != nullptr) _elementWatch->UnwatchAll(this);
  _bound.clear();
}

void YRWidgetManager::_attach_page(YRHTMLStartKontextN* context) {
  YRHTML_Document2* page = context->RequireDocument();
  // The generation tells apart a new page that took a freed page's address; an unchanged page
  // keeps every record.
  if (page == _page && context->PageGeneration() == _pageGeneration) return;
  _frimoid = context->GetFrimoID();
  // Forgotten before the watch pointer changes, so unwatching goes to the old page's watch.
  ForgetElements();
  _elementWatch = &context->ElementWatch();
  _page = page;
  _pageGeneration = context->PageGeneration();
  WidgetFormScript();
}

void YRWidgetManager::WidgetFormScript() {
  // The element with id 'frimowidget' marks a page that already has the script, so the script and
  // the form are added once per page.
  if (_page == nullptr || _page->FindByAttributeValue("id", "frimowidget") != nullptr) return;
  auto* script = new YRHTML_script2("", frimo_widget_script());
  script->AssignAttribute("id='frimowidget'");
  _page->HtmlHead(script);
  _page->HtmlBody(new YRHTML_text2(frimo_widget_form(_frimoid)));
}

YRWidgetManager::BoundElement* YRWidgetManager::_find_record(const std::string& id) {
  const auto found = _bound.find(id);
  return found == _bound.end() ? nullptr : &found->second;
}

void YRWidgetManager::_watch(YRXMLComplexElement* element) {
  if (_elementWatch != nullptr) _elementWatch->Watch(element, this);
}

std::string YRWidgetManager::BindAction(const std::string& id, YRHTMLStartKontextN* context,
                                        const std::string& event, const YRWidgetHandler& handler,
                                        std::map<std::string, std::string>& options) {
  _attach_page(context);
  YRXMLComplexElement* element = _page->FindByAttributeValue("id", id);
  // An id that is not on the page binds nothing and returns an empty script.
  if (element == nullptr) return "";
  BoundElement& record = _bound[id];
  record.element = element;
  record.handlers[event] = handler;
  _watch(element);
  // The option's presence counts, not its value: a silent bind keeps the handler but changes no
  // attribute and returns no script.
  if (options.count("silent") != 0) return "";
  const std::string call = "frimowidgethandler(this, '" + event + "');";
  element->AssignAttribute(event + "=\"" + call + "\"");
  return set_attribute_statement(id, event, call);
}

std::string YRWidgetManager::BindActionSilent(const std::string& id,
                                              YRHTMLStartKontextN* context,
                                              const std::string& event,
                                              const YRWidgetHandler& handler,
                                              std::map<std::string, std::string>& options) {
  // The entry stays in the caller's map, so later binds that use the same map are silent too.
  options["silent"] = "true";
  return BindAction(id, context, event, handler, options);
}

std::string YRWidgetManager::OpenModal(const std::string& id, YRXMLComplexElement* dialog,
                                       YRHTMLStartKontextN* context) {
  // Attaches before the checks, so a missing page throws even for an empty id.
  _attach_page(context);
  if (id.empty() || dialog == nullptr) return "";
  const uint32_t layer = kModalBaseLayer + kModalLayerStep * static_cast<uint32_t>(_openModals);
  const std::string lockLayer = std::to_string(layer);
  const std::string envelopeLayer = std::to_string(layer + 1);

  auto* lock = new YRHTML_div2("modallock" + lockLayer);
  lock->AssignAttribute(
      "style='position:fixed; top:0; left:0; width:100%; height:100%; "
      "background-color:green; opacity:0.8; z-index:" + lockLayer + ";'");
  // The lock's script is taken alone; the envelope's script is taken after the dialog is inside
  // it, so it carries the dialog.
  std::string script = lock->ToJavaScript();
  _page->HtmlBody(lock);

  auto* envelope = new YRHTML_div2("modalenvelope" + envelopeLayer);
  envelope->AssignAttribute(
      "style='position:fixed; transform: translate(-50%, -50%); top:50%; left:50%; z-index:" +
      envelopeLayer + ";'");
  // The page takes the dialog; one that was placed elsewhere moves, so no
  // two parents own it.
  if (dialog->parent != nullptr) dialog->parent->RemoveChild(dialog);
  envelope->AppendChild(dialog);
  script += envelope->ToJavaScript();
  _page->HtmlBody(envelope);

  ++_openModals;
  BoundElement& record = _bound[id];
  // Reset, so handlers bound earlier under this id are dropped.
  record = BoundElement();
  record.marker = id;
  record.element = dialog;
  record.lock = lock;
  record.envelope = envelope;
  _watch(dialog);
  _watch(lock);
  _watch(envelope);
  return script;
}

void YRWidgetManager::_delete_from_page(YRHTML_BaseElement2* page, const std::string& id) {
  if (page == nullptr) return;
  YRXMLComplexElement* element = page->FindByAttributeValue("id", id);
  // Only the first element with that id; one without a parent is left in place.
  if (element == nullptr || element->parent == nullptr) return;
  element->parent->RemoveChild(element);
  delete element;
}

std::string YRWidgetManager::RemoveElementScript(const std::string& id,
                                                 YRHTMLStartKontextN* context) {
  std::string script;
  if (BoundElement* record = _find_record(id)) {
    script += remove_element_block(id);
    // The ids are read first: ElementDestroyed below erases the record, after which record is not
    // used.
    const std::string lockId = record->lock ? record->lock->GetAttribute("id", "") : "";
    const std::string envelopeId =
        record->envelope ? record->envelope->GetAttribute("id", "") : "";
    if (record->lock != nullptr) script += remove_element_block(lockId);
    if (record->envelope != nullptr) script += remove_element_block(envelopeId);
    // The count of open modals drops by one but never below zero.
    if (_openModals > 0) --_openModals;
    ElementDestroyed(record->element);
    YRHTML_BaseElement2* page = context != nullptr ? context->CurrentPage() : nullptr;
    _delete_from_page(page, id);
    if (!lockId.empty()) _delete_from_page(page, lockId);
    if (!envelopeId.empty()) _delete_from_page(page, envelopeId);
  }
  std::cout << "ret: " << script << std::endl;
  return script;
}

std::string YRWidgetManager::ClearAttributeScript(const std::string& id,
                                                  const std::string& event) {
  BoundElement* record = _find_record(id);
  // Only an event bound through BindAction is cleared; the attribute is set to an empty value, not
  // removed.
  if (record == nullptr || record->handlers.count(event) == 0) return "";
  record->element->SetAttribute(event, "");
  return set_attribute_statement(id, event, "");
}

std::string YRWidgetManager::SetAttributeScript(const std::string& id, const std::string& name,
                                                const std::string& value) {
  BoundElement* record = _find_record(id);
  if (record == nullptr) return "";
  record->element->SetAttribute(name, value);
  return set_attribute_statement(id, name, value);
}

std::string YRWidgetManager::SetInnerHTMLScript(const std::string& id, const std::string& text) {
  BoundElement* record = _find_record(id);
  if (record == nullptr) return "";
  // All children go and one text node takes their place, matching the browser's innerHTML
  // statement.
  record->element->DeleteAllChildren();
  record->element->AppendChild(new YRHTML_text2(text));
  return inner_html_statement(id, text);
}

void YRWidgetManager::HandleWidgetAction(YRHTMLinHeader& in, YRHTMLoutHeader& out) {
  std::string action = "nix";
  std::string elementId = "nix";
  std::string parameter = "nix";
  std::string name = "frimoaction";
  in.GetParameter(name, action);
  name = "frimoactionelement";
  in.GetParameter(name, elementId);
  name = "frimoactionparam1";
  in.GetParameter(name, parameter);
  std::cout << "content: " << action << "\ncontent1: " << elementId << "\ncontent2: " << parameter
            << std::endl;

  std::string answer = "// FrimoWidget handler\n";
  const YRWidgetHandler* handler = nullptr;
  if (const BoundElement* record = _find_record(elementId)) {
    const auto found = record->handlers.find(action);
    if (found != record->handlers.end()) handler = &found->second;
  }
  if (handler != nullptr) {
    // A copy: the handler may remove its own record while it runs.
    const YRWidgetHandler run = *handler;
    answer += run(elementId, in);
  } else {
    // Escaped as literals are: a line end in the posted fields would end the comment.
    answer += "// a handler for " + script_literal(elementId) + "/" + script_literal(action) +
              " was not found.\n";
  }
  out.SetContent(answer);
}

YRGeometry YRWidgetManager::ParseGeometry(YRHTMLinHeader& in) {
  YRGeometry geometry;
  std::string name = "frimogeometry";
  std::string text;
  in.GetParameter(name, text);
  // An empty or missing parameter gives the default geometry.
  if (text.empty()) return geometry;
  // Pairs such as 'boh:900' give bodyHeight 900; all eight keys must be present and numeric,
  // because stoi throws std::invalid_argument on an empty or non-numeric text.
  const YRStringMap values = parse_key_values(text, ";", ":");
  auto number = [&values](const char* key) {
    const auto found = values.find(key);
    return std::stoi(found == values.end() ? std::string() : found->second);
  };
  geometry.bodyHeight = number("boh");
  geometry.bodyWidth = number("bow");
  geometry.windowHeight = number("wih");
  geometry.windowWidth = number("wiw");
  geometry.pageXOffset = number("pxo");
  geometry.pageYOffset = number("pyo");
  geometry.mouseX = number("mpx");
  geometry.mouseY = number("mpy");
  return geometry;
}
