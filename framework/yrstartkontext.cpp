/*
 * Implements the per-user context that answers browser requests. Each GET, POST or frimo request
 * restarts the idle timer. GET and POST then choose a command and run the work function registered
 * for it, or else serve a stored resource, a built-in text, the geometry script or a file. The
 * context owns its page in _page, and PageText stamps the frimoid script into it before rendering.
 * StandardHandler asks the factory for a new context, and ForwardTo or AnswerWithContext hand the
 * response over to it together with its ids.
 */
#include "framework/yrstartkontext.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <limits>

#include "foundation/yrexception.h"
#include "foundation/yrlog.h"
#include "framework/yrforwardpage.h"
#include "model/yrhtmlelements.h"
#include "model/yrhtmlpage.h"
#include "model/yrmimetype.h"
#include "net/yrapplication.h"
#include "net/yrresponsestate.h"

namespace {

// Sixteen random bytes become 32 hex digits between the fixed prefix and suffix, 46 characters in
// all.
constexpr uint32_t kFrimoidRandomBytes = 16;

// Only async-signal-safe calls: it may run on any thread, in the middle of a write.
extern "C" void report_signal(int signalNumber) {
  static const char kSigpipe[] = "a SIGPIPE happend...\n";
  static const char kOther[] = "a signal without request... strange\n";
  const char* text = signalNumber == SIGPIPE ? kSigpipe : kOther;
  const size_t length = signalNumber == SIGPIPE ? sizeof(kSigpipe) - 1 : sizeof(kOther) - 1;
  ssize_t ignored = write(STDERR_FILENO, text, length);
  (void)ignored;
}

// Loops because getrandom may return fewer bytes than asked, or fail with EINTR when a signal
// arrives. Any other error throws, so a frimoid is never built from partly filled bytes.
void fill_random(unsigned char* bytes, size_t length) {
  size_t got = 0;
  while (got < length) {
    const ssize_t n = getrandom(bytes + got, length - got, 0);
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (errno != EINTR) {
      throw YRException("no random source for the frimoid", __LINE__, "yrstartkontext");
    }
  }
}

// Records the mouse position at each mouse-down. frimogeometrycapture(form) writes the body size,
// the window inner size, that position and the page scroll offsets as "key:value" pairs into the
// form's "frimogeometry" inputs, which StampFrimoID adds.
const char kGeometryScript[] =
    "\nvar frimomousedwnX=0;\nvar frimomousedwnY=0;\n"
    "function AMouseClick(e)\n{\n  if (!e) e=window.event;\n"
    "  frimomousedwnX=e.clientX;\n  frimomousedwnY=e.clientY;\n}\n"
    "document.onmousedown=AMouseClick;\n"
    "function frimogeometrycapture(theelement)\n{\n"
    "  var inputs=theelement.getElementsByTagName('input');\n"
    "  for (var i=0;i<inputs.length;i++)\n  {\n"
    "    if (inputs[i].name=='frimogeometry')\n    {\n"
    "      inputs[i].value='boh:'+document.body.offsetHeight+';bow:'+document.body.offsetWidth+"
    "';wih:'+window.innerHeight+';wiw:'+window.innerWidth+';mpx:'+frimomousedwnX+"
    "';mpy:'+frimomousedwnY+';pxo:'+window.pageXOffset+';pyo:'+window.pageYOffset;\n"
    "    }\n  }\n}\n";

}  // namespace

std::string make_frimoid() {
  unsigned char bytes[kFrimoidRandomBytes];
  fill_random(bytes, sizeof bytes);
  static const char kHex[] = "0123456789abcdef";
  std::string frimoid = "frimoid0x";
  for (unsigned char byte : bytes) {
    frimoid += kHex[byte >> 4];
    frimoid += kHex[byte & 0xf];
  }
  return frimoid + "wumrb";
}

