#pragma once
// The context an application works with: its frimoid, the work functions
// that answer requests by path or command, the live request handlers, the
// current page and the forwarding of a new user to a context of their own.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/yrtime.h"
#include "framework/yrcontextfactory.h"
#include "framework/yrelementwatch.h"
#include "framework/yrkontext.h"
#include "framework/yrstringstorage.h"

class YRHTML_Document2;
class YRWidgetN;

class YRHTMLStartKontextN;

/// How a dialog reaches its parent: the parent clears it before it goes, and
/// a returning dialog holds the mutex while it calls the parent.
struct YRParentLink {
  std::mutex mutex;
  YRHTMLStartKontextN* context = nullptr;
};

/// Answers a request by filling the response; the command is the key it was found under.
using YRWorkFunction = std::function<void(YRHTMLStartKontextN* context, YRHTMLinHeader& in,
                                          YRHTMLoutHeader& out, std::string command)>;

class YRHTMLStartKontextN : public YRHTMLStartKontext {
 public:
  /// The configuration is kept by reference and must outlive the context.
  YRHTMLStartKontextN(YRFrimoApplication* application, uint32_t kind, const std::string& name,
                      std::map<std::string, std::string>& configuration,
                      YRHTMLStartKontextN* parent, const std::string& title,
                      YRContextFactory factory);
  ~YRHTMLStartKontextN() override;

  void _HTMLGetIN(YRHTMLinHeader& in, YRHTMLoutHeader& out) override;
  void _HTMLPostIN(YRHTMLinHeader& in, YRHTMLoutHeader& out) override;
  void _HTMLFrimoIN(YRHTMLinHeader& in, YRHTMLoutHeader& out) override;
  /// True once the context has had no request for its time-out (never with time-out 0).
  bool IsExpired() override;

  virtual void StampFrimoIDScript();
  virtual void StampFrimoID(const std::string& frimoid);
  /// Makes a command button of the element with that name attribute: a click
  /// posts a hidden form to the name. False when the page has no such element.
  virtual bool BindClickToCommand(const std::string& name, bool flag);
  virtual std::string PageName();
  /// Ends this context as a dialog: it leaves the registry after this answer,
  /// and the parent answers (without a parent, this context's own page).
  virtual void ReturnToParent(YRHTMLinHeader& in, YRHTMLoutHeader& out, const std::string& result);
  virtual std::string PageText();
  /// The parent's side of a dialog's return: takes the dialog's box off the
  /// page and answers the page that reloads it. Runs under this context's
  /// queue mutex, on the dialog's request.
  virtual void ChildFinished(YRHTMLinHeader& in, YRHTMLoutHeader& out, const std::string& result,
                             YRHTMLStartKontextN* child);
  /// Hook: widgets (keyed by their address) whose value the browser changed.
  virtual void WidgetValuesChanged(std::map<uintptr_t, std::string>& values);

  std::map<std::string, std::string>* GetConfig() { return &_configuration; }
  std::string GetConfigValue(const std::string& key, const std::string& defaultText) const;
  void SetBoxSize(int32_t width, int32_t height);
  /// Throws YRException "no HTML document defined" without a page.
  YRHTML_Document2* RequireDocument();
  /// The page that PageText prints, or null.
  YRHTML_Document2* CurrentPage() const { return _page.get(); }
  /// The page becomes the current one; the former page is deleted.
  void ReplacePage(std::unique_ptr<YRHTML_Document2> page);
  /// Counts the pages made current, so a new page at a freed page's address is told apart.
  uint64_t PageGeneration() const { return _pageGeneration; }
  /// The observer of the page elements that widgets and bindings point at.
  YRElementWatch& ElementWatch() { return _elementWatch; }
  /// The current page becomes the page of the HTML file (empty when the file
  /// cannot be read); true. A file that does not parse throws, leaving the
  /// new page empty.
  bool LoadPageFile(const std::string& path);
  /// As LoadPageFile, from the stored resource of that name (placeholders
  /// expanded) or else from the file of that name under the document root.
  bool LoadPage(const std::string& name, YRResourceMap& resources);
  /// The current page becomes the page of the HTML text; a text that does
  /// not parse throws, leaving the new page empty.
  void LoadPageText(const std::string& text);
  void ScrollTo(int32_t x, int32_t y);
  void RemoveScrollScript();
  /// The script served as "/frimogeometry.js".
  std::string GeometryScript() const;
  /// Seconds without a request after which the context counts as expired; 0: never.
  void SetTimeOut(uint32_t seconds);
  /// Microseconds until IsExpired turns true: 0 or less once it has, the
  /// largest value with time-out 0.
  int64_t TimeToExpiry();

