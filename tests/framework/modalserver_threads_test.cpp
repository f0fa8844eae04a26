// Modal dialogs through the real server on a loopback port: the colour
// selector shown over a page, its script, its return, and a dialog returning
// while its parent answers other requests.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "framework/support/fake_programs.h"
#include "framework/support/form_page.h"
#include "framework/support/raw_http.h"
#include "framework/support/test_server.h"
#include "framework/support/text_search.h"
#include "framework/yrcolorselector.h"
#include "framework/yrpagekontext.h"

namespace {

// The same window geometry as in the modal tests; it places the box at top 258, left 308.
const char kGeometry[] = "boh:900;bow:1200;wih:800;wiw:1000;mpx:0;mpy:0;pxo:0;pyo:0";

/// The user's page; "/dialog" shows the colour selector over it.
class PaletteOwner : public YRHTMLKontextN {
 public:
  // The page starts as the form page. Its work functions show a colour selector as a modal child,
  // the /briefdialog one with a time-out of 1.
  explicit PaletteOwner(YRFrimoApplication* application)
      : YRHTMLKontextN(application, 1, "kolvey", application->Options(), nullptr) {
    ReplacePage(make_form_page());
    workFunctions["/dialog"] = [](YRHTMLStartKontextN* context, YRHTMLinHeader& in,
                                  YRHTMLoutHeader& out, std::string) {
      context->ShowModal(new YRHTMLColorSelectorN(context->Application(), 2, context->PageName(),
                                                  *context->GetConfig(), context),
                         out, in, 0);
    };
    workFunctions["/briefdialog"] = [](YRHTMLStartKontextN* context, YRHTMLinHeader& in,
                                       YRHTMLoutHeader& out, std::string) {
      auto* dialog = new YRHTMLColorSelectorN(context->Application(), 2, context->PageName(),
                                              *context->GetConfig(), context);
      dialog->SetTimeOut(1);
      context->ShowModal(dialog, out, in, 0);
    };
  }
};

class ModalServer : public ::testing::Test {
 protected:
  // The first GET of / creates the page context; its frimoid, read from the body, addresses every
  // later request.
  ModalServer() : connection(server.Port()) { parent = frimoid_in(connection.Get("/").body); }

  /// Opens the dialog over the parent page; the dialog's frimoid.
  std::string OpenDialog(RawHttpConnection& through, const std::string& opener = "/dialog") {
    // Posts to the opener with the parent's frimoid and the geometry. The dialog's id is read from
    // the iframe's index.html?frimoid= up to the closing quote, or is empty if no box appears.
    const RawResponse page =
        through.Post(opener, "frimoid=" + parent + "&frimogeometry=" + kGeometry);
    const std::string marker = "index.html?frimoid=";
    const size_t start = page.body.find(marker);
    if (start == std::string::npos) return "";
    const size_t from = start + marker.size();
    return page.body.substr(from, page.body.find('"', from) - from);
  }
  // Polls the registry for up to 60 seconds until the id is gone.
  bool Dropped(const std::string& frimoid) {
    return wait_until([&] { return server.Application().Registry().Find(frimoid) == nullptr; },
                      std::chrono::seconds(60));
  }