YRHTMLStartKontextN::YRHTMLStartKontextN(YRFrimoApplication* application, uint32_t kind,
                                         const std::string& name,
                                         std::map<std::string, std::string>& configuration,
                                         YRHTMLStartKontextN* parentContext,
                                         const std::string& title, YRContextFactory factory)
    : YRHTMLStartKontext(application->GetScheduler(), kind),
      _factory(std::move(factory)),
      _application(application),
      _timer(static_cast<int32_t>(_timeOutSeconds) * 1000000),
      _name(name),
      _title(title),
      _configuration(configuration),
      _asParent(std::make_shared<YRParentLink>()),
      _parentLink(parentContext != nullptr ? parentContext->_asParent : nullptr) {
  // Children get this shared link rather than a raw pointer, and every child of this context
  // receives the same _asParent.
  _asParent->context = this;
  // A fresh random id is registered with value 0; _hand_over marks the main id of a response 0 and
  // all others 1.
  _ids[make_frimoid()] = 0;
  SetDocumentRoot(GetConfigValue("startpath", "nix"));
  SetCgiBinPath(GetConfigValue("cgibinpath", ""));
  // Only the key's presence counts: any value, even an empty one, suppresses the standard
  // handlers.
  if (_configuration.count("no_standard_handler") == 0) _register_standard_handlers();
  // Set process-wide on each construction, so a SIGPIPE from writing to a closed connection is
  // reported rather than ending the process.
  std::signal(SIGPIPE, report_signal);
}

YRHTMLStartKontextN::~YRHTMLStartKontextN() {
  _leave_children();
  modalChild = nullptr;
  _page.reset();
}

void YRHTMLStartKontextN::_register_standard_handlers() {
  // One lambda serves "/index.html", "/" and the reload command. Both handlers ignore the trailing
  // command argument.
  auto standard = [](YRHTMLStartKontextN* context, YRHTMLinHeader& in, YRHTMLoutHeader& out,
                     std::string) { context->StandardHandler(in, out); };
  workFunctions["/index.html"] = standard;
  workFunctions["/"] = standard;
  workFunctions["frimoreloadcommand"] = standard;
  workFunctions["frimowidgethandler"] = [](YRHTMLStartKontextN* context, YRHTMLinHeader& in,
                                           YRHTMLoutHeader& out,
                                           std::string) { context->WidgetFormHandler(in, out); };
}

std::string YRHTMLStartKontextN::GetConfigValue(const std::string& key,
                                                const std::string& defaultText) const {
  const auto found = _configuration.find(key);
  return found == _configuration.end() ? defaultText : found->second;
}

void YRHTMLStartKontextN::SetBoxSize(int32_t width, int32_t height) {
  // Negative values leave that side unchanged: SetBoxSize(-1, 300) sets only the height.
  if (width >= 0) boxWidth = width;
  if (height >= 0) boxHeight = height;
}

YRHTML_Document2* YRHTMLStartKontextN::RequireDocument() {
  if (_page == nullptr) {
    throw YRException("no HTML document defined", __LINE__, "yrstartkontext");
  }
  return _page.get();
}

void YRHTMLStartKontextN::ReplacePage(std::unique_ptr<YRHTML_Document2> page) {
  _page = std::move(page);
  ++_pageGeneration;
}

void YRHTMLStartKontextN::SetTimeOut(uint32_t seconds) {
  std::lock_guard<std::mutex> lock(_contextMutex);
  _timeOutSeconds = seconds;
  // The timer counts microseconds in an int32_t, so the product fits only for timeouts up to 2147
  // seconds.
  _timer.Restart(static_cast<int32_t>(seconds) * 1000000);
}

bool YRHTMLStartKontextN::IsExpired() {
  std::lock_guard<std::mutex> lock(_contextMutex);
  // A timeout of 0 means the context never expires, and TimeToExpiry then reports the largest
  // int64_t.
  return _timeOutSeconds != 0 && _timer.Expired();
}

int64_t YRHTMLStartKontextN::TimeToExpiry() {
  std::lock_guard<std::mutex> lock(_contextMutex);
  return _timeOutSeconds == 0 ? std::numeric_limits<int64_t>::max() : _timer.Remaining();
}

void YRHTMLStartKontextN::_restart_timer() {
  std::lock_guard<std::mutex> lock(_contextMutex);
  // Called at the start of every request, so the context expires only after a full timeout without
  // requests.
  _timer.Restart(static_cast<int32_t>(_timeOutSeconds) * 1000000);
}

void YRHTMLStartKontextN::WaitForHandlers() {
  // First: a returning dialog holds the link while it calls this context.
  _leave_children();
  // An empty locked scope: it returns only once _queueMutex is free, that is, after its current
  // holder has released it.
  std::lock_guard<std::mutex> lock(_queueMutex);
}

std::string YRHTMLStartKontextN::PageName() { return "index.html"; }

