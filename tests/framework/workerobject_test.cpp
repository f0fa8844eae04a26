// Page workers: their embedded frames and frame answers, and the worker
// stack that a context's base handlers drive.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/yrscheduler.h"
#include "framework/support/exchange.h"
#include "framework/yrkontext.h"
#include "framework/yrworkerobject.h"
#include "model/yrhtmlelements.h"

namespace {

/// Answers every frame script request with a fixed text.
class FixedContent : public YRIFrameContent {
 public:
  // The flag decides whether GetContent reports an answer. The text is handed out either way.
  FixedContent(bool answers, std::string text) : _answers(answers), _text(std::move(text)) {}
  // Ignores the header and the first two strings and fills only the last one. A declining provider
  // still writes its text, and the worker must leave it unused.
  bool GetContent(YRHTMLinHeader&, const std::string&, std::string&, std::string& second) override {
    second = _text;
    return _answers;
  }

 private:
  bool _answers;
  std::string _text;
};

/// The frame key that a source address ends with.
std::string key_in(const std::string& source) {
  // rfind makes the last marker win. A source without one gives "", so "frame?x=1&frimoid=graphA"
  // gives "graphA".
  const std::string marker = "&frimoid=";
  const size_t at = source.rfind(marker);
  return at == std::string::npos ? "" : source.substr(at + marker.size());
}

// Renders an element through Print so a test can compare exact markup.
std::string printed(YRXMLComplexElement* element) {
  std::ostringstream out;
  element->Print(out);
  return out.str();
}

class WorkerFrames : public ::testing::Test {
 protected:
  // Members are built scheduler, context, worker in declaration order, and the worker is destroyed
  // before its context. The single seeded id lets tests see what frames add beyond it. The "slot"
  // div is what the first frame replaces.
  WorkerFrames() : context(&scheduler, 1), worker(&context, "frame?x=1") {
    context.SetIds({{"frimoidA", 0}});
    worker.AppendChild(new YRHTML_div2("slot"));
  }
  // The source is in and out: AddIFrame appends "&frimoid=<key>" to it, so the returned string
  // carries the new frame's key. Without a "slot" element, the frame is appended instead.
  std::string AddFrame(const std::string& prefix, std::unique_ptr<YRIFrameContent> content,
                       const std::string& slot = "slot") {
    std::string source = "frame?x=1";
    worker.AddIFrame("id", slot, prefix, "300", "200", source, std::move(content));
    return source;
  }

