// The colour selector dialog driven directly: its page, its script answer,
// OK and Cancel returning to the parent, and the embedded variant.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/support/exchange.h"
#include "framework/support/fake_programs.h"
#include "framework/support/form_page.h"
#include "framework/support/text_search.h"
#include "framework/support/thrown.h"
#include "framework/yrcolorselector.h"
#include "framework/yrreloadpages.h"
#include "model/yrhtmlelements.h"

namespace {

using Fields = std::map<std::string, std::string>;

// app must stay declared before parent and dialog, because members are built in declaration order
// and both of them take app's application and configuration. The dialog has id 2 and the parent id
// 1. The parent gets a form page so that its PageText can be compared with answers.
class ColorSelectorTest : public ::testing::Test {
 protected:
  ColorSelectorTest()
      : parent(&app.application, 1, "kolvey", app.configuration, nullptr),
        dialog(&app.application, 2, "kolvey", app.configuration, &parent) {
    parent.ReplacePage(make_form_page());
  }
  // Each call replaces the stored exchange, so a reference returned by an earlier Ask is not valid
  // after the next one.
  Exchange& Ask(const std::string& target, int32_t method, const Fields& fields = {}) {
    last = std::make_unique<Exchange>(target, method, fields);
    last->AnswerBy(dialog);
    return *last;
  }

