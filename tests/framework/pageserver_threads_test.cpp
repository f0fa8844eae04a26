// Page contexts through the real server on a loopback port: their pages, the
// widget form and the widgets' command forms, the reload status poll, page
// workers and their frames, and failing work functions.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include "framework/support/form_page.h"
#include "framework/support/raw_http.h"
#include "framework/support/test_server.h"
#include "framework/yrpagekontext.h"
#include "framework/yrwidgets.h"
#include "framework/yrworkerobject.h"
#include "model/yrhtmlelements.h"

namespace {

/// The user's page: a select and a text input as widgets, a bound element,
/// a slow job behind a reload status page, and a work function that fails.
class ShopPage : public YRHTMLKontextN {
 public:
  explicit ShopPage(YRFrimoApplication* application)
      : YRHTMLKontextN(application, 1, "kolvey", application->Options(), nullptr) {
    ReplacePage(make_form_page());
    StampFrimoID(GetFrimoID());
    _fruit.AddOptions({{"apple", "1"}, {"pear", "2"}});
    _fruit.Connect("fruit", this);
    _name.Connect("name", this);
    std::map<std::string, std::string> options;
    WidgetManager().BindAction(
        "box", this, "onclick",
        [this](const std::string&, YRHTMLinHeader&) {
          return WidgetManager().SetInnerHTMLScript("box", "clicked \"twice\"");
        },
        options);

    // The geometry of the form goes onto the page before it is answered.
    workFunctions["frimowidgethandler"] = [this](YRHTMLStartKontextN*, YRHTMLinHeader& in,
                                                 YRHTMLoutHeader& out, std::string) {
      const YRGeometry window = YRWidgetManager::ParseGeometry(in);
      YRXMLComplexElement* label = CurrentPage()->FindByAttributeValue("id", "label");
      label->DeleteAllChildren();
      label->AppendChild(new YRHTML_text2("window " + std::to_string(window.windowWidth) + "x" +
                                          std::to_string(window.windowHeight)));
      WidgetFormHandler(in, out);
    };
    workFunctions["/start"] = [this](YRHTMLStartKontextN*, YRHTMLinHeader&, YRHTMLoutHeader& out,
                                     std::string) {
      ReloadStatusPage("final");
      out.SetContent(PageText());
    };
    workFunctions["/final"] = [](YRHTMLStartKontextN*, YRHTMLinHeader&, YRHTMLoutHeader& out,
                                 std::string) { out.SetContent("<p>final page</p>"); };
    workFunctions["/boom"] = [](YRHTMLStartKontextN*, YRHTMLinHeader&, YRHTMLoutHeader&,
                                std::string) { throw std::runtime_error("work function failed"); };
  }

  void WidgetValuesChanged(std::map<uintptr_t, std::string>& values) override {
    for (const auto& [widget, value] : values) {
      if (widget == reinterpret_cast<uintptr_t>(&_fruit)) _fruit.SelectByValue(value);
      if (widget == reinterpret_cast<uintptr_t>(&_name)) _name.SetText(value);
    }
  }
  // The final page is ready at the second poll.
  bool ReloadFinished() override { return ++_polls > 1; }

 private:
  YRWidget_SelectN _fruit;
  YRWidget_InputTextN _name;
  int _polls = 0;
};

/// Draws the frame's content on the server.
/// Draws for the page that owns it, so a frame shows whose it is.
class Drawing : public YRIFrameContent {
 public:
  explicit Drawing(YRHTMLStartKontextN* page) : _page(page) {}
  bool GetContent(YRHTMLinHeader&, const std::string&, std::string&, std::string& second) override {
    second = "<b>drawn \"here\" for " + _page->GetFrimoID() + "</b>";
    return true;
  }

 private:
  YRHTMLStartKontextN* _page;
};

/// A worker whose answer fails.
class BrokenWorker : public YRContextWorkerObject {
 public:
  BrokenWorker() : YRContextWorkerObject(nullptr, "") {}
  YRContextWorkerObject* HandleRequest(YRHTMLinHeader&, YRHTMLoutHeader&,
                                       const std::string&) override {
    throw std::runtime_error("worker failed");
  }
};

/// A context whose GET goes through its page workers, with one worker that
/// shows a frame.
class DrawingPage : public YRHTMLStartKontextN {
 public:
  explicit DrawingPage(YRFrimoApplication* application)
      : YRHTMLStartKontextN(application, 1, "drawing", application->Options(), nullptr, "",
                            [](YRHTMLStartKontextN*, YRFrimoApplication*) { return nullptr; }) {
    auto worker = std::make_unique<YRContextWorkerObject>(this, "frame?x=1");
    worker->HtmlBody(new YRHTML_div2("graph"));
    std::string source = "frame?x=1";
    worker->AddIFrame("id", "graph", "graph", "300", "200", source, std::make_unique<Drawing>(this));
    worker->handlers["/frame"] = worker.get();
    worker->handlers["/broken"] = &_broken;
    PushWorker(std::move(worker));
    // Where the forward page posts.
    workFunctions["/drawing"] = [](YRHTMLStartKontextN* context, YRHTMLinHeader&,
                                   YRHTMLoutHeader& out, std::string) {
      out.SetContent("<p>user " + context->GetFrimoID() + "</p>");
    };
  }
  void _HTMLGetIN(YRHTMLinHeader& in, YRHTMLoutHeader& out) override {
    YRHTMLStartKontext::_HTMLGetIN(in, out);
  }