  // Every page context the server creates is a PaletteOwner.
  TestServer server{[](YRHTMLStartKontextN*, YRFrimoApplication* application) {
    return new PaletteOwner(application);
  }};
  RawHttpConnection connection;
  std::string parent;
};

TEST_F(ModalServer, TheColourSelectorOpensInItsBoxAndReturnsToThePage) {
  ASSERT_FALSE(parent.empty());
  const std::string dialog = OpenDialog(connection);
  ASSERT_FALSE(dialog.empty());
  const std::string shown = connection.Get("/?frimoid=" + parent).body;
  EXPECT_NE(shown.find("top:258px; left:308px;"), std::string::npos) << shown;
  EXPECT_NE(shown.find("divmodalbox" + dialog), std::string::npos);

  const RawResponse page = connection.Get("/index.html?frimoid=" + dialog);
  EXPECT_EQ(page.status, 200);
  // The dialog's own page and script are served under the dialog's frimoid.
  EXPECT_NE(page.body.find("<title>Farbauswahldialog</title>"), std::string::npos);
  const RawResponse script = connection.Get("/color.js?frimoid=" + dialog);
  EXPECT_EQ(script.status, 200);
  EXPECT_EQ(script.headers.at("content-type"), "text/javascript");

  StdoutCapture capture;
  const RawResponse ok = connection.Post(
      "/kolvey", "frimoid=" + dialog + "&frimocommand=OK.cmd&frimocolor=%235706ea&frimogeometry=empty");
  // The selector prints its command on OK, and the answer, status 201, carries the script that
  // clicks the parent's reload button.
  EXPECT_EQ(capture.Finish(), "show color selector OK!!!!!!!!!!!!!! OK.cmd\n");
  EXPECT_EQ(ok.status, 201);
  EXPECT_NE(ok.body.find("parent.document.getElementById('frimoreloadbutton').click();"),
            std::string::npos);
  // The returned dialog must leave the registry.
  EXPECT_TRUE(Dropped(dialog));

  // The hidden reload form brings back the page, without frame and cover.
  const std::string reloaded =
      connection.Post("/kolvey", "reload=reload&frimoid=" + parent + "&frimocommand=frimoreloadcommand")
          .body;
  EXPECT_EQ(reloaded.find("modalbox"), std::string::npos) << reloaded;
  EXPECT_EQ(count_of(reloaded, "id=\"frimoreloadbutton\""), 1u);

  // A second dialog adds no second reload form.
  const std::string again = OpenDialog(connection);
  ASSERT_FALSE(again.empty());
  EXPECT_EQ(count_of(connection.Get("/?frimoid=" + parent).body, "id=\"frimoreloadbutton\""), 1u);
}

TEST_F(ModalServer, AGeometryThatDoesNotParseIsAnsweredAndChangesNothing) {
  // An unparsable geometry makes the work function fail. The server answers 500, adds no box and
  // keeps no dialog, so only two contexts remain.
  const RawResponse failed = connection.Post("/dialog", "frimoid=" + parent + "&frimogeometry=empty");
  EXPECT_EQ(failed.status, 500);
  const std::string page = connection.Get("/?frimoid=" + parent).body;
  EXPECT_EQ(page.find("modalbox"), std::string::npos);
  EXPECT_EQ(server.Application().Registry().ContextCount(), 2u);  // the default context and the page
}

TEST_F(ModalServer, ADialogReturnsWhileItsParentAnswersRequests) {
  RawHttpConnection reader(server.Port());
  // Captures stdout only to keep the selector's output out of the test log.
  StdoutCapture quiet;
  for (int round = 0; round < 8; ++round) {
    const std::string dialog = OpenDialog(connection);
    ASSERT_FALSE(dialog.empty());
    // The parent is read on a second connection while the child returns on a third, so the return
    // and the parent's answers overlap.
    std::thread parentRequests([&] {
      for (int request = 0; request < 10; ++request) {
        EXPECT_EQ(reader.Get("/?frimoid=" + parent).status, 200);
      }
    });
    RawHttpConnection child(server.Port());
    // Cancel.cmd also returns to the parent, with the script that clicks the reload button.
    const RawResponse ok = child.Post("/kolvey", "frimoid=" + dialog + "&frimocommand=Cancel.cmd");
    parentRequests.join();
    EXPECT_NE(ok.body.find("frimoreloadbutton"), std::string::npos);
    EXPECT_TRUE(Dropped(dialog));
    EXPECT_EQ(reader.Get("/?frimoid=" + parent).body.find("modalbox"), std::string::npos);
  }
}

// Guards: a dialog that expired while its box was open left the parent
// answering every request with its page, frame and cover included.
TEST_F(ModalServer, ADialogThatExpiresTakesItsBoxOffTheParentPage) {
  // briefdialog sets a time-out of 1 on the dialog, so it is dropped without any return.
  const std::string dialog = OpenDialog(connection, "/briefdialog");
  ASSERT_FALSE(dialog.empty());
  EXPECT_NE(connection.Get("/?frimoid=" + parent).body.find("modalbox" + dialog),
            std::string::npos);
  EXPECT_TRUE(Dropped(dialog));

  // Once the dialog has expired, the parent's page no longer holds its box.
  const std::string page = connection.Get("/?frimoid=" + parent).body;
  EXPECT_EQ(page.find("modalbox"), std::string::npos) << page;
  const RawResponse poll =
      connection.Post("/kolvey", "frimoid=" + parent + "&frimocommand=reloadstatuspage");
  // The poll gets exactly the script reply, not the page with frame and cover.
  EXPECT_EQ(poll.body, "//frimojs\ndoloadXMLDocument();\n");
}

}  // namespace