  /// The standard work function of "/", "/index.html" and "frimoreloadcommand":
  /// a new context from the factory and a forward to it, or this context's page.
  void StandardHandler(YRHTMLinHeader& in, YRHTMLoutHeader& out);
  /// Hands the context to the response and answers a forward to the target.
  void ForwardTo(YRHTMLStartKontextN* context, const std::string& target, YRHTMLoutHeader& out);
  /// Hands the context to the response and answers its page; it becomes the modal child.
  void AnswerWithContext(YRHTMLStartKontextN* context, YRHTMLoutHeader& out);
  /// Shows the child (taken; deleted when this fails) in a frame over this
  /// page behind a cover and answers the page. The frame is centred in the
  /// browser window unless atOrigin is not 0. Throws before any change when
  /// the child is null, there is no page, or "frimogeometry" does not parse.
  void ShowModal(YRHTMLStartKontextN* child, YRHTMLoutHeader& out, YRHTMLinHeader& in,
                 int32_t atOrigin);
  /// The parent of a dialog while it lives; null for other contexts.
  YRHTMLStartKontextN* Parent() const;

  /// The work function of the command "frimowidgethandler": tells the context
  /// which widget's value changed, then answers the page.
  void WidgetFormHandler(YRHTMLinHeader& in, YRHTMLoutHeader& out);
  /// Enters the widget under its id (replacing another of that id); null is ignored.
  void RegisterWidget(YRWidgetN* widget);
  /// Removes every entry of the widget; null is ignored.
  void UnregisterWidget(YRWidgetN* widget);
  /// "formcommand" and the next number of the context's command forms.
  std::string NextCommandFormName();
  void RemoveWorkFunction(const std::string& key);

  /// Returns once no handler of this context runs any more and none of its
  /// dialogs reaches it, so that a context with no request in flight can be
  /// deleted safely.
  void WaitForHandlers();
  /// For a dialog that goes without returning (it expired or gave way to
  /// another context): its box leaves the parent's page, so that the parent
  /// answers normally again. Takes the parent's queue mutex: never from a
  /// handler of the parent.
  void LeaveParent();
  /// True while the page shows a dialog's box.
  bool HasOpenDialog() const { return _dialogOpen; }

  YRFrimoApplication* Application() const { return _application; }
  const std::string& Name() const { return _name; }
  const std::string& Title() const { return _title; }

  /// Work functions by path ("/...") or command name; a later entry replaces an earlier one.
  std::map<std::string, YRWorkFunction> workFunctions;
  /// Compared only, never followed: the child may be gone.
  YRHTMLStartKontextN* modalChild = nullptr;
  bool reloadFormAdded = false;
  /// While not empty every GET and POST runs "frimoreloadcommand". Set and
  /// cleared with the box (ShowModal, _close_box).
  std::string pendingChildId;
  bool restampRequested = false;
  bool stamped = false;
  uint32_t commandFormCounter = 0;
  /// The widgets of the context's pages by id; not owned.
  std::map<std::string, YRWidgetN*> widgets;
  int32_t boxWidth = 0;
  int32_t boxHeight = 0;

 protected:
  YRContextFactory _factory;

 private:
  /// The command of a request: "frimocommand", else the path; the reload
  /// command while a modal child is open.
  std::string _command(YRHTMLinHeader& in);
  void _restart_timer();
  void _register_standard_handlers();
  /// Answers the application's stored resource of the path: texts with their
  /// placeholders expanded, images as they are. False when there is none.
  bool _answer_stored_resource(const std::string& path, YRHTMLoutHeader& out);
  /// The page's scripts and canvases print with an end tag, as browsers need.
  void _restore_end_tags();
  /// Gives the context to the response: its frimoid with value 0, every other id with 1.
  static std::string _hand_over(YRHTMLStartKontextN* context, YRHTMLoutHeader& out);
  /// Its dialogs no longer reach this context.
  void _leave_children();
  /// Takes the open box (frame and cover) off the page.
  void _close_box();

  YRFrimoApplication* _application;
  /// Declared before the page, so it outlives the page's elements.
  YRElementWatch _elementWatch;
  std::unique_ptr<YRHTML_Document2> _page;
  uint64_t _pageGeneration = 0;
  std::mutex _contextMutex;  // guards the timer
  uint32_t _timeOutSeconds = 600;
  YRTimer _timer;
  std::string _name;
  std::string _title;
  std::map<std::string, std::string>& _configuration;
  /// The link this context's dialogs hold to it.
  std::shared_ptr<YRParentLink> _asParent;
  /// The link to the parent, or null.
  std::shared_ptr<YRParentLink> _parentLink;
  /// Mirrors a set pending child id for readers outside the queue mutex.
  std::atomic<bool> _dialogOpen{false};
};

/// "frimoid0x", 32 lower-case hexadecimal digits from the system's random
/// source, and "wumrb": unguessable, as it is the only key to a user's pages.
std::string make_frimoid();
