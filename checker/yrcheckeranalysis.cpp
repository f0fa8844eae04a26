/*
 * Rebuilds the checker page's analysis area from scratch on each call: a script and a range
 * slider, a sandboxed frame loading the given source, and a preformatted block that check_document
 * fills. Moving the slider sets the frame's width to 100 minus the slider's value, in percent, so
 * its start value of 70 gives 30%, the width the frame is built with.
 */
#include "checker/yrcheckeranalysis.h"

#include <memory>

#include "model/yrhtmlelements.h"
#include "parser/yrbuilders.h"
#include "parser/yrparsemessages.h"

namespace {

// The script finds its elements by the ids "yrtextspace" and "aspage", which make_slider and
// make_frame assign; renaming either id stops the slider from working.
const char kSliderScript[] =
    "  \n\nfunction yrtextspace_chg()\n{\n  var sld = document.getElementById(\"yrtextspace\");\n"
    "  var sld1 = document.getElementById(\"aspage\");\n  sld1.width=(100-sld.value)+\"%\"\n}\n\n";

std::unique_ptr<YRXMLComplexElement> make_slider() {
  auto slider = std::make_unique<YRHTML_input2_slider>("yrtextspace", "yrtextspace", 70, 0, 100);
  slider->AssignAttribute("style='width:100%;'");
  slider->AssignAttribute("onchange='yrtextspace_chg();'");
  return slider;
}

/// The checked document runs in a sandbox: none of its scripts may reach the
/// checker's page or its frimoid.
std::unique_ptr<YRXMLComplexElement> make_frame(const std::string& source) {
  // The source goes through escape_markup before it becomes the frame's address.
  auto frame = std::make_unique<YRHTML_iframe2>(escape_markup(source), "30%", "600",
                                                "the document analyzed");
  frame->AssignAttribute("id='aspage'");
  frame->AssignAttribute("style='float:right; background-color:rgb(253,250,250);'");
  frame->AssignAttribute("sandbox=''");
  return frame;
}

}  // namespace

void rebuild_analysis_area(YRXMLComplexElement& body, YRXMLComplexElement& area,
                           const std::string& frameSource, const YRCheckInput& input) {
  area.DeleteAllChildren();
  append_owned(area, std::make_unique<YRHTML_script2>("", kSliderScript));
  append_owned(area, make_slider());
  append_owned(area, make_frame(frameSource));
  auto block = std::make_unique<YRHTML_pre2>();
  block->AssignAttribute("style='overflow-x:scroll;'");
  // The block is filled while still detached and appended last. The body is passed as well because
  // the check may replace the result line there.
  check_document(body, *block, input);
  append_owned(area, std::move(block));
}
