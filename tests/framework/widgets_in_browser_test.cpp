// Select and text-input widgets in Debian's headless Chromium: a change posts
// the widget form with the browser's geometry, and a dialog opened from that
// post lies in the middle of the window. The browser's steps are in
// e2e/widgets_in_browser.mjs.

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/support/browser_tools.h"
#include "framework/support/child_process.h"
#include "framework/support/scratch_directory.h"
#include "framework/support/test_server.h"
#include "framework/yrpagekontext.h"
#include "framework/yrwidgetmanager.h"
#include "framework/yrwidgets.h"
#include "model/yrhtmlelements.h"
#include "model/yrhtmlpage.h"

namespace {

// YR_TEST_SOURCE_DIR is a macro supplied by the build, so the script is found from the source
// tree.
const char kBrowserScript[] = YR_TEST_SOURCE_DIR "/e2e/widgets_in_browser.mjs";

/// What one widget post carried.
struct WidgetPost {
  std::string widget;
  std::string option;
  std::string geometryText;
  bool parsed = false;
  YRGeometry geometry;
};

// The work function appends under the mutex while the server runs, and the test reads under it
// afterwards.
struct PostLog {
  std::mutex mutex;
  std::vector<WidgetPost> posts;
};

// A child context with id 2 that shares the parent's page name and configuration; it shows a short
// page in a 300 by 200 box.
class Dialog : public YRHTMLKontextN {
 public:
  explicit Dialog(YRHTMLStartKontextN* parent)
      : YRHTMLKontextN(parent->Application(), 2, parent->PageName(), *parent->GetConfig(),
                       parent) {
    auto page = std::make_unique<YRHTML_Document2>();
    page->HtmlBody(new YRHTML_p2())->AppendChild(new YRHTML_text2("the dialog"));
    ReplacePage(std::move(page));
    SetBoxSize(300, 200);
  }
};

/// A tall page with a select and a text input widget, far enough down that
/// the user scrolls to them; each change opens the dialog.
class WidgetPage : public YRHTMLKontextN {
 public:
  // The 1000px block above and the 3000px block below push the controls past the first window, so
  // a change needs a scroll and the body is taller than 4000px.
  WidgetPage(YRFrimoApplication* application, PostLog& log)
      : YRHTMLKontextN(application, 1, "widgets", application->Options(), nullptr) {
    auto page = std::make_unique<YRHTML_Document2>();
    page->HtmlHead(new YRHTML_script2("frimogeometry.js"));
    auto* above = new YRHTML_div2("above");
    above->SetAttribute("style", "height:1000px");
    page->HtmlBody(above);
    page->HtmlBody(new YRHTML_select2("fruitselect", "fruit"));
    page->HtmlBody(new YRHTML_input2_text("nameinput", "", "name"));
    auto* below = new YRHTML_div2("below");
    below->SetAttribute("style", "height:3000px");
    page->HtmlBody(below);
    ReplacePage(std::move(page));
    // Stamps the page with the context's frimoid so posts from the browser reach this context.
    StampFrimoID(GetFrimoID());
    _fruit.AddOptions({{"apple", "1"}, {"pear", "2"}});
    // Connecting adds each widget's command form, which posts with frimocommand
    // "frimowidgethandler".
    _fruit.Connect("fruit", this);
    _name.Connect("name", this);

    workFunctions["/widgets"] = [](YRHTMLStartKontextN* context, YRHTMLinHeader&,
                                   YRHTMLoutHeader& out, std::string) {
      out.SetContent(context->PageText());
    };
    // Records what each widget post carried. A geometry text that fails to parse is recorded as
    // not parsed instead of failing the request; afterwards the dialog is shown as a modal.
    workFunctions["frimowidgethandler"] = [&log](YRHTMLStartKontextN* context,
                                                 YRHTMLinHeader& in, YRHTMLoutHeader& out,
                                                 std::string) {
      const auto field = [&in](std::string name) {
        std::string value;
        in.GetParameter(name, value);
        return value;
      };
      WidgetPost post;
      post.widget = field("frimowidget");
      post.option = field("frimooption");
      post.geometryText = field("frimogeometry");
      try {
        post.geometry = YRWidgetManager::ParseGeometry(in);
        post.parsed = true;
      } catch (const std::exception&) {
        post.parsed = false;
      }
      {
        std::lock_guard<std::mutex> lock(log.mutex);
        log.posts.push_back(post);
      }
      context->ShowModal(new Dialog(context), out, in, 0);
    };
  }

 private:
  YRWidget_SelectN _fruit;
  YRWidget_InputTextN _name;
};

TEST(WidgetsInBrowser, AChangePostsTheGeometryAndTheDialogOpensCentred) {
  const BrowserTools tools;
  // Stops at once when the node or Playwright tools are missing, naming what is missing.
  ASSERT_EQ(tools.Missing(), "");

  PostLog log;
  // Each user context the server makes is a WidgetPage that writes to this log.
  TestServer server([&log](YRHTMLStartKontextN*, YRFrimoApplication* application) {
    return new WidgetPage(application, log);
  });
  ScratchDirectory profile;
  // Node runs the browser script with the server's root URL, the Playwright package and a fresh
  // profile folder.
  const ChildOutcome browser = run_child(
      {tools.node, kBrowserScript, server.Url(""), tools.playwrightPackage, profile.Path()});
  std::cout << browser.output;
  EXPECT_EQ(browser.exitCode, 0) << browser.output;
  EXPECT_NE(browser.output.find("browser check passed"), std::string::npos);

  std::lock_guard<std::mutex> lock(log.mutex);
  // Exactly two posts are expected, in order: first the select change, then the text input change.
  ASSERT_EQ(log.posts.size(), 2u);
  const std::pair<std::string, std::string> changes[] = {{"fruit", "2"}, {"name", "typed words"}};
  for (size_t at = 0; at < 2; ++at) {
    const WidgetPost& post = log.posts[at];
    SCOPED_TRACE(post.widget + ": " + post.geometryText);
    EXPECT_EQ(post.widget, changes[at].first);
    EXPECT_EQ(post.option, changes[at].second);
    ASSERT_TRUE(post.parsed);
    // The window the script opens, scrolled down to the controls.
    EXPECT_EQ(post.geometry.windowWidth, 1000);
    EXPECT_EQ(post.geometry.windowHeight, 800);
    EXPECT_EQ(post.geometry.pageYOffset, 600);
    EXPECT_GT(post.geometry.bodyHeight, 4000);
  }
}

}  // namespace
