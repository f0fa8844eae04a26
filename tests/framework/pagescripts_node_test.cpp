// The scripts that pages and the script writers send to the browser, run
// under node against the fake document of tests/framework/js: the widget
// script, the statements of the script writers (with a value holding quotes,
// a backslash and "</script>"), the geometry capture, the reload status poll,
// the frame loader of page workers and the change handlers of widgets.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/support/child_process.h"
#include "framework/support/exchange.h"
#include "framework/support/form_page.h"
#include "framework/yrpagekontext.h"
#include "framework/yrwidgets.h"
#include "framework/yrwidgetscript.h"
#include "framework/yrworkerobject.h"
#include "model/yrhtmlelements.h"

namespace {

const std::string kHostile = "he said \"hi\", it's C:\\dir </script><b>\nnext line";

/// The text of the first inline script of the page that contains the marker.
std::string inline_script(YRHTML_BaseElement2* page, const std::string& marker) {
  YRXMLElementList scripts;
  page->CollectByName("script", scripts, -1);
  for (YRXMLComplexElement* script : scripts) {
    std::ostringstream text;
    for (YRXMLComplexElement* child : script->children) child->Print(text);
    if (text.str().find(marker) != std::string::npos) return text.str();
  }
  return "";
}

class HostileContent : public YRIFrameContent {
 public:
  bool GetContent(YRHTMLinHeader&, const std::string&, std::string&, std::string& second) override {
    second = kHostile;
    return true;
  }
};

/// Writes every script into the folder, one file each.
void write_scripts(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  QuietApplication app;
  YRHTMLKontextN context(&app.application, 1, "kolvey", app.configuration, nullptr);
  context.ReplacePage(make_form_page());
  YRWidgetManager& manager = context.WidgetManager();
  std::map<std::string, std::string> options;
  auto answer = [&manager](const std::string& id, YRHTMLinHeader&) {
    return manager.SetAttributeScript(id, "title", kHostile);
  };

  files["hostile.txt"] = kHostile;
  files["widget_script.js"] = frimo_widget_script();
  files["bind_action.js"] = manager.BindAction("box", &context, "onclick", answer, options);
  files["set_attribute.js"] = manager.SetAttributeScript("box", "title", kHostile);
  files["inner_html.js"] = manager.SetInnerHTMLScript("box", kHostile);
  files["clear_attribute.js"] = manager.ClearAttributeScript("box", "onclick");
  Exchange fired("/frimowidget.handler", 1,
                 {{"frimoaction", "onclick"}, {"frimoactionelement", "box"}});
  fired.AnswerBy(context);
  files["widget_answer.js"] = fired.out.Body();
  auto* dialog = new YRHTML_div2("dialog");
  dialog->AppendChild(new YRHTML_text2(kHostile));
  files["open_modal.js"] = manager.OpenModal("dialog", dialog, &context);
  files["remove_modal.js"] = manager.RemoveElementScript("dialog", &context);

  YRWidget_SelectN select;
  select.AddOption("pear", "2");
  select.Connect("fruit", &context);
  YRWidget_InputTextN input;
  input.Connect("name", &context);
  context.BindClickToCommand("go", false);
  YRXMLComplexElement* page = context.CurrentPage();
  files["select_onchange.txt"] = page->FindByAttributeValue("name", "fruit")->GetAttribute("onchange", "");
  files["input_onchange.txt"] = page->FindByAttributeValue("name", "name")->GetAttribute("onchange", "");
  files["button_onclick.txt"] = page->FindByAttributeValue("name", "go")->GetAttribute("onclick", "");

  files["geometry_script.js"] = context.GeometryScript();
  context.ReloadStatusPage("final");
  files["polling_script.js"] = inline_script(context.CurrentPage(), "function doloadXMLDocument");
  files["polling_start.js"] = inline_script(context.CurrentPage(), "\n  doloadXMLDocument();");

  YRContextWorkerObject worker(&context, "frame?x=1");
  std::string source = "frame?x=1";
  worker.AddIFrame("id", "graph", "graph", "10", "10", source, std::make_unique<HostileContent>());
  const std::string key = source.substr(source.rfind('=') + 1);
  files["frame_key.txt"] = key;
  Exchange loader("/frame?frimoid=" + key);
  worker.HandleRequest(loader.in, loader.out, "/frame");
  const std::string& page_text = loader.out.Body();
  const size_t start = page_text.find("<script>") + 8;
  files["frame_loader.js"] = page_text.substr(start, page_text.find("</script>") - start);
  Exchange frame("/frame?frimoid=" + key + "s");
  worker.HandleRequest(frame.in, frame.out, "/frame");
  files["frame_script.js"] = frame.out.Body();

  std::filesystem::create_directories(folder);
  for (const auto& [name, text] : files) std::ofstream(folder / name, std::ios::binary) << text;
}

TEST(PageScriptsUnderNode, RunAgainstTheFakeDocument) {
  const std::filesystem::path folder = std::filesystem::path(YR_TEST_BINARY_DIR) / "pagescripts";
  write_scripts(folder);
  const std::string harness = std::string(YR_TEST_SOURCE_DIR) + "/js/pagescripts_check.js";
  const ChildOutcome run = run_child({"node", harness, folder.string()});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("all cases passed"), std::string::npos) << run.output;
}

}  // namespace