 private:
  BrokenWorker _broken;
};

template <typename Page>
YRContextFactory factory_of() {
  return [](YRHTMLStartKontextN*, YRFrimoApplication* application) {
    return new Page(application);
  };
}

/// The key of the first frame on a page, or "".
std::string frame_key_in(const std::string& page) {
  const std::string marker = "src=\"frame?x=1&frimoid=";
  const size_t at = page.find(marker);
  if (at == std::string::npos) return "";
  const size_t from = at + marker.size();
  return page.substr(from, page.find('"', from) - from);
}

class PageServer : public ::testing::Test {
 protected:
  PageServer() : connection(server.Port()) { frimoid = frimoid_in(connection.Get("/").body); }

  TestServer server{factory_of<ShopPage>()};
  RawHttpConnection connection;
  std::string frimoid;
};

TEST_F(PageServer, APageContextAnswersItsPageAndTheWidgetHandler) {
  ASSERT_FALSE(frimoid.empty());
  const RawResponse page = connection.Get("/?frimoid=" + frimoid);
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("<title>form page</title>"), std::string::npos);
  EXPECT_NE(page.body.find("id=\"frimowidgetform\""), std::string::npos);

  const RawResponse unbound = connection.Post("/frimowidget.handler", "frimoid=" + frimoid);
  EXPECT_EQ(unbound.status, 201);
  EXPECT_EQ(unbound.body, "// FrimoWidget handler\n// a handler for nix/nix was not found.\n");

  // The browser posts the widget form as multipart form data.
  const std::string bound = run_command(
      "curl -s -F frimoid=" + frimoid + " -F frimoaction=onclick -F frimoactionelement=box " +
      "-F frimoactionparam1=none " + server.Url("/frimowidget.handler"));
  EXPECT_EQ(bound,
            "// FrimoWidget handler\n"
            "document.getElementById(\"box\").innerHTML=\"clicked \\\"twice\\\"\";\n");
  EXPECT_NE(connection.Get("/?frimoid=" + frimoid).body.find(">clicked \"twice\"</div>"),
            std::string::npos);
}

TEST_F(PageServer, ASelectAndATextInputPostTheirValuesWithTheGeometry) {
  const std::string geometry = "boh:600;bow:800;wih:500;wiw:700;mpx:10;mpy:20;pxo:0;pyo:30";
  const RawResponse selected = connection.Post(
      "/statement_account_onchange.cmd",
      "frimooption=2&frimoid=" + frimoid +
          "&frimocommand=frimowidgethandler&frimowidget=fruit&frimogeometry=" + geometry);
  EXPECT_EQ(selected.status, 201);
  EXPECT_NE(selected.body.find("<option selected=\"selected\" value=\"2\">pear</option>"),
            std::string::npos)
      << selected.body;
  EXPECT_NE(selected.body.find("window 700x500"), std::string::npos);

  const RawResponse typed = connection.Post(
      "/statement_account_onchange.cmd",
      "frimooption=hello&frimoid=" + frimoid +
          "&frimocommand=frimowidgethandler&frimowidget=name&frimogeometry=" + geometry);
  EXPECT_NE(typed.body.find("name=\"name\" onchange="), std::string::npos);
  EXPECT_NE(typed.body.find("value=\"hello\""), std::string::npos) << typed.body;
  EXPECT_NE(typed.body.find("<option selected=\"selected\" value=\"2\">"), std::string::npos);
}

TEST_F(PageServer, TheReloadStatusPollAnswersUntilTheFinalPageIsReady) {
  const RawResponse waiting = connection.Get("/start?frimoid=" + frimoid);
  EXPECT_NE(waiting.body.find("<title>Loading... final</title>"), std::string::npos);
  const std::string poll = "frimoid=" + frimoid + "&frimocommand=reloadstatuspage";
  EXPECT_EQ(connection.Post("/reloadstatuspageA", poll).body, "//frimojs\ndoloadXMLDocument();\n");
  EXPECT_EQ(connection.Post("/reloadstatuspageA", poll).body,
            "//frimojs\ndocument.getElementById('idloadfinalpage').submit();\n");
  EXPECT_EQ(connection.Post("/final", "frimoid=" + frimoid).body, "<p>final page</p>");
}

