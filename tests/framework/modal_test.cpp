// Modal child contexts driven directly: the box that ShowModal puts over the
// parent page, the reload form, the child's return and the parent's cleanup.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/support/exchange.h"
#include "framework/support/form_page.h"
#include "framework/support/text_search.h"
#include "framework/support/thrown.h"
#include "framework/yrpagekontext.h"
#include "framework/yrreloadpages.h"
#include "model/yrhtmlelements.h"
#include "net/yrcontextregistry.h"
#include "net/yrworkerresult.h"

namespace {

using Fields = std::map<std::string, std::string>;

// Window geometry as semicolon-separated name:value pairs; the box is centred on wih and wiw (800
// and 1000), and the cover is sized from bow and boh.
const char kWindow[] = "boh:900;bow:1200;wih:800;wiw:1000;mpx:0;mpy:0;pxo:0;pyo:0";

/// A dialog whose "OK.cmd" returns to its parent.
class Dialog : public YRHTMLKontextN {
 public:
  // Built with the given parent, the dialog gets its own page, a 385 by 285 box and an OK.cmd work
  // function that hands the request to ReturnToParent.
  Dialog(YRFrimoApplication* application, std::map<std::string, std::string>& configuration,
         YRHTMLStartKontextN* parent)
      : YRHTMLKontextN(application, 2, "kolvey", configuration, parent) {
    ReplacePage(std::make_unique<YRHTML_Document2>());
    CurrentPage()->HtmlBody(new YRHTML_text2("dialog page"));
    SetBoxSize(385, 285);
    workFunctions["OK.cmd"] = [](YRHTMLStartKontextN* context, YRHTMLinHeader& in,
                                 YRHTMLoutHeader& out,
                                 std::string command) { context->ReturnToParent(in, out, command); };
  }
};

class ModalTest : public ::testing::Test {
 protected:
  // The parent has no parent of its own and shows the form page that the dialogs cover.
  ModalTest() : parent(&app.application, 1, "kolvey", app.configuration, nullptr) {
    parent.ReplacePage(make_form_page());
  }
  /// Shows a new dialog over the parent; the test keeps it, as the server would.
  Dialog* Show(const std::string& geometry = kWindow, int32_t atOrigin = 0) {
    // The geometry travels as the frimogeometry field of the request that opens the dialog.
    shown = std::make_unique<Exchange>("/open", 1, Fields{{"frimogeometry", geometry}});
    auto* dialog = new Dialog(&app.application, app.configuration, &parent);
    parent.ShowModal(dialog, shown->out, shown->in, atOrigin);
    // ShowModal puts the child on the response as its context. The test records it in handed and
    // clears it from the response, while dialogs takes ownership.
    handed = shown->out.Context();
    shown->out.SetContext(nullptr);
    dialogs.emplace_back(dialog);
    return dialog;
  }
  // Each call replaces the previous returned exchange, so a reference from an earlier Post is no
  // longer valid after the next one.
  Exchange& Post(YRHTMLStartKontextN& context, const Fields& fields) {
    returned = std::make_unique<Exchange>("/kolvey", 1, fields);
    returned->AnswerBy(context);
    return *returned;
  }

