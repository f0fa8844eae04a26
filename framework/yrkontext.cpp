/*
 * Serves one context's HTTP requests one at a time, in arrival order, each on its caller's thread.
 * Requests are dispatched by method code to GET, POST and FRIMO handlers. A stack of worker
 * objects owned by the context answers dynamic pages: the top worker finds a handler for the path,
 * and the handler's answer may push, pop or keep workers. Other paths fall to built-in scripts and
 * a style sheet, then to static files or CGI programs. An exception from a handler becomes an
 * error answer, and a running CGI program lets later requests proceed.
 */
#include "framework/yrkontext.h"

#include <algorithm>
#include <ctime>
#include <exception>
#include <iostream>

#include "foundation/yrlog.h"
#include "framework/yrscriptlibrary.h"
#include "framework/yrworkerobject.h"
#include "model/yrhtmlelements.h"
#include "model/yrmimetype.h"
#include "net/yrcgi.h"
#include "net/yrresponsestate.h"
#include "net/yrstaticfile.h"

namespace {

// The fixed script that DynamicScript hands out for the per-context script path.
const char* const kTestScript =
    "\nvar Jetzt = new Date();\nvar inhalt = \"Hallo\"+Jetzt.getSeconds();\n"
    "setContent(\"id\",\"Uhr\",\"null\",inhalt);\n";

// A handler that throws still answers its request, with the server's error
// page; the context serves its next request as before.
void answer_failure(YRHTMLoutHeader& out, const char* what) {
  // The request is answered with status 500 through the normal completion, so the connection still
  // gets a reply.
  yrlog.Channel(1) << "request handler failed: " << what << std::endl;
  out.status = 500;
  yr_complete_response(out);
}

}  // namespace

// The time suffix makes these paths and the hook name differ between contexts made in different
// seconds: one made at second 42 serves /varscript42.js, /dynload42.js and calls dynloadhook42().
YRHTMLStartKontext::YRHTMLStartKontext(YRSorvekScheduler2* scheduler, uint32_t kind)
    : YRDevice_w_queue(scheduler), _scheduler(scheduler), _kind(kind) {
  const std::string seconds = std::to_string(static_cast<int64_t>(std::time(nullptr)));
  _dynamicScriptPath = "/varscript" + seconds + ".js";
  _dynamicLoaderPath = "/dynload" + seconds + ".js";
  _loaderHook = "dynloadhook" + seconds + "()";
}

// The context owns its workers and deletes them from the top down.
YRHTMLStartKontext::~YRHTMLStartKontext() {
  while (!_workers.empty()) {
    delete _workers.back();
    _workers.pop_back();
  }
}

// All three entry points go through the same queue, so GET, POST and FRIMO requests are answered
// in one arrival order.
void YRHTMLStartKontext::HTMLGetIN(YRHTMLinHeader& in, YRHTMLoutHeader& out) { _queue(in, out); }

void YRHTMLStartKontext::HTMLPostIN(YRHTMLinHeader& in, YRHTMLoutHeader& out) { _queue(in, out); }

void YRHTMLStartKontext::HTMLFrimoIN(YRHTMLinHeader& in, YRHTMLoutHeader& out) { _queue(in, out); }

// Each caller queues a condition variable on its own stack and waits until that variable is at the
// front. The first caller finds itself at the front and goes on at once; a second caller waits
// until the first passes the turn.
void YRHTMLStartKontext::_queue(YRHTMLinHeader& in, YRHTMLoutHeader& out) {
  std::condition_variable turn;
  {
    std::unique_lock<std::mutex> lock(_queueMutex);
    _requests.push_back(&turn);
    ++_inFlight;
    // The caller's thread answers its own request once the earlier ones are
    // answered: a job of its own would cost every request two thread
    // switches, and the answer is ready when the caller goes on.
    turn.wait(lock, [&] { return _requests.front() == &turn; });
    // Popped before the work, so while this request runs the front is the next waiter; _pass_turn
    // after the work, or _RunCGI during it, wakes that waiter.
    _requests.pop_front();
    // Lets _RunCGI release the queue's mutex while a program runs.
    _handling = &lock;
    ProcessRequest(in, out);
    _handling = nullptr;
    _pass_turn();
  }
  // Last, after the mutex is released: from here on the context may be deleted.
  --_inFlight;
}

