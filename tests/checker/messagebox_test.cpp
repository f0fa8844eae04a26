// The checker page's dialogs: the message box and the colour selector shown
// over the page, and the message box's own page and buttons.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "checker/yrcheckerpage.h"
#include "checker/yrmessagebox.h"
#include "framework/support/exchange.h"
#include "framework/support/fake_programs.h"
#include "framework/support/form_page.h"
#include "framework/support/text_search.h"
#include "framework/yrcolorselector.h"

namespace {

const char kWindow[] = "boh:900;bow:1200;wih:800;wiw:1000;mpx:0;mpy:0;pxo:0;pyo:0";

class CheckerDialogs : public ::testing::Test {
 protected:
  CheckerDialogs() : page(&app.application, 1, "kolvey", app.configuration, nullptr, "") {}

  /// The dialog that the response holds, taken over by the test.
  std::unique_ptr<YRHTMLStartKontext> Shown() {
    std::unique_ptr<YRHTMLStartKontext> dialog(dynamic_cast<YRHTMLStartKontext*>(shown.out.Context()));
    shown.out.SetContext(nullptr);
    return dialog;
  }
  /// What the dialog's work function for the command writes to standard output.
  std::string Press(YRHTMLStartKontext& dialog, const std::string& command) {
    pressed = std::make_unique<Exchange>("/kolvey", 1,
                                         std::map<std::string, std::string>{{"frimocommand", command}});
    StdoutCapture capture;
    pressed->AnswerBy(dialog);
    return capture.Finish();
  }

  QuietApplication app;
  YRHTMLKontextKolveWEBbase page;
  Exchange shown{"/kolvey", 1, {{"frimogeometry", kWindow}}};
  std::unique_ptr<Exchange> pressed;
};

TEST_F(CheckerDialogs, TheMessageBoxOpensCentredAndCancelReturnsToThePage) {
  StdoutCapture opening;
  page.ShowMessageBox(shown.in, shown.out);
  EXPECT_EQ(opening.Finish(), "showmessagebox!!!!!!!!!!!!!!11\n");
  const std::unique_ptr<YRHTMLStartKontext> box = Shown();
  auto* dialog = dynamic_cast<YRHTMLMessageBoxN*>(box.get());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Parent(), &page);
  // Centred: (800/2 - 200/2, 1000/2 - 300/2).
  EXPECT_TRUE(holds(shown.out.Body(), "width=\"300px\"")) << shown.out.Body();
  EXPECT_TRUE(holds(shown.out.Body(), "top:300px; left:350px;")) << shown.out.Body();

  // The box's own page: two forms, each with its command and the stamped frimoid.
  const std::string boxPage = dialog->PageText();
  EXPECT_TRUE(holds(boxPage, "style=\"border-style:solid; border-width:1px; \"")) << boxPage;
  EXPECT_TRUE(holds(boxPage, "O texto do Box/der Text der Box"));
  EXPECT_EQ(count_of(boxPage, "<form"), 2u);
  EXPECT_EQ(count_of(boxPage, "name=\"frimocommand\""), 2u);
  EXPECT_EQ(count_of(boxPage, "value=\"" + dialog->GetFrimoID() + "\""), 2u) << boxPage;
  EXPECT_TRUE(holds(boxPage, "name=\"btnOk\"") && holds(boxPage, "name=\"btnCancel\""));

  const std::string lines = Press(*dialog, "Cancel.cmd");
  EXPECT_EQ(lines.rfind("showmessagebox CANCEL!!!!!!!!!!!!!! Cancel.cmd\n<div id=\"FrimoMessageBox\">"
                        "O texto do Box/der Text der Box",
                        0),
            0u)
      << lines;
  EXPECT_EQ(count_of(lines, "<form"), 2u);
  EXPECT_EQ(pressed->out.DropIds(), std::vector<std::string>{dialog->GetFrimoID()});
  EXPECT_TRUE(holds(pressed->out.Body(), "frimoreloadbutton"));
  EXPECT_FALSE(holds(page.PageText(), "modalbox" + dialog->GetFrimoID()));
}

TEST_F(CheckerDialogs, OkWritesItsLineAndReturns) {
  YRHTMLMessageBoxN box(&app.application, 2, "kolvey", app.configuration, &page);
  EXPECT_EQ(Press(box, "OK.cmd"), "showmessagebox OK!!!!!!!!!!!!!! OK.cmd\n");
  EXPECT_EQ(pressed->out.DropIds(), std::vector<std::string>{box.GetFrimoID()});
}

TEST_F(CheckerDialogs, TheColourDialogOpensWithItsOwnBoxSize) {
  StdoutCapture opening;
  page.ShowColorDialog(shown.in, shown.out);
  // The page parse of the dialog writes progress lines of its own after it.
  EXPECT_EQ(opening.Finish().rfind("show color dialog!!!!!!!!!!!!!!11\n", 0), 0u);
  const std::unique_ptr<YRHTMLStartKontext> dialog = Shown();
  ASSERT_NE(dynamic_cast<YRHTMLColorSelectorN*>(dialog.get()), nullptr);
  EXPECT_TRUE(holds(shown.out.Body(), "width=\"385px\""));
  EXPECT_TRUE(holds(shown.out.Body(), "height=\"285px\""));
}

}  // namespace
