#pragma once
// Drives one connection's worker the way the server's manage and manage
// request jobs do, on the test's thread, and a context whose answers the
// test scripts.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/yrscheduler.h"
#include "framework/yrkontext.h"
#include "net/support/socketpair_connection.h"
#include "net/yrresponsestate.h"
#include "net/yrworker.h"

/// A context that answers every method with the test's function.
class ScriptedKontext : public YRHTMLStartKontext {
 public:
  using Answer = std::function<void(YRHTMLinHeader&, YRHTMLoutHeader&)>;
  ScriptedKontext(YRSorvekScheduler2* scheduler, Answer answer);
  /// Waits for requests still being answered.
  ~ScriptedKontext() override;

  void _HTMLGetIN(YRHTMLinHeader& in, YRHTMLoutHeader& out) override { _run(in, out); }
  void _HTMLPostIN(YRHTMLinHeader& in, YRHTMLoutHeader& out) override { _run(in, out); }
  void _HTMLFrimoIN(YRHTMLinHeader& in, YRHTMLoutHeader& out) override { _run(in, out); }

 private:
  void _run(YRHTMLinHeader& in, YRHTMLoutHeader& out);
  Answer _answer;
};

class WorkerDriver {
 public:
  /// Without a context every request is answered by the server itself.
  explicit WorkerDriver(YRHTMLStartKontext* context,
                        std::map<std::string, std::string> properties = {});

  /// Serves until `answers` responses went out, the worker finished (it is
  /// then deleted, closing the server's end) or `timeoutMs` passed.
  void Serve(int answers, int timeoutMs = 60000);

  int32_t serverEnd = -1;
  PeerEnd peer;
  /// Valid while the worker lives.
  SocketPairConnection* connection;
  std::unique_ptr<YRStandardWorkerObjectHTTP> worker;
  std::vector<std::string> frimoids;
  std::vector<std::unique_ptr<YRWorkerResult>> results;

 private:
  YRHTMLStartKontext* _context;
  std::shared_ptr<YRAnswerSignal> _signal = std::make_shared<YRAnswerSignal>();
};

/// The header text of a response (up to the blank line) and its body.
struct SplitResponse {
  explicit SplitResponse(const std::string& response);
  std::string header;
  std::string body;
};