void YRHTMLStartKontext::_pass_turn() {
  if (!_requests.empty()) _requests.front()->notify_one();
}

void YRHTMLStartKontext::ProcessRequest(YRHTMLinHeader& in, YRHTMLoutHeader& out) {
  try {
    // Codes 0, 1 and 3 select GET, POST and FRIMO; code 2 does nothing, and any other code only
    // logs, leaving out untouched.
    switch (in.methodCode) {
      case 0:
        _HTMLGetIN(in, out);
        break;
      case 1:
        _HTMLPostIN(in, out);
        break;
      case 2:
        _HTMLMethod2IN(in, out);
        break;
      case 3:
        _HTMLFrimoIN(in, out);
        break;
      default:
        yrlog.Channel(5) << "HTTP request erroneous processed" << std::endl;
        break;
    }
  } catch (const std::exception& failure) {
    answer_failure(out, failure.what());
  } catch (...) {
    answer_failure(out, "unknown exception");
  }
}

// Only the top worker is asked for a handler. Without one, the built-in paths are tried before
// files and programs.
void YRHTMLStartKontext::_HTMLGetIN(YRHTMLinHeader& in, YRHTMLoutHeader& out) {
  yr_begin_response(out);
  // The access log has every request; only work functions are worth a line.
  const std::string path = in.GetPath();
  if (YRContextWorkerObject* handler = _worker_handler(path)) {
    yrlog.Channel(5) << "calling work function of " << path << std::endl;
    const std::string text = _worker_exchange(handler, in, out, path, false);
    // When the exchange leaves a status of 500 or more, its text is sent as the body with a 200 OK
    // header.
    if (out.status >= 500) yr_answer_text(out, text, YR_MIME_TYPE_TEXT_HTML, false);
  } else {
    if (!_answer_built_in(path, out)) _serve_file_or_program(in, out);
  }
  yr_complete_response(out);
}

int32_t YRHTMLStartKontext::_HTMLMethod2IN(YRHTMLinHeader&, YRHTMLoutHeader&) { return 0; }

void YRHTMLStartKontext::_HTMLPostIN(YRHTMLinHeader& in, YRHTMLoutHeader& out) {
  yr_begin_response(out);
  yrlog.Channel(8) << "POST (incoming request) " << in.requestTarget << std::endl;
  const std::string path = in.GetPath();
  // Stays empty when no worker handles the path, so a file or program that ends with a status of
  // 500 or more is answered with an empty 201 body.
  std::string text;
  if (YRContextWorkerObject* handler = _worker_handler(path)) {
    yrlog.Channel(5) << "POST: calling work function of " << in.requestTarget << std::endl;
    yrlog.Channel(5) << "stack size " << _workers.size() << std::endl;
    text = _worker_exchange(handler, in, out, path, true);
  } else {
    _serve_file_or_program(in, out);
  }
  if (out.status >= 500) {
    yrlog.Channel(5) << "\nAntwort: " << text << ":Ende Antwort" << std::endl;
    yr_answer_text(out, text, YR_MIME_TYPE_TEXT_HTML, true);
  }
  yrlog.Channel(5) << "Response-Staus: " << out.status << std::endl;
  yr_complete_response(out);
}

void YRHTMLStartKontext::_HTMLFrimoIN(YRHTMLinHeader& in, YRHTMLoutHeader& out) {
  yr_begin_response(out);
  yrlog.Channel(8) << "FRIMO (incoming request) " << in.requestTarget << std::endl;
  std::cout << "FRIMO (incoming request) " << in.requestTarget << std::endl;
  const std::string path = in.GetPath();
  if (YRContextWorkerObject* handler = _worker_handler(path)) {
    const std::string calling = "FRIMO: calling work function of " + in.requestTarget +
                                "\nstack size " + std::to_string(_workers.size());
    yrlog.Channel(5) << calling << std::endl;
    std::cout << calling << std::endl;
    // Only Update is called here: the worker stack is not walked and no dropped ids are sent. A
    // path without a handler gets 404.
    handler->Update(in, out, path);
    if (out.status >= 500) {
      yrlog.Channel(5) << "\nAntwort: 0 bytes :Ende Antwort" << std::endl;
      yr_answer_text(out, "", YR_MIME_TYPE_TEXT_HTML, true);
    }
  } else {
    out.status = 404;
  }
  yrlog.Channel(5) << "Response-Status: " << out.status << std::endl;
  std::cout << "Response-Staus: " << out.status << std::endl;
  yr_complete_response(out);
}