  YRSorvekScheduler2 scheduler;
  YRHTMLStartKontext context;
  YRContextWorkerObject worker;
};

TEST_F(WorkerFrames, FramesGetKeysOfTheirOwnKnownToTheContext) {
  // The second frame asks for "other", which no element carries, so it is appended with that id.
  const std::string first = key_in(AddFrame("graph", std::make_unique<FixedContent>(true, "")));
  const std::string second =
      key_in(AddFrame("graph", std::make_unique<FixedContent>(true, ""), "other"));
  // rfind with position 0 only matches at the start, so this checks that the key begins with its
  // prefix.
  EXPECT_EQ(first.rfind("graph", 0), 0u);
  EXPECT_NE(first, second);
  // Each frame adds two ids to the context, its key and the key plus "s", both mapped to 1. The
  // context's own id stays "frimoidA".
  EXPECT_EQ(context.Ids(), (std::map<std::string, int32_t>{{"frimoidA", 0},
                                                           {first, 1},
                                                           {first + "s", 1},
                                                           {second, 1},
                                                           {second + "s", 1}}));
  EXPECT_EQ(context.GetFrimoID(), "frimoidA");
  // The first frame took the placeholder's place, the second was appended.
  ASSERT_EQ(worker.children.size(), 2u);
  EXPECT_EQ(printed(worker.children[0]),
            "<iframe height=\"200\" id=\"slot\" src=\"frame?x=1&frimoid=" + first +
                "\" width=\"300\">loading the graphic</iframe>");
  EXPECT_EQ(worker.children[1]->GetAttribute("src", ""), "frame?x=1&frimoid=" + second);
  EXPECT_EQ(worker.children[1]->GetAttribute("id", ""), "other");
}

// Guards: keys were the prefix and a number counted across the process, so
// "chart1" with 0 and "chart" with 10 were both "chart10", and counting keys
// reached every user who had a frame.
TEST_F(WorkerFrames, KeysOfTwoPrefixesNeverMeet) {
  AddFrame("chart1", std::make_unique<FixedContent>(true, ""));
  for (int frame = 0; frame < 200; ++frame) {
    AddFrame("chart", std::make_unique<FixedContent>(true, ""), "other");
  }
  // One seed plus two ids for each of the 201 frames makes 403. Any key shared by a "chart1" frame
  // and a "chart" frame would shrink the map.
  EXPECT_EQ(context.Ids().size(), 1u + 2 * 201);
}

// Guards: each frame left two ids in its context for good (2,001 ids after
// 1,000 workers with one frame).
TEST_F(WorkerFrames, TheKeysOfAGoneFrameLeaveItsContext) {
  // Each passing worker is destroyed at the end of its round, and its frame's two ids go with it,
  // leaving only the seed.
  for (int round = 0; round < 1000; ++round) {
    YRContextWorkerObject passing(&context, "frame?x=1");
    std::string source = "frame?x=1";
    passing.AddIFrame("id", "slot", "graph", "300", "200", source,
                      std::make_unique<FixedContent>(true, ""));
  }
  EXPECT_EQ(context.Ids(), (std::map<std::string, int32_t>{{"frimoidA", 0}}));
}

TEST_F(WorkerFrames, FrameRequestsGetTheLoaderPageAndTheProvidersScript) {
  // One provider's text holds a quote, an apostrophe and a backslash. Another answers with empty
  // text, and the third declines.
  const std::string graph =
      key_in(AddFrame("graph", std::make_unique<FixedContent>(true, "<p class=\"v\">it's 3\\4</p>")));
  const std::string empty = key_in(AddFrame("empty", std::make_unique<FixedContent>(true, "")));
  const std::string silent =
      key_in(AddFrame("silent", std::make_unique<FixedContent>(false, "unused")));

  // A request for the bare key gets the loader page, which polls the key plus "s" every 1000 ms.
  // HandleRequest returns the worker when it answered.
  Exchange loader("/frame?x=1&frimoid=" + graph);
  EXPECT_EQ(worker.HandleRequest(loader.in, loader.out, "/frame"), &worker);
  EXPECT_EQ(loader.out.status, 264);
  EXPECT_NE(loader.out.headerText.find("Content-Type: text/html\r\n"), std::string::npos);
  EXPECT_EQ(loader.out.Body(),
            "<!DOCTYPE html>\n"
            "<html><head><title>Tarnoxi FrimoFrame</title><script>\n"
            "function DoReload()\n{\n"
            "heads=document.getElementsByTagName(\"head\");\n"
            "script_element=document.createElement(\"script\");\n"
            "script_element.type=\"text/javascript\";\n"
            "script_element.src=\"frame?x=1&frimoid=" + graph + "s\";\n"
            "heads[0].appendChild(script_element);\n"
            "window.setTimeout(\"DoReload()\",1000);\n}\n"
            "</script></head><body onload=\"window.setTimeout('DoReload()',1000);\">\n"
            "loading the graphic...\n</body></html>\n");

  // The query lacks "x=1", so only the frimoid key picks the frame. Quotes, apostrophes and
  // backslashes each gain a backslash inside the JavaScript string.
  Exchange script("/frame?frimoid=" + graph + "s");
  EXPECT_EQ(worker.HandleRequest(script.in, script.out, "/frame"), &worker);
  EXPECT_NE(script.out.headerText.find("Content-Type: text/javascript\r\n"), std::string::npos);
  EXPECT_EQ(script.out.Body(),
            "document.body.innerHTML = \"<p class=\\\"v\\\">it\\'s 3\\\\4</p>\";\n");

  // An empty answer yields an empty body, not an assignment of "", with status 264 still set.
  Exchange blank("/frame?frimoid=" + empty + "s");
  EXPECT_EQ(worker.HandleRequest(blank.in, blank.out, "/frame"), &worker);
  EXPECT_EQ(blank.out.status, 264);
  EXPECT_EQ(blank.out.Body(), "");

  // A declining provider, an unknown key and a missing key each return nullptr and leave status
  // 500.
  for (const std::string& target :
       {"/frame?frimoid=" + silent + "s", std::string("/frame?frimoid=other"),
        std::string("/frame")}) {
    SCOPED_TRACE(target);
    Exchange ignored(target);
    EXPECT_EQ(worker.HandleRequest(ignored.in, ignored.out, "/frame"), nullptr);
    EXPECT_EQ(ignored.out.status, 500);
  }
}

// The window's id "win" is the element found below, which gets the drag handler.
TEST_F(WorkerFrames, AFrameWindowIsSizedFromItsFrame) {
  worker.AppendChild(new YRHTML_div2("win"));
  worker.children.back()->SetAttribute("win", "place");
  std::string source = "frame?x=1";
  worker.AddIFrameWindow("win", "place", "graph", "400", "300", source,
                         std::make_unique<FixedContent>(true, ""), "Graph");
  const std::string key = key_in(source);
  EXPECT_EQ(source, "frame?x=1&frimoid=" + key);
  EXPECT_EQ(key.rfind("graph", 0), 0u);
  EXPECT_EQ(key.substr(key.size() - 5), "abcde");
  EXPECT_EQ(context.Ids().count(key + "s"), 1u);
  YRXMLComplexElement* window = worker.FindByAttributeValue("id", "win");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetAttribute("onmousedown", ""), "frimo_start_drag(this);");
  const std::string style = window->GetAttribute("style", "");
  // Width 400 becomes 402 and height 300 becomes 316. The 100px title sits at left 150, which is
  // (400 - 100) / 2.
  EXPECT_NE(style.find("width:402px"), std::string::npos) << style;
  EXPECT_NE(style.find("height:316px"), std::string::npos) << style;
  const std::string titleStyle =
      worker.FindByAttributeValue("id", "win_frimo_windowname")->GetAttribute("style", "");
  EXPECT_NE(titleStyle.find("width:100px"), std::string::npos) << titleStyle;
  EXPECT_NE(titleStyle.find("left:150px"), std::string::npos) << titleStyle;
  EXPECT_NE(printed(window).find(">Graph</div>"), std::string::npos);

