#pragma once
// The base of every context: the server-side state of one user's work. The
// HTTP server hands a complete request to it through HTMLGetIN, HTMLPostIN
// or HTMLFrimoIN; the context queues it and answers on the caller's thread,
// one request at a time.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "foundation/yrdevice.h"
#include "foundation/yrscheduler.h"
#include "net/yrinheader.h"
#include "net/yroutheader.h"
#include "net/yrrequestcontext.h"

class YRContextWorkerObject;
class YRHTML_BaseElement2;

/// Answers a text as the whole response: 200 "OK" (status 264), or 201
/// "Created" (265) when created is set; the kind is a MIME id.
void yr_answer_text(YRHTMLoutHeader& out, const std::string& text, int32_t mimeKind,
                    bool created);

class YRHTMLStartKontext : public YRDevice_w_queue, public YRRequestContext {
 public:
  /// Kind: 0 the server's default context, 1 page contexts, 2 modal dialogs.
  YRHTMLStartKontext(YRSorvekScheduler2* scheduler, uint32_t kind);
  YRHTMLStartKontext(const YRHTMLStartKontext&) = delete;
  YRHTMLStartKontext& operator=(const YRHTMLStartKontext&) = delete;
  /// Deletes the page workers, top first. Requests still queued are not
  /// touched: their records belong to the server.
  ~YRHTMLStartKontext() override;

  /// Queue the request and answer the oldest queued one; returns once that
  /// is answered (a CGI program's answer may be made meanwhile).
  void HTMLGetIN(YRHTMLinHeader& in, YRHTMLoutHeader& out) override;
  void HTMLPostIN(YRHTMLinHeader& in, YRHTMLoutHeader& out) override;
  void HTMLFrimoIN(YRHTMLinHeader& in, YRHTMLoutHeader& out) override;

  /// Request handlers by method; each completes its response (state 2).
  virtual void _HTMLGetIN(YRHTMLinHeader& in, YRHTMLoutHeader& out);
  virtual int32_t _HTMLMethod2IN(YRHTMLinHeader& in, YRHTMLoutHeader& out);
  virtual void _HTMLPostIN(YRHTMLinHeader& in, YRHTMLoutHeader& out);
  virtual void _HTMLFrimoIN(YRHTMLinHeader& in, YRHTMLoutHeader& out);
  /// The error worker, owned by the caller; the text is not used.
  virtual std::unique_ptr<YRContextWorkerObject> CreateErrorWorker(const std::string& text);
  /// The script served under the dynamic script path.
  virtual void DynamicScript(std::string& script);
  /// Answers a request, under the queue mutex. A handler that throws still
  /// gets its request answered (status 500) and leaves the context usable.
  virtual void ProcessRequest(YRHTMLinHeader& in, YRHTMLoutHeader& out);
  virtual void SetDocumentRoot(const std::string& root);
  virtual void SetCgiBinPath(const std::string& path);
  virtual bool IsExpired();
  virtual bool ReservedQueryA();
  virtual bool ReservedQueryB();
  virtual bool ReservedQueryC();

  /// The static-file decision under the document root (200, 1, 2 or 404).
  int32_t _ServeFile(YRHTMLinHeader& in, YRHTMLoutHeader& out);
  /// Runs the program that decision 1 or 2 names; -1 for another decision.
  int32_t _RunCGI(YRHTMLinHeader& in, YRHTMLoutHeader& out, int32_t decision);

  /// The first frimoid with value 0 in the id map, or "".
  std::string GetFrimoID() const;
  /// The frimoids under which the server registers this context.
  void SetIds(const std::map<std::string, int32_t>& ids) override;
  const std::map<std::string, int32_t>& Ids() const { return _ids; }
  /// Enters a further id (a page worker's frame key) with the value.
  void EnterId(const std::string& id, int32_t value);
  /// Takes a further id back (the frame is gone): it leaves the id map now,
  /// and the registry with the next answer that moves along the worker stack.
  void DropId(const std::string& id);
  /// Adds to the page the script library, the dynamic loader and the style
  /// sheet, and starts the loader when the body has loaded.
  void AddDynamicLoaders(YRHTML_BaseElement2* page);
  /// Takes the worker; it becomes the top of the worker stack.
  void PushWorker(std::unique_ptr<YRContextWorkerObject> worker);
  size_t WorkerCount() const { return _workers.size(); }
  /// Requests queued or being answered; a context with some must not be deleted.
  int32_t RequestsInFlight() const { return _inFlight; }

  YRSorvekScheduler2* Scheduler() const { return _scheduler; }
  const std::string& DocumentRoot() const { return _documentRoot; }
  const std::string& CgiBinPath() const { return _cgiBinPath; }
  const std::string& DynamicScriptPath() const { return _dynamicScriptPath; }
  const std::string& DynamicLoaderPath() const { return _dynamicLoaderPath; }
  const std::string& LoaderHook() const { return _loaderHook; }
  uint32_t Kind() const { return _kind; }

 protected:
  /// The built-in answers every context gives without a work function: the
  /// dynamic script and loader, the script library and the style sheet. False
  /// when the path is none of them.
  bool _answer_built_in(const std::string& path, YRHTMLoutHeader& out);
  /// A static file, else a CGI program, under the document root.
  void _serve_file_or_program(YRHTMLinHeader& in, YRHTMLoutHeader& out);
  /// The script that loads the dynamic script again every second.
  std::string _loader_script() const;
  /// The top worker's handler of the path, or null.
  YRContextWorkerObject* _worker_handler(const std::string& path) const;
  /// Lets the handler answer and moves along the worker stack; gives the text
  /// of the worker shown next. A POST activates a worker it pushes. The
  /// answer has the registry drop the ids taken back meanwhile.
  std::string _worker_exchange(YRContextWorkerObject* handler, YRHTMLinHeader& in,
                               YRHTMLoutHeader& out, const std::string& path, bool activate);

  /// Guards the request queue and serialises the handling of requests.
  std::mutex _queueMutex;
  /// The lock of the request being handled (under _queueMutex); a CGI
  /// program runs with it released.
  std::unique_lock<std::mutex>* _handling = nullptr;
  /// The id map: the context's frimoid under value 0, further keys under 1.
  std::map<std::string, int32_t> _ids;

 private:
  void _queue(YRHTMLinHeader& in, YRHTMLoutHeader& out);
  /// The stack part of _worker_exchange.
  std::string _move_along_stack(YRContextWorkerObject* handler, YRHTMLinHeader& in,
                                YRHTMLoutHeader& out, const std::string& path, bool activate);
  /// Under the queue mutex, once no handler holds it: wakes the oldest waiting request.
  void _pass_turn();

  YRSorvekScheduler2* const _scheduler;
  /// The requests waiting to be answered, oldest first: each by the wake-up
  /// of the caller that answers it (on that caller's stack).
  std::deque<std::condition_variable*> _requests;
  /// Page workers, owned; the last is the top.
  std::deque<YRContextWorkerObject*> _workers;
  /// Ids taken back since the last worker answer, for the registry to drop.
  std::vector<std::string> _droppedIds;
  std::string _documentRoot;
  std::string _cgiBinPath;
  YRDeviceRegistry _devices;
  std::string _dynamicScriptPath;
  std::string _dynamicLoaderPath;
  std::string _loaderHook;
  const uint32_t _kind;
  std::atomic<int32_t> _inFlight{0};
};
