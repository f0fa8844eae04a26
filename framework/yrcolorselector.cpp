/*
 * Builds the colour dialog's HTML as text and serves it two ways: as a context whose own page is
 * the dialog, and as a block that a page opens as a modal widget. Both ways share the same picker
 * controls and hidden fields, and both end with an inline call that starts the browser script with
 * the initial red, green and blue. In the context form, the constructor loads the page, points its
 * script element at color.js with the frimoid, and registers the commands that the two forms post,
 * along with the request for the script itself.
 */
#include "framework/yrcolorselector.h"

#include <iostream>

#include "foundation/yrexception.h"
#include "foundation/yrlog.h"
#include "framework/yrcolorscript.h"
#include "model/yrhtmlpage.h"
#include "model/yrmimetype.h"
#include "parser/yrdtdparser.h"

namespace {

// Passed as text straight into the start call of the context's page, so they must stay valid
// script numbers.
const char kInitialRed[] = "87";
const char kInitialGreen[] = "6";
const char kInitialBlue[] = "234";
// Box size given to SetBoxSize; the dialog's div itself is styled 380 by 280 pixels.
constexpr int32_t kBoxWidth = 385;
constexpr int32_t kBoxHeight = 285;
const char kDialogId[] = "yrColorDialog";

// Absolute position as inline CSS: at(230, 280) gives "position:absolute;top:230px;left:280px;".
std::string at(int top, int left) {
  return "position:absolute;top:" + std::to_string(top) + "px;left:" + std::to_string(left) +
         "px;";
}

// A canvas with a one-pixel black border; the layer becomes its z-index, so a layer-1 canvas at
// the same spot draws over the layer-0 one.
std::string canvas(const std::string& id, int top, int left, int width, int height, int layer) {
  return "<canvas id=\"" + id + "\" width=\"" + std::to_string(width) + "\" height=\"" +
         std::to_string(height) + "\" style=\"" + at(top, left) + "z-index:" +
         std::to_string(layer) + ";border:1px solid #000000;\"></canvas>\n";
}

std::string label(const std::string& text, int top, int left) {
  return "<span style=\"" + at(top, left) + "\">" + text + "</span>\n";
}

/// Canvases, labels, the H/S/V/R/G/B fields and the colour code, shared by
/// the dialog page and the embedded block.
std::string picker_controls() {
  // What each field's oninput runs: editing H recomputes RGB and repaints the hue line, square and
  // cross; S or V only recompute RGB and move the cross; R, G or B recompute HSV and the colour
  // code and repaint everything, the selected colour included.
  const char* const kHSV = "FillColorDialogRGB();yrsmallHLine();yrPaintColorSquareA();yrSVCross();";
  const char* const kSV = "FillColorDialogRGB();yrSVCross();";
  const char* const kRGB =
      "FillColorDialogHSV();FillRGBHTML();yrsmallHLine();yrPaintColorSquareA();yrSVCross();"
      "PaintSelectedColor();";
  struct Field {
    const char* name;
    int top;
    const char* onInput;
  };
  const Field fields[] = {{"H", 10, kHSV},  {"S", 40, kSV},   {"V", 70, kSV},
                          {"R", 100, kRGB}, {"G", 130, kRGB}, {"B", 160, kRGB}};
  // Each picture area is a pair of canvases at the same spot, layer 0 under layer 1; the "old" and
  // "new" labels sit beside the two 80 by 20 swatches.
  std::string text = canvas("myCanvas0", 10, 0, 202, 202, 0) +
                     canvas("myCanvas0t", 10, 0, 202, 202, 1) +
                     canvas("myCanvas1", 10, 240, 20, 202, 0) +
                     canvas("myCanvas1t", 10, 240, 20, 202, 1) +
                     canvas("myCanvas2to", 230, 280, 80, 20, 0) +
                     canvas("myCanvas2tn", 250, 280, 80, 20, 1) + label("old", 230, 230) +
                     label("new", 250, 230);
  for (const Field& field : fields) {
    text += label(field.name, field.top, 280);
    // Field ids are "yr_ci" plus the letter, e.g. "yr_ciR", and every field starts at "0" until
    // the start call fills it.
    text += "<input type=\"text\" id=\"yr_ci" + std::string(field.name) +
            "\" size=\"3\" value=\"0\" style=\"" + at(field.top, 300) + "\" oninput=\"" +
            field.onInput + "\" />\n";
  }
  text += "<input type=\"text\" id=\"yr_ciHTML\" size=\"7\" value=\"#000000\" style=\"" +
          at(190, 280) + "\" />\n";
  return text;
}

std::string hidden_fields() {
  std::string text;
  // These carry ids and no name, and sit outside both forms, so neither post sends them.
  for (const char* id : {"yr_ciRinit", "yr_ciGinit", "yr_ciBinit", "yr_ciCallback"}) {
    text += "<input type=\"hidden\" id=\"" + std::string(id) + "\" value=\"\" />\n";
  }
  return text;
}

// One form per button: submitting runs the onsubmit script first and then posts frimocommand,
// which names the work function to run, and frimocolor, which starts as "#ffffff" and is reachable
// by its id.
std::string button_form(const std::string& action, const std::string& onSubmit,
                        const std::string& buttonId, const std::string& buttonText, int left,
                        const std::string& command, const std::string& colourId) {
  return "<form action=\"" + action + "\" method=\"POST\" onsubmit=\"" + onSubmit + "\">\n" +
         "<input type=\"submit\" id=\"" + buttonId + "\" value=\"" + buttonText + "\" style=\"" +
         at(240, left) + "\" />\n" +
         "<input type=\"hidden\" name=\"frimocommand\" value=\"" + command + "\" />\n" +
         "<input type=\"hidden\" id=\"" + colourId +
         "\" name=\"frimocolor\" value=\"#ffffff\" />\n</form>\n";
}

std::string start_call(const std::string& red, const std::string& green,
                       const std::string& blue) {
  // The three colour texts are inserted unquoted, so each must already be a number as written.
  return "yrColorDialogInitRGB(" + red + "," + green + "," + blue + ",0,0,'');";
}

void show_command(const char* text, const std::string& command) {
  std::cout << text << command << std::endl;
}

}  // namespace