void YRHTMLStartKontext::DynamicScript(std::string& script) { script = kTestScript; }

void YRHTMLStartKontext::SetDocumentRoot(const std::string& root) { _documentRoot = root; }

void YRHTMLStartKontext::SetCgiBinPath(const std::string& path) { _cgiBinPath = path; }

bool YRHTMLStartKontext::IsExpired() { return false; }

bool YRHTMLStartKontext::ReservedQueryA() { return true; }

bool YRHTMLStartKontext::ReservedQueryB() { return false; }

bool YRHTMLStartKontext::ReservedQueryC() { return false; }

int32_t YRHTMLStartKontext::_ServeFile(YRHTMLinHeader& in, YRHTMLoutHeader& out) {
  return yr_serve_file(in, out, _documentRoot, _cgiBinPath);
}

// Inside _queue the mutex is held, so a program that runs long would block the context. This
// method passes the turn to the next queued request and unlocks. It locks again afterwards, on
// return or exception, so the unique_lock in _queue still owns a locked mutex when it unlocks.
int32_t YRHTMLStartKontext::_RunCGI(YRHTMLinHeader& in, YRHTMLoutHeader& out, int32_t decision) {
  YRCgiLimits limits;
  limits.stop = &_scheduler->Stopping();
  // Called outside _queue, there is no queue lock to release.
  if (_handling == nullptr) return yr_run_cgi(in, out, decision, limits);
  // A program may run for half a minute: the context's other requests are
  // handled meanwhile. It touches only this request's records.
  std::unique_lock<std::mutex>* const handling = _handling;
  _handling = nullptr;
  _pass_turn();
  handling->unlock();
  const auto relock = [this, handling] {
    handling->lock();
    _handling = handling;
  };
  try {
    const int32_t ran = yr_run_cgi(in, out, decision, limits);
    relock();
    return ran;
  } catch (...) {
    relock();
    throw;
  }
}

// The first id in map order whose value is 0: for {"a":1, "b":0, "c":0} this is "b"; the result is
// empty when no value is 0.
std::string YRHTMLStartKontext::GetFrimoID() const {
  for (const auto& [frimoid, value] : _ids) {
    if (value == 0) return frimoid;
  }
  return "";
}

void YRHTMLStartKontext::SetIds(const std::map<std::string, int32_t>& ids) { _ids = ids; }

// created selects the 201 Created header, otherwise 200 OK, and sets out.status to 265 or 264 to
// match.
void yr_answer_text(YRHTMLoutHeader& out, const std::string& text, int32_t mimeKind,
                    bool created) {
  out.SetBody(text.data(), static_cast<uint32_t>(text.size()));
  out.status = created ? 265 : 264;
  out.BuildHeader(created ? 201 : 200, created ? "Created" : "OK", 0, mimeKind, 1);
}

// Answers the four paths this context makes up itself; false for any other path, so the caller
// goes on to files and programs.
bool YRHTMLStartKontext::_answer_built_in(const std::string& path, YRHTMLoutHeader& out) {
  if (path == _dynamicScriptPath) {
    std::string script;
    DynamicScript(script);
    script += "\n";
    yrlog.Channel(6) << script << std::endl;
    yr_answer_text(out, script, YR_MIME_TYPE_TEXT_HTML, false);
  } else if (path == _dynamicLoaderPath) {
    const std::string loader = _loader_script();
    yrlog.Channel(6) << loader << std::endl;
    yr_answer_text(out, loader, YR_MIME_TYPE_TEXT_JAVASCRIPT, false);
  } else if (path == "/frimodhtml.js") {
    yr_answer_text(out, frimo_dhtml_library(), YR_MIME_TYPE_TEXT_JAVASCRIPT, false);
  } else if (path == "/frimocss.css") {
    yr_answer_text(out, frimo_style_sheet(), YR_MIME_TYPE_TEXT_CSS, false);
  } else {
    return false;
  }
  return true;
}

void YRHTMLStartKontext::_serve_file_or_program(YRHTMLinHeader& in, YRHTMLoutHeader& out) {
  const int32_t decision = _ServeFile(in, out);
  // A decision under 200 from the file server sends the request to _RunCGI with that decision.
  if (decision < 200) _RunCGI(in, out, decision);
}

