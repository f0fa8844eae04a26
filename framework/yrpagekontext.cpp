/*
 * Gives a page context its reload status page: a waiting page that polls the context until the
 * final page is ready and then posts to it. The constructor routes the widget handler path to the
 * widget manager and the reload paths to ReloadStatusAnswer. ReloadStatusPage builds the waiting
 * page, whose script posts to one of those paths and evaluates the script it gets back, which
 * either submits the final form or polls again.
 */
#include "framework/yrpagekontext.h"

#include <chrono>
#include <thread>

#include "model/yrhtmlelements.h"
#include "model/yrhtmlpage.h"

namespace {

// The poll answers while the request holds the context, so it waits here
// rather than in the browser; the page asks again as soon as it gets it.
constexpr std::chrono::milliseconds kReloadPollWait{500};

// Submits the form with id idloadfinalpage that ReloadStatusPage builds, so the browser leaves the
// waiting page.
const char kFinishedAnswer[] =
    "//frimojs\ndocument.getElementById('idloadfinalpage').submit();\n";
const char kPollAgainAnswer[] = "//frimojs\ndoloadXMLDocument();\n";

// The answer is evaluated only on status 200 or 201. Any other status, or a thrown error, ends the
// polling silently.
const char kPollingScript[] =
    "//reloading the page periodically\n"
    "function doloadXMLDocument()\n{\n"
    "  try\n  {\n"
    "    if (!window.XMLHttpRequest) return;\n"
    "    var request = new XMLHttpRequest();\n"
    "    request.onreadystatechange = function()\n    {\n"
    "      if (request.readyState == 4 && (request.status == 200 || request.status == 201))\n"
    "        window.eval(request.responseText);\n"
    "    };\n"
    "    var data = new FormData(document.getElementById('idreloadstatuspage'));\n"
    "    request.open('POST', 'reloadstatuspageA', true);\n"
    "    request.send(data);\n"
    "  }\n  catch (ignored)\n  {\n  }\n}\n";

}  // namespace

YRHTMLKontextN::YRHTMLKontextN(YRFrimoApplication* application, uint32_t kind,
                               const std::string& name,
                               std::map<std::string, std::string>& configuration,
                               YRHTMLStartKontextN* parentContext)
    : YRHTMLStartKontextN(application, kind, name, configuration, parentContext, "",
                          [](YRHTMLStartKontextN*, YRFrimoApplication*) { return nullptr; }) {
  workFunctions["/frimowidget.handler"] = [this](YRHTMLStartKontextN*, YRHTMLinHeader& in,
                                                 YRHTMLoutHeader& out, std::string) {
    _widgetManager.HandleWidgetAction(in, out);
  };
  auto reloadStatus = [this](YRHTMLStartKontextN*, YRHTMLinHeader& in, YRHTMLoutHeader& out,
                             std::string command) { ReloadStatusAnswer(in, out, command); };
  // The three keys share one handler. The waiting page's form posts to "reloadstatuspageA" and
  // carries frimocommand "reloadstatuspage", the only command the handler acts on.
  workFunctions["/reloadstatuspage"] = reloadStatus;
  workFunctions["/reloadstatuspageA"] = reloadStatus;
  workFunctions["reloadstatuspage"] = reloadStatus;
}

YRHTMLKontextN::~YRHTMLKontextN() = default;

std::string YRHTMLKontextN::PageName() { return Name(); }

void YRHTMLKontextN::ReloadStatusAnswer(YRHTMLinHeader&, YRHTMLoutHeader& out,
                                        const std::string& command) {
  // Any other command leaves the response untouched.
  if (command != "reloadstatuspage") return;
  if (ReloadFinished()) {
    out.SetContent(kFinishedAnswer);
    return;
  }
  // The wait holds this request's thread for half a second before telling the page to poll again.
  std::this_thread::sleep_for(kReloadPollWait);
  out.SetContent(kPollAgainAnswer);
}

void YRHTMLKontextN::ReloadStatusPage(const std::string& finalAddress) {
  ReplacePage(std::make_unique<YRHTML_Document2>());
  // The same frimoid goes into both forms, so both the poll and the final post carry this
  // context's id.
  const std::string frimoid = GetFrimoID();
  StampFrimoID(frimoid);
  YRHTML_Document2* page = CurrentPage();
  page->HtmlHead(new YRHTML_meta2("charset='utf-8'"));
  page->HtmlHead(new YRHTML_title2("Loading... " + finalAddress));
  page->HtmlHead(new YRHTML_script2("", kPollingScript));

  auto* poll = new YRHTML_form2("reloadstatuspageA", "POST");
  poll->AssignAttribute("id='idreloadstatuspage'");
  poll->AppendChild(new YRHTML_input2_hidden("", frimoid, "frimoid"));
  poll->AppendChild(new YRHTML_input2_hidden("", "reloadstatuspage", "frimocommand"));
  page->HtmlBody(poll);
  auto* finalPage = new YRHTML_form2(finalAddress, "POST");
  finalPage->AssignAttribute("id='idloadfinalpage'");
  finalPage->AppendChild(new YRHTML_input2_hidden("", frimoid, "frimoid"));
  page->HtmlBody(finalPage);
  page->HtmlBody(ReloadStatusElement(""));
  // Added last, this script starts the first poll once both forms are already in the body.
  page->HtmlBody(new YRHTML_script2("", "\n  doloadXMLDocument();\n"));
}

YRXMLComplexElement* YRHTMLKontextN::ReloadStatusElement(const std::string&) { return nullptr; }

// The default never finishes, so without an override the final page is never posted.
bool YRHTMLKontextN::ReloadFinished() { return false; }