YRHTMLColorSelectorN::YRHTMLColorSelectorN(YRFrimoApplication* application, uint32_t kind,
                                           const std::string& name,
                                           std::map<std::string, std::string>& configuration,
                                           YRHTMLStartKontextN* parent)
    : YRHTMLKontextN(application, kind, name, configuration, parent) {
  // Both forms of the page post to the context's name.
  LoadPageText(DialogPage(Name(), kInitialRed, kInitialGreen, kInitialBlue));
  const std::string frimoid = GetFrimoID();
  // The script is requested as "color.js?frimoid=..." so the request carries the context's
  // frimoid; if the page has no such element the src stays "color.js".
  if (YRXMLComplexElement* script =
          CurrentPage()->Body()->FindByAttributeValue("id", "yrcolordialogscript")) {
    script->SetAttribute("src", "color.js?frimoid=" + frimoid);
  }
  SetBoxSize(kBoxWidth, kBoxHeight);
  StampFrimoID(frimoid);

  // The keys match the frimocommand values that the two forms post; both handlers log the command
  // to standard output and hand the request back to the parent.
  workFunctions["OK.cmd"] = [](YRHTMLStartKontextN* context, YRHTMLinHeader& in,
                               YRHTMLoutHeader& out, std::string command) {
    show_command("show color selector OK!!!!!!!!!!!!!! ", command);
    context->ReturnToParent(in, out, command);
  };
  workFunctions["Cancel.cmd"] = [](YRHTMLStartKontextN* context, YRHTMLinHeader& in,
                                   YRHTMLoutHeader& out, std::string command) {
    show_command("show color selector cancel!!!!!!!!!!!!!! ", command);
    context->ReturnToParent(in, out, command);
  };
  // Answers the script request: logs the whole text on channel 6, then sends it as JavaScript.
  workFunctions["/color.js"] = [](YRHTMLStartKontextN*, YRHTMLinHeader&, YRHTMLoutHeader& out,
                                  std::string) {
    const std::string& script = yr_color_dialog_script();
    yrlog.Channel(6) << script << std::endl;
    yr_answer_text(out, script, YR_MIME_TYPE_TEXT_JAVASCRIPT, false);
  };
}

YRHTMLColorSelectorN::~YRHTMLColorSelectorN() = default;