std::string YRHTMLStartKontextN::PageText() {
  // Stamps on the first render and whenever restampRequested is set. Without a page nothing is
  // stamped, yet stamped still becomes true.
  if (!stamped || restampRequested) {
    restampRequested = false;
    StampFrimoIDScript();
    stamped = true;
  }
  return _page ? _page->ToString() : "";
}

void YRHTMLStartKontextN::StampFrimoIDScript() {
  const std::string frimoid = GetFrimoID();
  if (_page == nullptr || frimoid.empty()) return;
  // Each call appends a further script element to the head; earlier ones are not removed.
  _page->HtmlHead(new YRHTML_script2("", "\nfrimoid='" + frimoid + "' \n"));
}

void YRHTMLStartKontextN::StampFrimoID(const std::string& frimoid) {
  if (_page == nullptr) {
    throw YRException("the document can't be a nullptr", __LINE__, "yrstartkontext");
  }
  _page->HtmlHead(new YRHTML_script2("", "frimoid=\"" + frimoid + "\";"));
  YRXMLElementList forms;
  _page->CollectByName("form", forms, -1);
  // Every form gets a hidden "frimoid" and "frimogeometry" input if it lacks one. Every existing
  // input of that name is overwritten, which resets the geometry field to "empty".
  for (YRXMLComplexElement* form : forms) {
    for (const auto& [field, value] : {std::pair<std::string, std::string>{"frimoid", frimoid},
                                       {"frimogeometry", "empty"}}) {
      YRXMLElementList inputs;
      form->CollectByAttributeValue("name", field, inputs);
      if (inputs.empty()) form->AppendChild(new YRHTML_input2_hidden("", value, field));
      for (YRXMLComplexElement* input : inputs) input->SetAttribute("value", value);
    }
  }
}

void YRHTMLStartKontextN::WidgetValuesChanged(std::map<uintptr_t, std::string>&) {}

void YRHTMLStartKontextN::ScrollTo(int32_t x, int32_t y) {
  // The earlier scroll script is removed first, so repeated calls do not pile up. The
  // "anch"+frimoid tag is what RemoveScrollScript searches for.
  RemoveScrollScript();
  YRHTML_Document2* page = RequireDocument();
  auto* script = new YRHTML_script2(
      "", "scrollTo(" + std::to_string(x) + "," + std::to_string(y) + ");");
  script->SetAttribute("genericid", "anch" + GetFrimoID());
  page->HtmlBody(script);
}

void YRHTMLStartKontextN::RemoveScrollScript() {
  if (_page == nullptr) return;
  _page->Body()->DeleteFirstChildWhere("genericid", "anch" + GetFrimoID());
}

std::string YRHTMLStartKontextN::GeometryScript() const { return kGeometryScript; }

std::string YRHTMLStartKontextN::_command(YRHTMLinHeader& in) {
  // A pending child dialog forces the reload command, whatever was asked. Otherwise a frimocommand
  // parameter wins over the path, so path "/x" with frimocommand=frimowidgethandler runs
  // WidgetFormHandler.
  if (!pendingChildId.empty()) return "frimoreloadcommand";
  std::string name = "frimocommand";
  std::string command;
  in.GetParameter(name, command);
  return command.empty() ? in.GetPath() : command;
}

void YRHTMLStartKontextN::_HTMLGetIN(YRHTMLinHeader& in, YRHTMLoutHeader& out) {
  yr_begin_response(out);
  _restart_timer();
  // The access log has every request; only work functions are worth a line.
  const std::string command = _command(in);
  const auto work = workFunctions.find(command);
  if (work != workFunctions.end()) {
    yrlog.Channel(5) << "calling work function of " << command << std::endl;
    work->second(this, in, out, command);
    // A work function that leaves a status of 500 or more is answered with the current page as
    // HTML.
    if (out.status >= 500) yr_answer_text(out, PageText(), YR_MIME_TYPE_TEXT_HTML, false);
  } else {
    const std::string path = in.GetPath();
    // Stored resources come first, then built-in texts. The geometry script is served only when
    // neither matched, and any other path goes to file or program serving.
    if (!_answer_stored_resource(path, out) && !_answer_built_in(path, out)) {
      if (path == "/frimogeometry.js") {
        yrlog.Channel(6) << kGeometryScript << std::endl;
        yr_answer_text(out, kGeometryScript, YR_MIME_TYPE_TEXT_JAVASCRIPT, false);
      } else {
        _serve_file_or_program(in, out);
      }
    }
  }
  yr_complete_response(out);
}

