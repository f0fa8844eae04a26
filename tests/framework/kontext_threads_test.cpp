// The context base: its request queue, failing handlers, and the answers
// every context gives without a work function.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "foundation/yrscheduler.h"
#include "framework/support/exchange.h"
#include "framework/yrkontext.h"
#include "framework/yrscriptlibrary.h"
#include "net/yrresponsestate.h"

namespace {

using namespace std::chrono_literals;

// A context whose GET answer is the test's function, framed as every
// handler frames its answer.
class TestKontext : public YRHTMLStartKontext {
 public:
  // Keeps the test's function so that _HTMLGetIN can call it for the matching exchange.
  TestKontext(YRSorvekScheduler2* scheduler, std::function<void(Exchange&)> answer)
      : YRHTMLStartKontext(scheduler, 1), _answer(std::move(answer)) {}
  // Waits out the queued requests before exchanges and _answer, which those requests use, are
  // destroyed.
  ~TestKontext() override {
    while (RequestsInFlight() > 0) std::this_thread::sleep_for(1ms);
  }
  // Finds the Exchange whose in member is this very header, compared by address, so the function
  // also gets the matching out.
  void _HTMLGetIN(YRHTMLinHeader& in, YRHTMLoutHeader& out) override {
    yr_begin_response(out);
    for (Exchange* exchange : exchanges) {
      if (&exchange->in == &in) _answer(*exchange);
    }
    yr_complete_response(out);
  }
  // Filled by the test before any request is made; the handler only reads it.
  std::vector<Exchange*> exchanges;