std::string YRHTMLColorSelectorN::DialogPage(const std::string& action, const std::string& red,
                                             const std::string& green, const std::string& blue) {
  // The dialog div starts hidden; the start call sits after the div, so in the browser the
  // color.js element, a plain blocking script, has run before the call.
  return "<!DOCTYPE html>\n<html>\n<head>\n"
         "<meta http-equiv=\"Content-type\" content=\"text/html; charset=utf-8\" />\n"
         "<title>Farbauswahldialog</title>\n</head>\n<body>\n"
         "<div id=\"" +
         std::string(kDialogId) +
         "\" style=\"background-color:#eeeeee;position:absolute;top:0px;left:0px;"
         "width:380px;height:280px;visibility:hidden;border:1px solid;\">\n" +
         picker_controls() +
         button_form(action, "BtnOk();", "yr_ciOK", "OK", 30, "OK.cmd", "yr_ciCOk") +
         button_form(action, "BtnCancel();", "yr_ciCancel", "Cancel", 120, "Cancel.cmd",
                     "yr_ciCCncl") +
         hidden_fields() +
         "<script id=\"yrcolordialogscript\" src=\"color.js\" type=\"text/javascript\"></script>\n"
         "</div>\n<script type=\"text/javascript\">" +
         start_call(red, green, blue) + "</script>\n</body>\n</html>\n";
}

std::string YRHTMLColorSelectorN::ScriptText() { return yr_color_dialog_script(); }

std::string YRHTMLColorSelectorN::EmbeddedDialogText(const std::vector<std::string>& entries) {
  // Entries: 0 is ignored, 1 to 3 are the colour texts, and 4 is an optional script placed ahead
  // of the start call so that what it defines exists when the call runs.
  if (entries.size() < 4) {
    throw YRException("the colour dialog needs red, green and blue", __LINE__, "yrcolorselector");
  }
  const std::string onClick = "frimowidgethandlerP1(this, 'onclick', 'cooleFarbe');";
  std::string script = entries.size() > 4 ? entries[4] : "";
  if (!script.empty()) script += "\n";
  // Unlike the page, the block is visible and not absolutely placed, has no forms, and both
  // buttons run the same widget handler call on click instead of posting.
  return "<div id=\"" + std::string(kDialogId) +
         "\" style=\"background-color:#eeeeee;width:380px;height:280px;border:1px solid;\">\n" +
         picker_controls() + "<input type=\"button\" id=\"yr_ciOK\" value=\"OK\" style=\"" +
         at(240, 30) + "\" onclick=\"" + onClick + "\" />\n" +
         "<input type=\"submit\" id=\"yr_ciCancel\" value=\"Cancel\" style=\"" + at(240, 120) +
         "\" onclick=\"" + onClick + "\" />\n" + hidden_fields() +
         "<script type=\"text/javascript\">\n" + script +
         start_call(entries[1], entries[2], entries[3]) + "\n</script>\n</div>\n";
}

std::string YRHTMLColorSelectorN::InsertEmbeddedDialog(YRHTMLKontextN* page, int32_t red,
                                                       int32_t green, int32_t blue,
                                                       const YRWidgetHandler& onOk,
                                                       const YRWidgetHandler& onCancel) {
  if (page == nullptr) throw YRException("context must set", __LINE__, "yrcolorselector");
  page->RequireDocument();  // before the block exists: OpenModal would fail without a page
  // The whole script is inlined as the fifth entry, so the block needs no separate request for
  // color.js.
  const std::string text = EmbeddedDialogText(
      {"#", std::to_string(red), std::to_string(green), std::to_string(blue), ScriptText()});
  YRXMLComplexElement* dialog = nullptr;
  // The fragment is parsed into a new element tree handed back through dialog, which OpenModal
  // then opens on the page under the id yrColorDialog.
  YRDTDParser().ParseHTMLFragment(text, dialog, 0);
  YRWidgetManager& manager = page->WidgetManager();
  manager.OpenModal(kDialogId, dialog, page);
  std::map<std::string, std::string> options;
  // Both buttons are bound on their onclick events with empty options; the id returned is the
  // fixed dialog id.
  manager.BindActionSilent("yr_ciOK", page, "onclick", onOk, options);
  manager.BindActionSilent("yr_ciCancel", page, "onclick", onCancel, options);
  return kDialogId;
}