  // app is declared before parent, so it already exists when parent's constructor takes its
  // application and configuration.
  QuietApplication app;
  YRHTMLKontextN parent;
  // Owns every dialog shown; because it is declared after parent, the dialogs are destroyed before
  // the parent.
  std::vector<std::unique_ptr<Dialog>> dialogs;
  YRRequestContext* handed = nullptr;
  std::unique_ptr<Exchange> shown;
  std::unique_ptr<Exchange> returned;
};

TEST_F(ModalTest, ShowModalPutsTheCentredBoxOverThePageAndHandsTheChildOver) {
  Dialog* dialog = Show();
  const std::string childId = dialog->GetFrimoID();
  const std::string page = shown->out.Body();
  EXPECT_EQ(handed, dialog);
  // The response registers the child's id.
  EXPECT_EQ(shown->out.ids.at(childId), 0);
  EXPECT_EQ(parent.modalChild, dialog);
  EXPECT_EQ(dialog->Parent(), &parent);
  // The parent remembers the box id as modalbox followed by the child's id.
  EXPECT_EQ(parent.pendingChildId, "modalbox" + childId);

  // (800/2 - 285/2, 1000/2 - 385/2) with the divisions truncated.
  EXPECT_TRUE(holds(page, "src=\"index.html?frimoid=" + childId + "\"")) << page;
  EXPECT_TRUE(holds(page, "width=\"385px\"")) << page;
  EXPECT_TRUE(holds(page, "height=\"285px\"")) << page;
  // With truncation, 800/2 - 285/2 = 400 - 142 = 258 and 1000/2 - 385/2 = 500 - 192 = 308.
  EXPECT_TRUE(holds(page, "top:258px; left:308px; z-index:2;")) << page;
  EXPECT_TRUE(holds(page, "the iframe will be loaded.")) << page;
  EXPECT_TRUE(holds(page, "id=\"divmodalbox" + childId + "\"")) << page;
  // The cover takes its size from bow and boh, 1200 by 900.
  EXPECT_TRUE(holds(page, "width:1200px; height:900px;")) << page;
  EXPECT_TRUE(holds(page, "scrollTo(0,0);")) << page;
  EXPECT_TRUE(holds(page, "id=\"frimoreloadbutton\"")) << page;

  // Every request to the parent now runs the reload command: its page, box included.
  Exchange& other = Post(parent, {{"frimocommand", "reloadstatuspage"}});
  // Even a reloadstatuspage poll is answered with the full page, box included, with status 265.
  EXPECT_EQ(other.out.status, 265);
  EXPECT_TRUE(holds(other.out.Body(), "modalbox" + childId));
}

TEST_F(ModalTest, AtOriginPlacesTheBoxTopLeftAndASecondDialogAddsNoSecondReloadForm) {
  Show();
  // The second dialog is placed at the origin. The page already holds the reload form from the
  // first, so no second form is added, and modalChild now points at the second dialog.
  Dialog* second = Show(kWindow, 1);
  const std::string page = shown->out.Body();
  EXPECT_TRUE(holds(page, "top:0px; left:0px; z-index:2;")) << page;
  EXPECT_EQ(count_of(page, "frimoreloadbutton"), 1u);
  EXPECT_EQ(parent.modalChild, second);
}

TEST_F(ModalTest, AMissingGeometryCountsAsZeroAndOneThatDoesNotParseChangesNothing) {
  Show("");
  // With no geometry, every value is zero, so 0 - 285/2 = -142 and 0 - 385/2 = -192.
  EXPECT_TRUE(holds(shown->out.Body(), "top:-142px; left:-192px;")) << shown->out.Body();

  YRHTMLKontextN fresh(&app.application, 1, "kolvey", app.configuration, nullptr);
  fresh.ReplacePage(make_form_page());
  const std::string before = fresh.CurrentPage()->ToString();
  // The text empty does not parse as geometry, so ShowModal throws invalid_argument and leaves the
  // page, the response context and pendingChildId unchanged.
  Exchange failing("/open", 1, {{"frimogeometry", "empty"}});
  // The child is deleted with the failure (the leak check would see it otherwise).
  EXPECT_THROW(fresh.ShowModal(new Dialog(&app.application, app.configuration, &fresh),
                               failing.out, failing.in, 0),
               std::invalid_argument);
  EXPECT_EQ(fresh.CurrentPage()->ToString(), before);
  EXPECT_EQ(failing.out.Context(), nullptr);
  EXPECT_TRUE(fresh.pendingChildId.empty());
  // A null child is refused with the message context must set.
  EXPECT_EQ(failure_of([&] { fresh.ShowModal(nullptr, failing.out, failing.in, 0); }),
            "context must set");
}

TEST_F(ModalTest, TheReturningChildIsDroppedAndTheParentLosesFrameAndCover) {
  Dialog* dialog = Show();
  const std::string childId = dialog->GetFrimoID();
  // OK.cmd returns to the parent: the dialog's own id is dropped, and the body is the script page
  // that clicks the parent's reload button.
  Exchange& ok = Post(*dialog, {{"frimocommand", "OK.cmd"}, {"frimoid", childId}});

  EXPECT_EQ(ok.out.DropIds(), std::vector<std::string>{childId});
  EXPECT_EQ(ok.out.status, 265);
  EXPECT_EQ(ok.out.Body(), YRHTMLReloadPostFromChild().ToString());
  EXPECT_TRUE(holds(ok.out.Body(),
                    "parent.document.getElementById('frimoreloadbutton').click();"));
  // Returning clears the parent's modal state, so its page loses box and cover but keeps the
  // reload form.
  EXPECT_EQ(parent.modalChild, nullptr);
  EXPECT_TRUE(parent.pendingChildId.empty());

  const std::string page = parent.PageText();
  EXPECT_FALSE(holds(page, "modalbox" + childId)) << page;
  EXPECT_TRUE(holds(page, "frimoreloadbutton"));
  // The parent answers its next request by its command again.
  Exchange& poll = Post(parent, {{"frimocommand", "reloadstatuspage"}});
  // The poll now gets the script answer that calls doloadXMLDocument instead of the page.
  EXPECT_TRUE(holds(poll.out.Body(), "doloadXMLDocument();"));
}

TEST_F(ModalTest, AChildWithoutParentOrWhoseParentIsGoneAnswersItsOwnPage) {
  Dialog orphan(&app.application, app.configuration, nullptr);
  // Without a parent, OK.cmd still drops the dialog's own id but answers with the dialog's page.
  Exchange& alone = Post(orphan, {{"frimocommand", "OK.cmd"}});
  EXPECT_EQ(alone.out.DropIds(), std::vector<std::string>{orphan.GetFrimoID()});
  EXPECT_TRUE(holds(alone.out.Body(), "dialog page"));

  auto gone = std::make_unique<YRHTMLKontextN>(&app.application, 1, "kolvey", app.configuration,
                                               nullptr);
  Dialog child(&app.application, app.configuration, gone.get());
  EXPECT_EQ(child.Parent(), gone.get());
  // Handlers are waited for before the parent is deleted. The child's Parent then reads null, so
  // its return falls back to its own page.
  gone->WaitForHandlers();
  gone.reset();
  EXPECT_EQ(child.Parent(), nullptr);
  EXPECT_TRUE(holds(Post(child, {{"frimocommand", "OK.cmd"}}).out.Body(), "dialog page"));
}

// Guards: a dialog that went without returning left its frame and cover on
// the parent's page, which then answered every request as the reload command.
TEST(ModalRegistry, AnEvictedDialogTakesItsBoxAlongAndAnOpenParentIsNeverEvicted) {
  QuietApplication app;
  // With room for two contexts, entering a third forces one of them out.
  YRContextRegistry registry(2);
  // Enters a context and its ids in the way a worker's result would.
  auto enter = [&](YRRequestContext* context, const std::map<std::string, int32_t>& ids) {
    YRWorkerResult result;
    result.context = context;
    result.ids = ids;
    registry.Apply(result);
  };
  auto* parent = new YRHTMLKontextN(&app.application, 1, "kolvey", app.configuration, nullptr);
  parent->ReplacePage(make_form_page());
  const std::string parentId = parent->GetFrimoID();
  enter(parent, {{parentId, 0}});
  Exchange shown("/open", 1, {{"frimogeometry", kWindow}});
  parent->ShowModal(new Dialog(&app.application, app.configuration, parent), shown.out, shown.in,
                    0);
  YRRequestContext* dialog = shown.out.Context();
  shown.out.SetContext(nullptr);
  // The dialog is taken from the response and entered with the ids that ShowModal set on it.
  enter(dialog, shown.out.ids);
  ASSERT_TRUE(parent->HasOpenDialog());
  ASSERT_TRUE(holds(shown.out.Body(), "modalbox"));

  // The parent is idle longest, but its dialog is open: the dialog goes.
  enter(new YRHTMLKontextN(&app.application, 1, "kolvey", app.configuration, nullptr),
        {{"third", 0}});
  // The parent stays and its dialog is evicted instead; the eviction also takes the box and the
  // modal state off the parent.
  EXPECT_EQ(registry.Find(parentId), parent);
  EXPECT_FALSE(parent->HasOpenDialog());
  EXPECT_EQ(parent->modalChild, nullptr);
  EXPECT_FALSE(holds(parent->PageText(), "modalbox")) << parent->PageText();
  Exchange poll("/kolvey", 1, {{"frimocommand", "reloadstatuspage"}});
  poll.AnswerBy(*parent);
  EXPECT_TRUE(holds(poll.out.Body(), "doloadXMLDocument();")) << poll.out.Body();

  // With its dialog closed, the parent is an ordinary candidate again and is evicted when the
  // fourth context enters.
  enter(new YRHTMLKontextN(&app.application, 1, "kolvey", app.configuration, nullptr),
        {{"fourth", 0}});
  EXPECT_EQ(registry.Find(parentId), nullptr);
}

TEST(ReloadPages, TheHiddenReloadFormPostsTheReloadCommand) {
  const std::string form = YRHTMLReloadPost("kolvey", "frimoid0x1wumrb").ToString();
  for (const std::string& piece :
       {std::string("action=\"kolvey\""), std::string("method=\"POST\""),
        std::string("style=\"visibility:collapse; \""), std::string("id=\"frimoreloadbutton\""),
        std::string("name=\"reload\""), std::string("value=\"frimoid0x1wumrb\""),
        std::string("value=\"frimoreloadcommand\"")}) {
    EXPECT_TRUE(holds(form, piece)) << piece << "\n" << form;
  }
  // With an empty action and frimoid, the form has no action attribute and no frimoid input.
  const std::string bare = YRHTMLReloadPost("", "").ToString();
  EXPECT_FALSE(holds(bare, "action="));
  EXPECT_FALSE(holds(bare, "name=\"frimoid\""));
}

}  // namespace