// With hook "dynloadhook42()" and frimoid "b", this defines a function that loads
// "varscript42.js?frimoid=b" and schedules itself again after 1000 ms. substr(1) drops the leading
// slash so the path is relative.
std::string YRHTMLStartKontext::_loader_script() const {
  return "\nfunction " + _loaderHook + "\n{\n  LoadJavaScript(\"" + _dynamicScriptPath.substr(1) +
         "?frimoid=" + GetFrimoID() + "\");\n  window.setTimeout(\"" + _loaderHook +
         "\",1000);\n}\n";
}

std::unique_ptr<YRContextWorkerObject> YRHTMLStartKontext::CreateErrorWorker(
    const std::string& text) {
  return std::make_unique<YRContextWorkerObject_error_and_go>(text);
}

void YRHTMLStartKontext::EnterId(const std::string& id, int32_t value) { _ids[id] = value; }

// Only ids that were entered are recorded, and each goes out with the next worker exchange's
// answer.
void YRHTMLStartKontext::DropId(const std::string& id) {
  if (_ids.erase(id) != 0) _droppedIds.push_back(id);
}

// The context takes ownership of the worker and deletes it later; a null worker is ignored.
void YRHTMLStartKontext::PushWorker(std::unique_ptr<YRContextWorkerObject> worker) {
  if (worker != nullptr) _workers.push_back(worker.release());
}

YRContextWorkerObject* YRHTMLStartKontext::_worker_handler(const std::string& path) const {
  if (_workers.empty() || _workers.back() == nullptr) return nullptr;
  return _workers.back()->FindHandler(path);
}

std::string YRHTMLStartKontext::_worker_exchange(YRContextWorkerObject* handler,
                                                 YRHTMLinHeader& in, YRHTMLoutHeader& out,
                                                 const std::string& path, bool activate) {
  const std::string text = _move_along_stack(handler, in, out, path, activate);
  // Before the answer is complete: the connection reads the drop list once it is.
  for (const std::string& id : _droppedIds) out.AddDropId(id);
  _droppedIds.clear();
  return text;
}

// The stack changes as follows. With stack [A, B, C], an answer of C leaves it as it is. A new
// worker D is pushed, and activated only for POST. An answer of A deletes C and B. A null answer
// deletes C and asks B to Resume; it goes on downward until a worker resumes or only A is left.
std::string YRHTMLStartKontext::_move_along_stack(YRContextWorkerObject* handler,
                                                  YRHTMLinHeader& in, YRHTMLoutHeader& out,
                                                  const std::string& path, bool activate) {
  YRContextWorkerObject* const top = _workers.back();
  YRContextWorkerObject* next = handler->HandleRequest(in, out, path);
  if (next == nullptr) next = handler->Update(in, out, path);
  // Returns the handler's text, which may differ from the top worker's when FindHandler returned
  // another object.
  if (next == top) return handler->ToString();
  if (next != nullptr) {
    const auto onStack = std::find(_workers.begin(), _workers.end(), next);
    if (onStack == _workers.end()) {
      _workers.push_back(next);
      if (activate) next->Activate(in, out, path);
    } else {
      // A worker further down is shown again: the ones above it go, and it is
      // never on the stack twice (it would be deleted twice).
      while (_workers.back() != next) {
        delete _workers.back();
        _workers.pop_back();
      }
    }
    return next->ToString();
  }
  while (_workers.size() > 1) {
    delete _workers.back();
    _workers.pop_back();
    if (_workers.back()->Resume(in, out, path) != nullptr) break;
  }
  return _workers.back()->ToString();
}

// Adds the library script, the loader and the style sheet, each with the frimoid query. The onload
// handler starts the loader hook after 1000 ms, so the page keeps loading the per-context script.
void YRHTMLStartKontext::AddDynamicLoaders(YRHTML_BaseElement2* page) {
  const std::string id = GetFrimoID();
  page->HtmlHead(new YRHTML_script2("frimodhtml.js?frimoid=" + id));
  page->HtmlHead(new YRHTML_script2(_dynamicLoaderPath.substr(1) + "?frimoid=" + id));
  page->HtmlHead(new YRHTML_link2("frimocss.css?frimoid=" + id));
  page->HtmlBody(nullptr);  // makes the body under the html element when it is missing
  page->Body()->AppendToAttribute("onload", "window.setTimeout('" + _loaderHook + "',1000);");
}
