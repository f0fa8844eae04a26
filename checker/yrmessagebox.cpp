/*
 * Builds a modal message box page with an OK and a Cancel button, and lets the checker page open
 * it or the colour selector as its modal dialog. Each button is a form that posts back to the
 * box's own page name, with a hidden command field. That field's value matches a work function
 * registered in the constructor. Both work functions log to standard output and then return to the
 * parent context with the command.
 */
#include "checker/yrmessagebox.h"

#include <iostream>
#include <memory>
#include <sstream>

#include "checker/yrcheckerpage.h"
#include "framework/yrcolorselector.h"
#include "model/yrhtmlelements.h"
#include "model/yrhtmlpage.h"

namespace {

constexpr int32_t kBoxWidth = 300;
constexpr int32_t kBoxHeight = 200;

// The hidden input carries the command that the post names, such as "OK.cmd" or "Cancel.cmd". The
// visible input is the button with its label.
YRXMLComplexElement* button_form(const std::string& action, const std::string& button,
                                 const std::string& text, const std::string& command) {
  auto* form = new YRHTML_form2(action, "POST");
  form->AppendChild(new YRHTML_input2_button("", text, button));
  form->AppendChild(new YRHTML_input2_hidden("", command, "frimocommand"));
  return form;
}

}  // namespace

YRHTMLMessageBoxN::YRHTMLMessageBoxN(YRFrimoApplication* application, uint32_t kind,
                                     const std::string& name,
                                     std::map<std::string, std::string>& configuration,
                                     YRHTMLStartKontextN* parent)
    : YRHTMLKontextN(application, kind, name, configuration, parent) {
  auto page = std::make_unique<YRHTML_Document2>();
  page->HtmlBody(nullptr);  // makes the body
  // The body made by the preceding call takes a one-pixel solid border, which frames the box.
  page->Body()->SetAttribute("style", "border-style:solid;border-width:1px;");
  auto* box = new YRHTML_div2("FrimoMessageBox");
  box->AppendChild(new YRHTML_text2("O texto do Box/der Text der Box"));
  box->AppendChild(button_form(Name(), "btnOk", "OK", "OK.cmd"));
  box->AppendChild(button_form(Name(), "btnCancel", "Cancel", "Cancel.cmd"));
  // Passing the div here makes it the page's body content, after the body was first made empty.
  page->HtmlBody(box);
  ReplacePage(std::move(page));
  StampFrimoID(GetFrimoID());

  workFunctions["OK.cmd"] = [](YRHTMLStartKontextN* context, YRHTMLinHeader& in,
                               YRHTMLoutHeader& out, std::string command) {
    std::cout << "showmessagebox OK!!!!!!!!!!!!!! " << command << std::endl;
    context->ReturnToParent(in, out, command);
  };
  workFunctions["Cancel.cmd"] = [](YRHTMLStartKontextN* context, YRHTMLinHeader& in,
                                   YRHTMLoutHeader& out, std::string command) {
    YRXMLElementList divs;
    // Looks up the page's divs so that the first one, the box itself, can be printed to the log.
    context->RequireDocument()->Body()->CollectByName("div", divs, -1);
    std::ostringstream box;
    // The guard keeps the log line working when the page has no div, printing an empty box text.
    if (!divs.empty()) divs.front()->Print(box);
    std::cout << "showmessagebox CANCEL!!!!!!!!!!!!!! " << command << "\n"
              << box.str() << std::endl;
    context->ReturnToParent(in, out, command);
  };
}

YRHTMLMessageBoxN::~YRHTMLMessageBoxN() = default;

void YRHTMLKontextKolveWEBbase::ShowMessageBox(YRHTMLinHeader& in, YRHTMLoutHeader& out) {
  std::cout << "showmessagebox!!!!!!!!!!!!!!11" << std::endl;
  // The box page gets the same page name and configuration as the checker page, which is its
  // parent. Its size is set before ShowModal shows it.
  auto* box = new YRHTMLMessageBoxN(Application(), 2, PageName(), *GetConfig(), this);
  box->SetBoxSize(kBoxWidth, kBoxHeight);
  ShowModal(box, out, in, 0);
}

void YRHTMLKontextKolveWEBbase::ShowColorDialog(YRHTMLinHeader& in, YRHTMLoutHeader& out) {
  std::cout << "show color dialog!!!!!!!!!!!!!!11" << std::endl;
  ShowModal(new YRHTMLColorSelectorN(Application(), 2, PageName(), *GetConfig(), this), out, in,
            0);
}
