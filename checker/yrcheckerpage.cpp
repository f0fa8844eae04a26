/*
 * Builds one checker page per page context and sends all of its routes to CheckerHandler. The
 * constructor builds the page: charset meta, frimoid stamp, style sheet, banner, an address form
 * and an upload form that each post a frimocommand, then the result line and the empty analysis
 * area. It then registers the handler under every route. The destructor and
 * _drop_result_unless_busy both release a kept result through drop_checker_result; the latter does
 * so only when the page's queue mutex is free at that moment.
 */
#include "checker/yrcheckerpage.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "checker/yrcheckercommand.h"
#include "checker/yrcheckerpageresults.h"
#include "foundation/yrmemoryreuse.h"
#include "model/yrhtmlelements.h"
#include "model/yrhtmlpage.h"

namespace {

// Shown in italics at the right of the banner.
const char kPageVersion[] = "0.967.0";

// One CSS rule: a selector and its declarations, written one per line.
struct StyleRule {
  const char* selector;
  std::vector<const char*> declarations;
};

// The classes that the coloured re-output writes; those without a rule keep
// the browser's defaults.
const std::vector<StyleRule>& style_rules() {
  // Built once on first use; the initialisation of a function-local static is thread-safe.
  static const std::vector<StyleRule> rules = {
      {".frimoAttributeName", {"color:red;", "background-color:white;"}},
      {".frimoTagClose,.frimoElement", {"font-weight:bold;", "background-color:white;"}},
      {".frimoAttributeValue", {"color:green;", "background-color:white;"}},
      {".frimoAttributePropertyStyle",
       {"color:Purple;", "font-weight:bold;", "background-color:white;"}},
      {".frimoAttributeValueStyle", {"color:DarkCyan;", "background-color:white;"}},
      {".frimoCSSSelectorStyle",
       {"color:blue;", "font-weight:bold;", "font-style:italic;", "background-color:white;"}},
      {".frimoatselectors", {"color:Cyan;", "font-weight:bold;", "background-color:white;"}},
      {".frimoDoctype", {"font-weight:bold;", "color:gray;", "background-color:white;"}},
      {".frimoComment", {"color:gray;", "background-color:white;"}},
      {".frimoERROR", {"color:red;", "background-color:lightgray;", "font-weight:bold;"}},
      {".frimoNOERROR", {"color:black;", "background-color:lightgreen;"}},
      {".errorcomment", {"font-style:italic;", "color:gray;"}},
      {".errorcommentblue", {"font-style:italic;", "color:blue;"}},
      {".frimolinenbr", {"color:lightgray;"}},
      {"h1", {"font-size: 130%;"}},
  };
  return rules;
}

// Rules are separated by one blank line, and the empty first separator keeps it off the first
// rule. Two rules A{x} and B{y} give "A {", "  x", "}", a blank line, then "B {", "  y", "}".
std::string style_sheet() {
  std::string text = "\n<style>\n";
  const char* separator = "";
  for (const StyleRule& rule : style_rules()) {
    text += separator;
    text += std::string(rule.selector) + " {\n";
    for (const char* declaration : rule.declarations) text += std::string("  ") + declaration + "\n";
    text += "}\n";
    separator = "\n";
  }
  return text + "\n</style>\n\n";
}

// Each letter gets its own coloured, oblique span inside the h1, and the version floats to the
// right above it.
std::string banner() {
  static const std::vector<std::pair<char, const char*>> letters = {
      {'k', "#083cc1"}, {'o', "#045c1e"}, {'l', "#ad6d14"},
      {'v', "#7b3b81"}, {'e', "#083cc1"}, {'y', "#ad6d14"},
  };
  std::string text = "\n    <span style=\"float:right;font-size:70%;\"><i>version ";
  text += kPageVersion;
  text += "</i></span>\n    <h1>";
  for (const auto& [letter, colour] : letters) {
    text += std::string("<span style=\"color : ") + colour + "; font-style : oblique;\">" +
            letter + "</span>";
  }
  return text + "</h1>\n  \n    \n  ";
}

/// A form in a paragraph of its own at the end of the page's body.
YRXMLComplexElement* paragraph_with(YRHTML_Document2& page, YRHTML_form2* form) {
  // A new paragraph goes into the body and the form into it; the form is returned so the caller
  // can fill it.
  page.HtmlBody(new YRHTML_p2())->AppendChild(form);
  return form;
}

}  // namespace

YRHTMLKontextKolveWEBbase::YRHTMLKontextKolveWEBbase(
    YRFrimoApplication* application, uint32_t kind, const std::string& name,
    std::map<std::string, std::string>& configuration, YRHTMLStartKontextN* parent,
    const std::string& serverName)
    : YRHTMLKontextN(application, kind, name, configuration, parent), serverName(serverName) {
  // The page is built before the work functions are registered, so a handler never finds the
  // context without a page.
  _build_page();
  _register_work_functions();
}