 private:
  std::function<void(Exchange&)> _answer;
};

// Waits for a bare context's jobs before it is deleted.
void Drain(const YRHTMLStartKontext& kontext) {
  while (kontext.RequestsInFlight() > 0) std::this_thread::sleep_for(1ms);
}

// Callers on many threads at once: each gets its own answer complete when
// the call returns, and no two handlers of the context ever overlap.
TEST(KontextQueue, CallersAtOnceEachGetTheirAnswerOneHandlerAtATime) {
  YRSorvekScheduler2 scheduler;
  // Counts the handlers running now; a value above one on entry means two handlers overlapped.
  std::atomic<int> inHandler{0};
  std::atomic<bool> overlapped{false};
  TestKontext kontext(&scheduler, [&](Exchange& exchange) {
    if (++inHandler > 1) overlapped = true;
    // The short sleep widens the window in which a second handler could enter.
    std::this_thread::sleep_for(100us);
    // Echoing the path lets each caller tell its own answer from another caller's.
    exchange.out.SetContent(exchange.in.path);
    --inHandler;
  });
  constexpr int kCallers = 16;
  std::vector<std::unique_ptr<Exchange>> exchanges;
  for (int i = 0; i < kCallers; ++i) {
    exchanges.push_back(std::make_unique<Exchange>("/" + std::to_string(i)));
    kontext.exchanges.push_back(exchanges.back().get());
  }
  std::atomic<int> readyOnReturn{0};
  std::vector<std::thread> callers;
  for (int i = 0; i < kCallers; ++i) {
    callers.emplace_back([&, i] {
      for (int round = 0; round < 20; ++round) {
        Exchange& exchange = *exchanges[i];
        // Clears the previous round's answer, so a ready response can only come from this call.
        exchange.out.Reset(nullptr);
        kontext.HTMLGetIN(exchange.in, exchange.out);
        // The answer must be ready the moment HTMLGetIN returns, with this caller's path as body;
        // 16 callers times 20 rounds must give 320.
        if (yr_response_ready(exchange.out) && exchange.out.Body() == exchange.in.path) {
          ++readyOnReturn;
        }
      }
    });
  }
  for (std::thread& caller : callers) caller.join();
  EXPECT_FALSE(overlapped);
  EXPECT_EQ(readyOnReturn, kCallers * 20);
}

TEST(KontextQueue, ThrowingHandlerAnswers500AndTheNextRequestIsServed) {
  YRSorvekScheduler2 scheduler;
  TestKontext kontext(&scheduler, [](Exchange& exchange) {
    // One failure throws a standard exception and the next throws a plain int, so both kinds of
    // thrown value must end in a 500.
    if (exchange.in.path == "/boom") throw std::runtime_error("work function failed");
    if (exchange.in.path == "/odd") throw 42;
    exchange.out.SetContent("fine");
  });
  Exchange boom("/boom");
  Exchange odd("/odd");
  Exchange fine("/fine");
  kontext.exchanges = {&boom, &odd, &fine};
  kontext.HTMLGetIN(boom.in, boom.out);
  kontext.HTMLGetIN(odd.in, odd.out);
  // The request after the two failures is still served, with status 264 and body fine, so a
  // failing handler does not stop the queue.
  kontext.HTMLGetIN(fine.in, fine.out);
  ASSERT_TRUE(boom.Answered());
  EXPECT_EQ(boom.out.status, 500);
  ASSERT_TRUE(odd.Answered());
  EXPECT_EQ(odd.out.status, 500);
  ASSERT_TRUE(fine.Answered());
  EXPECT_EQ(fine.out.status, 264);
  EXPECT_EQ(fine.out.Body(), "fine");
}

TEST(KontextBase, BuiltInAnswers) {
  YRSorvekScheduler2 scheduler;
  YRHTMLStartKontext kontext(&scheduler, 0);
  // Of the two ids set here, the loader script below names only frimoidX.
  kontext.SetIds({{"frimoidX", 0}, {"other", 1}});
  struct Case {
    std::string path;
    std::string body;
    std::string type;
  };
  // Both dynamic paths and the hook name come from the context itself, so the expected texts are
  // built from them; inside the loader, the script path loses its leading slash.
  const Case cases[] = {
      {"/frimodhtml.js", frimo_dhtml_library(), "text/javascript"},
      {"/frimocss.css", frimo_style_sheet(), "text/css"},
      {kontext.DynamicScriptPath(),
       "\nvar Jetzt = new Date();\nvar inhalt = \"Hallo\"+Jetzt.getSeconds();\n"
       "setContent(\"id\",\"Uhr\",\"null\",inhalt);\n\n",
       "text/html"},
      {kontext.DynamicLoaderPath(),
       "\nfunction " + kontext.LoaderHook() + "\n{\n  LoadJavaScript(\"" +
           kontext.DynamicScriptPath().substr(1) + "?frimoid=frimoidX\");\n" +
           "  window.setTimeout(\"" + kontext.LoaderHook() + "\",1000);\n}\n",
       "text/javascript"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Exchange exchange(c.path);
    kontext.HTMLGetIN(exchange.in, exchange.out);
    ASSERT_TRUE(exchange.Answered());
    EXPECT_EQ(exchange.out.status, 264);
    EXPECT_EQ(exchange.out.Body(), c.body);
    EXPECT_NE(exchange.out.headerText.find("Content-Type: " + c.type + "\r\n"), std::string::npos);
  }
  // Only the prefixes are fixed; the rest of the script path and of the hook name is taken from
  // the context.
  EXPECT_EQ(kontext.DynamicScriptPath().substr(0, 10), "/varscript");
  EXPECT_EQ(kontext.LoaderHook().substr(0, 11), "dynloadhook");
  Drain(kontext);
}

TEST(KontextBase, StaticFilesFrimoAndUnknownPaths) {
  namespace fs = std::filesystem;
  // The process id in the directory name keeps concurrent test runs from sharing one root.
  const fs::path root = fs::path(YR_TEST_BINARY_DIR) / ("kontextroot" + std::to_string(getpid()));
  fs::create_directories(root);
  std::ofstream(root / "index.html") << "<html>home</html>";
  YRSorvekScheduler2 scheduler;
  YRHTMLStartKontext kontext(&scheduler, 0);
  kontext.SetDocumentRoot(root.string());

  Exchange home("/");
  kontext.HTMLGetIN(home.in, home.out);
  ASSERT_TRUE(home.Answered());
  EXPECT_EQ(home.out.status, 200);
  // A request for / is resolved to index.html in the document root.
  EXPECT_EQ(home.in.resolvedFile, (root / "index.html").string());

  // A POST for a file that does not exist is answered 404, and so is a Frimo request on a bare
  // context.
  Exchange unknown("/nothing.html", 1);
  kontext.HTMLPostIN(unknown.in, unknown.out);
  ASSERT_TRUE(unknown.Answered());
  EXPECT_EQ(unknown.out.status, 404);

  Exchange frimo("/anything", 3);
  kontext.HTMLFrimoIN(frimo.in, frimo.out);
  ASSERT_TRUE(frimo.Answered());
  EXPECT_EQ(frimo.out.status, 404);
  Drain(kontext);
  // The context is drained first, so no queued job still reads the root when it is removed.
  fs::remove_all(root);
}

}  // namespace