TEST_F(PageServer, AFailingWorkFunctionIsAnsweredAndThePageServesOn) {
  const RawResponse failed = connection.Get("/boom?frimoid=" + frimoid);
  EXPECT_EQ(failed.status, 500);
  EXPECT_NE(failed.body.find("<h1>Error 500 - Internal Server Error</h1>"), std::string::npos);
  EXPECT_EQ(connection.Get("/?frimoid=" + frimoid).status, 200);
}

TEST(PageWorkerServer, AWorkerAnswersItsFramesLoaderAndScript) {
  TestServer server(factory_of<DrawingPage>());
  RawHttpConnection connection(server.Port());
  const std::string frimoid = frimoid_in(connection.Get("/").body);
  ASSERT_FALSE(frimoid.empty());

  const RawResponse page = connection.Get("/frame?frimoid=" + frimoid);
  EXPECT_EQ(page.status, 200);
  const std::string key = frame_key_in(page.body);
  ASSERT_FALSE(key.empty()) << page.body;
  EXPECT_NE(page.body.find("<iframe height=\"200\" id=\"graph\" src=\"frame?x=1&frimoid=" + key +
                           "\""),
            std::string::npos)
      << page.body;

  const RawResponse loader = connection.Get("/frame?x=1&frimoid=" + key);
  EXPECT_EQ(loader.status, 200);
  EXPECT_EQ(loader.headers.at("content-type"), "text/html");
  EXPECT_NE(loader.body.find("script_element.src=\"frame?x=1&frimoid=" + key + "s\";"),
            std::string::npos);

  const RawResponse script = connection.Get("/frame?x=1&frimoid=" + key + "s");
  EXPECT_EQ(script.headers.at("content-type"), "text/javascript");
  EXPECT_EQ(script.body, "document.body.innerHTML = \"<b>drawn \\\"here\\\" for " + frimoid +
                             "</b>\";\n");

  EXPECT_EQ(connection.Get("/broken?frimoid=" + frimoid).status, 500);
  EXPECT_EQ(connection.Get("/frame?frimoid=" + frimoid).status, 200);
}

// Guards: the second user's page context, whose frame had the same key as the
// first user's, was registered under that key only: their forwarded post got
// the not-found page, the key led to them from then on, and the first user's
// frame showed the second user's drawing.
TEST(PageWorkerServer, TwoUsersWithFramesOfOnePrefixEachReachTheirOwnContextAndFrames) {
  TestServer server(factory_of<DrawingPage>());
  RawHttpConnection connection(server.Port());
  const std::string first = frimoid_in(connection.Get("/").body);
  const std::string second = frimoid_in(connection.Get("/").body);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  YRContextRegistry& registry = server.Application().Registry();
  std::set<std::string> keys;
  for (const std::string& user : {first, second}) {
    SCOPED_TRACE(user);
    const RawResponse forwarded = connection.Post("/drawing", "forward=forward&frimoid=" + user);
    EXPECT_EQ(forwarded.status, 201);
    EXPECT_EQ(forwarded.body, "<p>user " + user + "</p>");
    const std::string page = connection.Get("/frame?frimoid=" + user).body;
    const std::string key = frame_key_in(page);
    ASSERT_FALSE(key.empty()) << page;
    EXPECT_EQ(key.rfind("graph", 0), 0u);
    keys.insert(key);
    EXPECT_EQ(registry.Find(key), registry.Find(user));
    EXPECT_NE(connection.Get("/frame?x=1&frimoid=" + key + "s").body.find("for " + user),
              std::string::npos);
  }
  EXPECT_EQ(keys.size(), 2u);
}

// Guards: frame keys were the prefix and a number counted across the
// process, and the registry leads every frame key to its user's context.
TEST(PageWorkerServer, AClientCountingFrameKeysReachesNoUsersContext) {
  TestServer server(factory_of<DrawingPage>());
  RawHttpConnection connection(server.Port());
  for (int user = 0; user < 2; ++user) {
    const std::string frimoid = frimoid_in(connection.Get("/").body);
    ASSERT_FALSE(frimoid.empty());
    EXPECT_EQ(connection.Post("/drawing", "forward=forward&frimoid=" + frimoid).status, 201);
  }
  YRContextRegistry& registry = server.Application().Registry();
  for (int number = 0; number < 1000; ++number) {
    for (const char* suffix : {"", "s", "abcde", "abcdes"}) {
      const std::string counted = "graph" + std::to_string(number) + suffix;
      ASSERT_EQ(registry.Find(counted), nullptr) << counted;
    }
  }
  for (int number = 0; number < 10; ++number) {
    const RawResponse counted =
        connection.Get("/frame?x=1&frimoid=graph" + std::to_string(number) + "s");
    EXPECT_EQ(counted.body.find("drawn"), std::string::npos) << counted.body;
  }
}

}  // namespace