  const std::string before = worker.ToString();
  std::string untouched = "frame";
  // The width "wide" throws before anything changes: the page, the caller's source and the three
  // ids all stay as they were.
  EXPECT_THROW(worker.AddIFrameWindow("w2", "p", "graph", "wide", "300", untouched,
                                      std::make_unique<FixedContent>(true, ""), "x"),
               std::invalid_argument);
  EXPECT_EQ(worker.ToString(), before);
  EXPECT_EQ(untouched, "frame");
  EXPECT_EQ(context.Ids().size(), 3u);
}

// Both scripts and the stylesheet carry the context's id. DynamicLoaderPath loses its first
// character in the src, and the body's onload calls LoaderHook after 1000 ms.
TEST_F(WorkerFrames, DynamicLoadersAreAddedToAPage) {
  YRHTML_Document2 page;
  context.AddDynamicLoaders(&page);
  const std::string text = page.ToString();
  EXPECT_NE(text.find("<script src=\"frimodhtml.js?frimoid=frimoidA\""), std::string::npos);
  EXPECT_NE(text.find("<script src=\"" + context.DynamicLoaderPath().substr(1) +
                      "?frimoid=frimoidA\""),
            std::string::npos);
  EXPECT_NE(text.find("href=\"frimocss.css?frimoid=frimoidA\" rel=\"stylesheet\" type=\"text/css\""),
            std::string::npos);
  EXPECT_NE(text.find("<body onload=\"window.setTimeout('" + context.LoaderHook() + "',1000);\">"),
            std::string::npos)
      << text;
  // The body must come inside the html element, not after its closing tag.
  EXPECT_EQ(text.find("</html><body"), std::string::npos);
}

/// A worker that counts what the stack does to it.
struct Tally {
  int deleted = 0;
  int activated = 0;
  int resumed = 0;
  int updated = 0;
};

