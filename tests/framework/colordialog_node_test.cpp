// The colour selector's script under node, against the fake document with
// the dialog's fields and canvases: the colour conversions, the start of the
// dialog page (its own start call), OK and Cancel.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/support/child_process.h"
#include "framework/support/form_page.h"
#include "framework/yrcolorselector.h"
#include "model/yrhtmlelements.h"

namespace {

/// The text of the page's inline script that starts the dialog.
std::string start_call(YRHTML_BaseElement2* page) {
  YRXMLElementList scripts;
  page->CollectByName("script", scripts, -1);
  for (YRXMLComplexElement* script : scripts) {
    std::ostringstream text;
    for (YRXMLComplexElement* child : script->children) child->Print(text);
    if (text.str().find("yrColorDialogInitRGB(") != std::string::npos) return text.str();
  }
  return "";
}

TEST(ColorDialogUnderNode, ConvertsColoursAndStartsWithTheDialogsColour) {
  QuietApplication app;
  YRHTMLColorSelectorN dialog(&app.application, 2, "kolvey", app.configuration, nullptr);
  const std::filesystem::path folder = std::filesystem::path(YR_TEST_BINARY_DIR) / "colordialog";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "color.js", std::ios::binary) << YRHTMLColorSelectorN::ScriptText();
  const std::string start = start_call(dialog.CurrentPage());
  ASSERT_FALSE(start.empty());
  std::ofstream(folder / "start.js", std::ios::binary) << start;

  const std::string harness = std::string(YR_TEST_SOURCE_DIR) + "/js/colordialog_check.js";
  const ChildOutcome run = run_child({"node", harness, folder.string()});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("all cases passed"), std::string::npos) << run.output;
}

}  // namespace