void YRHTMLStartKontextN::_HTMLPostIN(YRHTMLinHeader& in, YRHTMLoutHeader& out) {
  yr_begin_response(out);
  _restart_timer();
  out.SetCreated(1, "");
  std::string name = "frimoid";
  std::string frimoid;
  if (in.GetParameter(name, frimoid)) {
    yrlog.Channel(5) << "frimoid on request: " << frimoid << std::endl;
  } else {
    yrlog.Channel(5) << "no frimoid" << std::endl;
  }
  yrlog.Channel(8) << "POST (incoming request) " << in.requestTarget << std::endl;
  const std::string command = _command(in);
  const auto work = workFunctions.find(command);
  if (work != workFunctions.end()) {
    yrlog.Channel(5) << "calling work function of " << in.GetPath() << std::endl;
    work->second(this, in, out, command);
    yrlog.Channel(5) << "POST: calling work function of " << in.requestTarget << std::endl;
    yrlog.Channel(5) << "stack size " << WorkerCount() << std::endl;
  } else {
    _serve_file_or_program(in, out);
  }
  // Unlike GET, this fallback also covers a POST that no work function handled.
  if (out.status >= 500) {
    const std::string text = PageText();
    yrlog.Channel(5) << "\nAntwort: " << text << ":Ende Antwort" << std::endl;
    yr_answer_text(out, text, YR_MIME_TYPE_TEXT_HTML, true);
  }
  yrlog.Channel(5) << "Response-Status: " << out.status << std::endl;
  yr_complete_response(out);
}

void YRHTMLStartKontextN::_HTMLFrimoIN(YRHTMLinHeader& in, YRHTMLoutHeader& out) {
  yr_begin_response(out);
  _restart_timer();
  YRHTMLStartKontext::_HTMLFrimoIN(in, out);
}

void YRHTMLStartKontextN::StandardHandler(YRHTMLinHeader&, YRHTMLoutHeader& out) {
  YRHTMLStartKontextN* context = _factory(this, _application);
  // A null context means no switch: the current page answers if there is one, and otherwise the
  // response content is left as it is.
  if (context == nullptr) {
    if (_page != nullptr) out.SetContent(PageText());
    return;
  }
  ForwardTo(context, context->Name(), out);
}

/// The context's further ids (the frames of its page workers) go along, so
/// that the server finds the context under them too.
std::string YRHTMLStartKontextN::_hand_over(YRHTMLStartKontextN* context, YRHTMLoutHeader& out) {
  if (context == nullptr) throw YRException("context must set", __LINE__, "yrstartkontext");
  out.SetContext(context);
  const std::string id = context->GetFrimoID();
  // An empty id leaves out.ids untouched. Otherwise, take out.ids {A:0} and context ids {B, C},
  // where C is the main id: emplace adds B and C as 1, all entries are set to 1, and C goes back
  // to 0, giving {A:1, B:1, C:0}.
  if (!id.empty()) {
    for (const auto& entry : context->Ids()) out.ids.emplace(entry.first, 1);
    for (auto& entry : out.ids) entry.second = 1;
    out.ids[id] = 0;
  }
  return id;
}

void YRHTMLStartKontextN::ForwardTo(YRHTMLStartKontextN* context, const std::string& target,
                                    YRHTMLoutHeader& out) {
  const std::string id = _hand_over(context, out);
  // A target ending in '?' becomes a 303 redirect carrying the id: "/app?" gives "/app?frimoid="
  // followed by the id.
  if (!target.empty() && target.back() == '?') {
    out.SetStatus(target + "frimoid=" + id, 303);
    return;
  }
  out.SetCreated(1, target);
  const std::string title = _title.empty() ? "Forward" : _title;
  if (Kind() == 0) {
    // The server's default context answers everyone: keeping the page would
    // hand this user's frimoid to the next visitor who asks for it.
    YRHTMLForwardPost page(target, id, title);
    out.SetContent(page.ToString());
    return;
  }
  ReplacePage(std::make_unique<YRHTMLForwardPost>(target, id, title));
  out.SetContent(PageText());
}

// Unlike ForwardTo, the answer is the other context's page itself, and this context records that
// context as its modal child.
void YRHTMLStartKontextN::AnswerWithContext(YRHTMLStartKontextN* context, YRHTMLoutHeader& out) {
  _hand_over(context, out);
  out.SetContent(context->PageText());
  modalChild = context;
}
