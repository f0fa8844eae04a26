#pragma once
// Server-side reactions to browser events on elements of a context's current
// page: an element's event is bound to a handler, the page gets the widget
// script and form once, and the event arrives as a POST to
// "/frimowidget.handler" whose answer is a script the browser runs. The
// script writers change the page model and return the matching statement.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "framework/yrelementwatch.h"
#include "model/yrelement.h"
#include "net/yrinheader.h"
#include "net/yroutheader.h"

class YRHTMLStartKontextN;
class YRHTML_BaseElement2;

/// Gives the script the browser runs for an event of the element of that id.
using YRWidgetHandler = std::function<std::string(const std::string& id, YRHTMLinHeader& in)>;

/// The browser window as a form's "frimogeometry" field describes it.
struct YRGeometry {
  int32_t bodyHeight = 0;    // "boh"
  int32_t bodyWidth = 0;     // "bow"
  int32_t windowWidth = 0;   // "wiw"
  int32_t windowHeight = 0;  // "wih"
  int32_t pageXOffset = 0;   // "pxo"
  int32_t pageYOffset = 0;   // "pyo"
  int32_t mouseX = 0;        // "mpx"
  int32_t mouseY = 0;        // "mpy"
};

class YRWidgetManager : public YRWidgetManager_base {
 public:
  /// One bound element (or modal dialog) of the page.
  struct BoundElement {
    /// "frimodummy" in the placeholder, "" for bindings, the key for modals.
    std::string marker;
    YRXMLComplexElement* element = nullptr;
    YRXMLComplexElement* lock = nullptr;
    YRXMLComplexElement* envelope = nullptr;
    std::map<std::string, YRWidgetHandler> handlers;
  };

  YRWidgetManager();
  YRWidgetManager(const YRWidgetManager&) = delete;
  YRWidgetManager& operator=(const YRWidgetManager&) = delete;
  ~YRWidgetManager() override;

  /// Forgets every record that points at the dying element.
  void ElementDestroyed(YRXMLComplexElement* element) override;
  virtual void ForgetElements();
  virtual std::string RemoveElementScript(const std::string& id, YRHTMLStartKontextN* context);
  /// Binds the event of the element with that id; the statement that marks it
  /// in the loaded page, or "" (not found, or options hold "silent").
  virtual std::string BindAction(const std::string& id, YRHTMLStartKontextN* context,
                                 const std::string& event, const YRWidgetHandler& handler,
                                 std::map<std::string, std::string>& options);
  /// BindAction with "silent" written into the caller's options.
  virtual std::string BindActionSilent(const std::string& id, YRHTMLStartKontextN* context,
                                       const std::string& event, const YRWidgetHandler& handler,
                                       std::map<std::string, std::string>& options);
  /// Shows the dialog (the page takes it) over a lock layer; the statements that build both.
  virtual std::string OpenModal(const std::string& id, YRXMLComplexElement* dialog,
                                YRHTMLStartKontextN* context);
  /// The work function of "/frimowidget.handler".
  virtual void HandleWidgetAction(YRHTMLinHeader& in, YRHTMLoutHeader& out);
  virtual std::string ClearAttributeScript(const std::string& id, const std::string& event);
  virtual std::string SetAttributeScript(const std::string& id, const std::string& name,
                                         const std::string& value);
  virtual std::string SetInnerHTMLScript(const std::string& id, const std::string& text);

  /// Reads "frimogeometry"; zeros when absent or empty. A text without one of
  /// the keys, or with a value that is no number, throws std::invalid_argument.
  static YRGeometry ParseGeometry(YRHTMLinHeader& in);

  size_t ModalDepth() const { return _openModals; }

 private:
  /// Makes the context's current page the manager's; a new page forgets every record.
  void _attach_page(YRHTMLStartKontextN* context);
  /// Installs the widget script and form in the manager's page, once.
  void WidgetFormScript();
  /// The record of the id, or null.
  BoundElement* _find_record(const std::string& id);
  void _watch(YRXMLComplexElement* element);
  /// Deletes the element of that id from the page, never the page itself.
  void _delete_from_page(YRHTML_BaseElement2* page, const std::string& id);

  std::map<std::string, BoundElement> _bound;
  YRHTML_BaseElement2* _page = nullptr;
  /// The context's page generation when the manager attached to its page.
  uint64_t _pageGeneration = 0;
  YRElementWatch* _elementWatch = nullptr;
  std::string _frimoid;
  /// Dialogs opened by OpenModal and not yet removed; numbers the layers.
  size_t _openModals = 0;
};