  QuietApplication app;
  YRHTMLKontextN parent;
  YRHTMLColorSelectorN dialog;
  std::unique_ptr<Exchange> last;
};

TEST_F(ColorSelectorTest, ThePageStartsTheDialogWithItsColourAndLoadsItsScript) {
  EXPECT_EQ(dialog.boxWidth, 385);
  EXPECT_EQ(dialog.boxHeight, 285);
  // The dialog's page is asked for by its frimoid in the query.
  const std::string page = Ask("/index.html?frimoid=" + dialog.GetFrimoID(), 0).out.Body();
  // 87, 6 and 234 written in hex are 57, 06 and ea, the colour #5706ea that the OK test sends.
  for (const std::string& piece :
       {std::string("<title>Farbauswahldialog</title>"),
        std::string("content=\"text/html; charset=utf-8\""),
        "src=\"color.js?frimoid=" + dialog.GetFrimoID() + "\"",
        std::string("yrColorDialogInitRGB(87,6,234,0,0,'');"),
        std::string("id=\"myCanvas2tn\""), std::string("id=\"yr_ciHTML\""),
        std::string("value=\"OK.cmd\""), std::string("value=\"Cancel.cmd\""),
        std::string("action=\"kolvey\""), std::string("onsubmit=\"BtnCancel();\"")}) {
    EXPECT_TRUE(holds(page, piece)) << piece << "\n" << page;
  }
  // Browsers need the end tags; both forms carry the stamped fields.
  EXPECT_TRUE(holds(page, "</canvas>"));
  // The script element is printed with an explicit end tag on a new line, followed by the closing
  // div.
  EXPECT_TRUE(holds(page, "type=\"text/javascript\">\n</script> </div>")) << page;
  YRXMLElementList forms;
  dialog.CurrentPage()->CollectByName("form", forms, -1);
  // The page has two forms, and each one carries the dialog's frimoid value and a frimogeometry
  // field.
  ASSERT_EQ(forms.size(), 2u);
  for (YRXMLComplexElement* form : forms) {
    EXPECT_NE(form->FindByAttributeValue("value", dialog.GetFrimoID()), nullptr);
    EXPECT_NE(form->FindByAttributeValue("name", "frimogeometry"), nullptr);
  }
}

// The script is answered with status 264, a JavaScript content type and exactly ScriptText as its
// body.
TEST_F(ColorSelectorTest, TheScriptIsAnsweredAsJavaScriptWhateverThePage) {
  Exchange& script = Ask("/color.js?frimoid=" + dialog.GetFrimoID(), 0);
  EXPECT_EQ(script.out.status, 264);
  EXPECT_EQ(script.out.Body(), YRHTMLColorSelectorN::ScriptText());
  EXPECT_TRUE(holds(script.out.headerText, "text/javascript")) << script.out.headerText;
}

// Both commands print a line naming the command, drop the dialog's id and answer with the parent's
// page.
TEST_F(ColorSelectorTest, OkAndCancelSayWhichAndReturnToTheParent) {
  for (const std::string command : {"OK.cmd", "Cancel.cmd"}) {
    SCOPED_TRACE(command);
    StdoutCapture capture;
    Exchange& answer = Ask("/kolvey", 1, {{"frimocommand", command}, {"frimocolor", "#5706ea"}});
    const std::string line = command == "OK.cmd" ? "show color selector OK!!!!!!!!!!!!!! "
                                                 : "show color selector cancel!!!!!!!!!!!!!! ";
    EXPECT_EQ(capture.Finish(), line + command + "\n");
    EXPECT_EQ(answer.out.DropIds(), std::vector<std::string>{dialog.GetFrimoID()});
    // No box was open over the parent: it answers its own page.
    EXPECT_EQ(answer.out.Body(), parent.PageText());
  }
}

// With no parent, OK answers the dialog's own page again. The captured output is read only to keep
// it out of the test log.
TEST(ColorSelectorAlone, WithoutParentOkAnswersTheDialogPageAgain) {
  QuietApplication app;
  YRHTMLColorSelectorN dialog(&app.application, 2, "kolvey", app.configuration, nullptr);
  Exchange ok("/kolvey", 1, {{"frimocommand", "OK.cmd"}});
  StdoutCapture capture;
  ok.AnswerBy(dialog);
  capture.Finish();
  EXPECT_TRUE(holds(ok.out.Body(), "<title>Farbauswahldialog</title>"));
}

// EmbeddedDialogText fails with fewer than three colour values after the first element. With five
// elements, the fifth is inlined just before the start call. The text has no form, and its buttons
// call the widget handler.
TEST_F(ColorSelectorTest, TheEmbeddedDialogOpensModallyWithItsButtonsBound) {
  EXPECT_EQ(failure_of([] { YRHTMLColorSelectorN::EmbeddedDialogText({"#", "1", "2"}); }),
            "the colour dialog needs red, green and blue");
  const std::string block =
      YRHTMLColorSelectorN::EmbeddedDialogText({"#", "1", "2", "3", "var inlined = 1;"});
  EXPECT_TRUE(holds(block, "var inlined = 1;\nyrColorDialogInitRGB(1,2,3,0,0,'');")) << block;
  EXPECT_FALSE(holds(block, "<form"));
  EXPECT_TRUE(holds(block, "frimowidgethandlerP1(this, 'onclick', 'cooleFarbe');"));

  std::string pressed;
  auto onOk = [&pressed](const std::string& id, YRHTMLinHeader&) {
    pressed = id;
    return std::string("// ok\n");
  };
  auto onCancel = [](const std::string&, YRHTMLinHeader&) { return std::string(); };
  // InsertEmbeddedDialog returns "yrColorDialog" and puts a modal lock, the start call and the
  // conversion functions into the parent's page, raising the modal depth to 1.
  EXPECT_EQ(YRHTMLColorSelectorN::InsertEmbeddedDialog(&parent, 1, 2, 3, onOk, onCancel),
            "yrColorDialog");
  const std::string page = parent.PageText();
  EXPECT_TRUE(holds(page, "id=\"modallock1000\"")) << page;
  EXPECT_TRUE(holds(page, "yrColorDialogInitRGB(1,2,3,0,0,'');"));
  EXPECT_TRUE(holds(page, "function yrHSV2RGB"));
  EXPECT_EQ(parent.WidgetManager().ModalDepth(), 1u);

  // A click on yr_ciOK calls onOk with that element's id, and the text onOk returns appears in the
  // answer.
  Exchange click("/frimowidget.handler", 1,
                 {{"frimoaction", "onclick"}, {"frimoactionelement", "yr_ciOK"}});
  click.AnswerBy(parent);
  EXPECT_EQ(pressed, "yr_ciOK");
  EXPECT_TRUE(holds(click.out.Body(), "// ok\n")) << click.out.Body();
}

}  // namespace