// When Forget gives 0, nothing is dropped here. Otherwise the result, and any uploaded text, is
// released before the page goes.
YRHTMLKontextKolveWEBbase::~YRHTMLKontextKolveWEBbase() {
  // First: waits for a drop of this page's result that another page runs meanwhile.
  if (kept_checker_results().Forget(this) == 0) return;
  // The result's memory goes back now rather than when a later check trims the heap.
  drop_checker_result(*this, lastSource, lastSourceIsUrl, lastSourceNumber);
  give_back_freed_memory();
}

// try_to_lock keeps a page whose queue is busy from being waited on. Such a page gives false and
// its result is left as it is.
bool YRHTMLKontextKolveWEBbase::_drop_result_unless_busy() {
  const std::unique_lock<std::mutex> idle(_queueMutex, std::try_to_lock);
  if (!idle.owns_lock()) return false;
  drop_checker_result(*this, lastSource, lastSourceIsUrl, lastSourceNumber);
  return true;
}

void YRHTMLKontextKolveWEBbase::EmptyHook() {}

void YRHTMLKontextKolveWEBbase::_build_page() {
  // From here on CurrentPage is the new, empty document.
  ReplacePage(std::make_unique<YRHTML_Document2>());
  YRHTML_Document2* page = CurrentPage();
  const std::string frimoid = GetFrimoID();
  // First in the head: the checked documents are shown in UTF-8, whatever
  // encoding they came in.
  page->HtmlHead(new YRHTML_meta2("charset='utf-8'"));
  // Stamped while the page has no forms yet: the forms carry their own
  // frimoid fields and no geometry field.
  StampFrimoID(frimoid);
  // The style sheet goes into the head, and the banner is the first content of the body.
  page->HtmlHead(new YRCSSHandler(style_sheet()));
  page->HtmlBody(new YRCSSHandler(banner()));

  YRXMLComplexElement* addressForm = paragraph_with(*page, new YRHTML_form2("kolvey-http", "POST"));
  addressForm->AppendChild(new YRHTML_input2_button("idurlbutton", "load url", "loadurl"));
  addressForm->AppendChild(new YRHTML_text2("http://"));
  // This box's id must stay the one that take_address searches for, so the typed address can be
  // written back into it.
  auto* addressBox = new YRHTML_input2_text(kAddressBoxId, "", "urltext");
  addressBox->AssignAttribute("size='80'");
  addressForm->AppendChild(addressBox);
  // These hidden fields send the page's frimoid and the command name that run_checker_command
  // compares.
  addressForm->AppendChild(new YRHTML_input2_hidden("", frimoid, "frimoid"));
  addressForm->AppendChild(new YRHTML_input2_hidden("", "loadurl", "frimocommand"));
  addressForm->AssignAttribute("style='background-color:#B2CCCC;'");

  YRXMLComplexElement* uploadForm = paragraph_with(*page, new YRHTML_form2("kolvey-file", "POST"));
  // Multipart encoding is needed for the browser to send the file's content, which take_upload
  // reads as "htmlfile" along with "htmlfile.filename".
  uploadForm->AssignAttribute("enctype='multipart/form-data'");
  uploadForm->AssignAttribute("style='background-color:#D1E0E0;'");
  uploadForm->AppendChild(new YRHTML_input2_button("idfilebutton", "load file", "loadfile"));
  uploadForm->AppendChild(new YRHTML_input2_file("htmlfile", "xxxx", "htmlfile", "text/html"));
  uploadForm->AppendChild(new YRHTML_input2_hidden("", frimoid, "frimoid"));
  uploadForm->AppendChild(new YRHTML_input2_hidden("", "loadfile", "frimocommand"));

  page->HtmlBody(new YRHTML_hr2());
  auto* resultLine = new YRHTML_span2();
  // replace_result_line rewrites this span after each check or refusal.
  resultLine->AssignAttribute(std::string("id='") + kResultLineId + "'");
  // Shown until the first check replaces it.
  resultLine->AppendChild(new YRHTML_text2("no document loaded"));
  page->HtmlBody(resultLine);
  page->HtmlBody(new YRHTML_hr2());
  auto* analysisArea = new YRHTML_div2();
  // rebuild_analysis_area empties and refills this div, found by its id, on every page command.
  analysisArea->AssignAttribute(std::string("id='") + kAnalysisAreaId + "'");
  page->HtmlBody(analysisArea);
}

void YRHTMLKontextKolveWEBbase::_register_work_functions() {
  const YRWorkFunction check = [](YRHTMLStartKontextN* context, YRHTMLinHeader& in,
                                  YRHTMLoutHeader& out, std::string command) {
    // The cast holds because these functions are registered only by this class's constructor, for
    // its own context.
    static_cast<YRHTMLKontextKolveWEBbase*>(context)->CheckerHandler(in, out, std::move(command));
  };
  // The bare page paths carry no loadurl or loadfile input, so they answer the page with an empty
  // check. Only "/kolvey-localfile.html" answers the frame instead.
  for (const char* key : {"/", "/kolvey", "/kolvey-http", "loadurl", "/kolvey-file", "loadfile",
                          "/kolvey-localfile.html"}) {
    workFunctions[key] = check;
  }
}