class TalliedWorker : public YRContextWorkerObject {
 public:
  // The name becomes the worker's only child, so a page body is just that text, such as "home".
  // Without a context, its frames register no ids.
  TalliedWorker(Tally& tally, const std::string& name, YRHTMLStartKontext* context = nullptr)
      : YRContextWorkerObject(context, ""), _tally(tally) {
    AppendChild(new YRHTML_text2(name));
  }
  // Counting deletions shows when the stack frees a worker.
  ~TalliedWorker() override { ++_tally.deleted; }
  // Returning nullptr makes the stack pop this worker and resume the one below.
  YRContextWorkerObject* Update(YRHTMLinHeader&, YRHTMLoutHeader&, const std::string&) override {
    ++_tally.updated;
    return updateGivesNull ? nullptr : this;
  }
  YRContextWorkerObject* Activate(YRHTMLinHeader& in, YRHTMLoutHeader& out,
                                  const std::string& path) override {
    ++_tally.activated;
    return YRContextWorkerObject::Activate(in, out, path);
  }
  YRContextWorkerObject* Resume(YRHTMLinHeader& in, YRHTMLoutHeader& out,
                                const std::string& path) override {
    ++_tally.resumed;
    return YRContextWorkerObject::Resume(in, out, path);
  }

  bool updateGivesNull = false;

 private:
  // A reference, so the Tally must outlive every worker. In WorkerStack it is declared before the
  // context, which owns them, and so is destroyed after it.
  Tally& _tally;
};

class WorkerStack : public ::testing::Test {
 protected:
  WorkerStack() {
    // The context takes ownership. The raw pointer stays valid while the context lives, and home
    // is pushed without Activate.
    auto owned = std::make_unique<TalliedWorker>(tally, "home");
    home = owned.get();
    context->PushWorker(std::move(owned));
  }
  std::string Ask(const std::string& path, int32_t method = 0) {
    // The method defaults to 0. The status is kept for the test and the body returned.
    Exchange exchange(path, method);
    exchange.AnswerBy(*context);
    lastStatus = exchange.out.status;
    return exchange.out.Body();
  }

  Tally tally;
  YRSorvekScheduler2 scheduler;
  std::unique_ptr<YRHTMLStartKontext> context = std::make_unique<YRHTMLStartKontext>(&scheduler, 1);
  TalliedWorker* home = nullptr;
  int32_t lastStatus = 0;
};

TEST_F(WorkerStack, HandlersAnswerWithTheirPagesAndNewWorkersArePushed) {
  home->handlers["/home"] = home;
  // Made with new. The stack owns it once the "/detail" request pushes it.
  auto* detail = new TalliedWorker(tally, "detail");
  home->handlers["/detail"] = detail;
  detail->handlers["/home"] = home;

  EXPECT_EQ(Ask("/home"), "home");
  EXPECT_EQ(lastStatus, 264);
  // With method 1 the status is 265 rather than 264. Only detail was activated, since home was
  // pushed directly.
  EXPECT_EQ(Ask("/detail", 1), "detail");
  EXPECT_EQ(lastStatus, 265);
  EXPECT_EQ(context->WorkerCount(), 2u);
  EXPECT_EQ(tally.activated, 1);

  // Back to a worker further down: the one above goes, nothing is pushed twice.
  EXPECT_EQ(Ask("/home"), "home");
  EXPECT_EQ(context->WorkerCount(), 1u);
  EXPECT_EQ(tally.deleted, 1);
  // Guards: the map below still named the deleted worker, and the next
  // request for its path used freed memory.
  EXPECT_EQ(home->FindHandler("/detail"), nullptr);
  EXPECT_NE(Ask("/detail"), "detail");
  EXPECT_EQ(lastStatus, 404);
  EXPECT_EQ(context->WorkerCount(), 1u);
  // Destroying the context deletes the one worker left on its stack, home.
  context.reset();
  EXPECT_EQ(tally.deleted, 2);
}

