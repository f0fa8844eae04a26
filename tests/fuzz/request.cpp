// Request reading as a connection's worker does it: the input arrives in
// pieces (the first byte is the piece size, 0 for all at once) and every
// complete request goes to a start context, which answers it on a scheduler
// job with its built-in pages, static files from a small document root, or
// the error page. The worker is driven as the manage and manage request jobs
// drive it, on this thread.

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/yrexception.h"
#include "foundation/yrscheduler.h"
#include "framework/yrkontext.h"
#include "net/yrworker.h"

namespace {

namespace fs = std::filesystem;

// A connection whose peer sends the given pieces, one per receive, and then
// closes; what the worker flushes is kept.
class FeedConnection : public YRStandardIOBuffer {
 public:
  explicit FeedConnection(std::vector<std::string> pieces)
      : YRStandardIOBuffer(8192, 8192), _pieces(std::move(pieces)) {}

  int32_t Receive() override {
    if (_next == _pieces.size()) throw YRException("peer closed", __LINE__, "fuzz");
    std::lock_guard<std::mutex> lock(inputMutex);
    const std::string& piece = _pieces[_next++];
    input.Write(piece.data(), static_cast<uint32_t>(piece.size()));
    return 1;
  }

  void Flush() override {
    std::lock_guard<std::mutex> lock(outputMutex);
    sent.append(output.Data(), output.Length());
    output.Clear();
  }

  std::string sent;

 private:
  std::vector<std::string> _pieces;
  size_t _next = 0;
};

std::vector<std::string> pieces_of(const uint8_t* data, size_t size) {
  if (size == 0) return {};
  const size_t pieceSize = data[0] == 0 ? size : data[0];
  std::vector<std::string> pieces;
  for (size_t at = 1; at < size; at += pieceSize) {
    pieces.emplace_back(reinterpret_cast<const char*>(data) + at, std::min(pieceSize, size - at));
  }
  return pieces;
}

const fs::path documentRoot = fs::temp_directory_path() / ("yrfuzz-root-" + std::to_string(getpid()));

void remove_document_root() { fs::remove_all(documentRoot); }

YRSorvekScheduler2* scheduler = nullptr;
YRHTMLStartKontext* context = nullptr;

// Reads, dispatches and sends until the peer has closed and everything it
// asked for is answered, or the worker is finished.
void serve(YRStandardWorkerObjectHTTP& worker) {
  std::mutex waitMutex;
  std::condition_variable signal;
  for (;;) {
    bool complete = false;
    try {
      if (worker.Receive() == 0) continue;
      worker.ReadRequest(complete, &signal);
    } catch (const YRException&) {
      return;  // the peer closed, or the worker finished
    }
    if (!complete) continue;
    worker.DispatchTo(context, true);
    while (!worker.IsFinished()) {
      worker.Send();
      worker.Flush();
      if (worker.IsIdle()) break;
      std::unique_lock<std::mutex> lock(waitMutex);
      signal.wait_for(lock, std::chrono::milliseconds(1));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fs::create_directories(documentRoot / "sub");
  std::ofstream(documentRoot / "index.html") << "<html><body>index</body></html>\n";
  std::ofstream(documentRoot / "sub" / "a.css") << "body { color: red; }\n";
  std::ofstream(documentRoot / "b.js") << "var b = 1;\n";
  std::atexit(remove_document_root);
  // Both live as long as the process: the scheduler's threads outlast any input.
  scheduler = new YRSorvekScheduler2();
  context = new YRHTMLStartKontext(scheduler, 0);
  context->SetDocumentRoot(documentRoot.string());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto* connection = new FeedConnection(pieces_of(data, size));
  YRStandardWorkerObjectHTTP worker(connection, {{"type", "http"}, {"host", "127.0.0.1"}});
  serve(worker);
  return 0;
}