TEST_F(WorkerStack, AWorkerWithoutAnAnswerUnwindsToTheOneBelow) {
  auto* leaving = new TalliedWorker(tally, "leaving");
  home->handlers["/leave"] = leaving;
  leaving->handlers["/leave"] = leaving;
  EXPECT_EQ(Ask("/leave"), "leaving");
  leaving->updateGivesNull = true;
  // The popped worker is deleted, and home is resumed and answers with its own page.
  EXPECT_EQ(Ask("/leave"), "home");
  EXPECT_EQ(context->WorkerCount(), 1u);
  EXPECT_EQ(tally.deleted, 1);
  EXPECT_EQ(tally.resumed, 1);

  // The last worker stays even when it has no answer.
  home->handlers["/home"] = home;
  home->updateGivesNull = true;
  // Update returns nullptr, yet home stays and still answers with its page.
  EXPECT_EQ(Ask("/home"), "home");
  EXPECT_EQ(context->WorkerCount(), 1u);
  EXPECT_EQ(tally.deleted, 1);
}

TEST_F(WorkerStack, FrameRequestsAndTheFrimoMethodReachTheTopWorker) {
  std::string source = "frame?x=1";
  // Home has no context, so lookup of the frame key happens in the worker itself.
  home->AddIFrame("id", "graph", "graph", "10", "10", source,
                  std::make_unique<FixedContent>(true, "drawn"));
  home->handlers["/frame"] = home;
  EXPECT_EQ(Ask("/frame?x=1&frimoid=" + key_in(source)).find("<!DOCTYPE html>\n"), 0u);
  EXPECT_EQ(lastStatus, 264);
  EXPECT_EQ(Ask("/frame?x=1&frimoid=" + key_in(source) + "s"),
            "document.body.innerHTML = \"drawn\";\n");

  const int updatesBefore = tally.updated;
  // Method 3 on a handled path calls Update once more and answers with an empty body and status
  // 265. On a path with no handler it gives 404.
  EXPECT_EQ(Ask("/frame", 3), "");
  EXPECT_EQ(lastStatus, 265);
  EXPECT_EQ(tally.updated, updatesBefore + 1);
  Ask("/nothing", 3);
  EXPECT_EQ(lastStatus, 404);
}

// Guards: the keys of a gone worker's frames kept leading to its context.
TEST_F(WorkerStack, TheAnswerAfterWhichAFrameIsGoneDropsItsKeys) {
  // Built with the context, so its frame's two ids are registered there.
  auto* framed = new TalliedWorker(tally, "framed", context.get());
  std::string source = "frame";
  framed->AddIFrame("id", "graph", "graph", "10", "10", source,
                    std::make_unique<FixedContent>(true, "drawn"));
  const std::string key = key_in(source);
  home->handlers["/framed"] = framed;
  framed->handlers["/leave"] = framed;
  Ask("/framed");
  EXPECT_EQ(context->WorkerCount(), 2u);
  EXPECT_EQ(context->Ids().count(key), 1u);

  framed->updateGivesNull = true;
  Exchange leave("/leave");
  leave.AnswerBy(*context);
  EXPECT_EQ(leave.out.Body(), "home");
  // The answer that pops the worker lists both ids, key first, and the context forgets them.
  EXPECT_EQ(leave.out.DropIds(), (std::vector<std::string>{key, key + "s"}));
  EXPECT_EQ(context->Ids().count(key), 0u);
  EXPECT_EQ(context->Ids().count(key + "s"), 0u);

  home->handlers["/home"] = home;
  Exchange next("/home");
  next.AnswerBy(*context);
  // The list belongs to a single answer: the next one drops nothing.
  EXPECT_TRUE(next.out.DropIds().empty());
}

TEST(ErrorWorker, IsAWorkerOwnedByTheCaller) {
  YRSorvekScheduler2 scheduler;
  YRHTMLStartKontext context(&scheduler, 1);
  // The caller owns the returned worker through the unique_ptr, and it has no handler for "/".
  std::unique_ptr<YRContextWorkerObject> worker = context.CreateErrorWorker("failed");
  ASSERT_NE(worker, nullptr);
  EXPECT_EQ(worker->FindHandler("/"), nullptr);
}

}  // namespace
