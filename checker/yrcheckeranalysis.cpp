#include "checker/yrcheckeranalysis.h"

#include <memory>

#include "model/yrhtmlelements.h"
#include "parser/yrparsemessages.h"

namespace {

const char kSliderScript[] =
    "  \n\nfunction yrtextspace_chg()\n{\n  var sld = document.getElementById(\"yrtextspace\");\n"
    "  var sld1 = document.getElementById(\"aspage\");\n  sld1.width=(100-sld.value)+\"%\"\n}\n\n";

YRXMLComplexElement* make_slider() {
  auto* slider = new YRHTML_input2_slider("yrtextspace", "yrtextspace", 70, 0, 100);
  slider->AssignAttribute("style='width:100%;'");
  slider->AssignAttribute("onchange='yrtextspace_chg();'");
  return slider;
}

/// The checked document runs in a sandbox: none of its scripts may reach the
/// checker's page or its frimoid.
YRXMLComplexElement* make_frame(const std::string& source) {
  auto* frame = new YRHTML_iframe2(escape_markup(source), "30%", "600", "the document analyzed");
  frame->AssignAttribute("id='aspage'");
  frame->AssignAttribute("style='float:right; background-color:rgb(253,250,250);'");
  frame->AssignAttribute("sandbox=''");
  return frame;
}

}  // namespace

void rebuild_analysis_area(YRXMLComplexElement& body, YRXMLComplexElement& area,
                           const std::string& frameSource, const YRCheckInput& input) {
  area.DeleteAllChildren();
  area.AddChild(new YRHTML_script2("", kSliderScript));
  area.AddChild(make_slider());
  area.AddChild(make_frame(frameSource));
  auto block = std::make_unique<YRHTML_pre2>();
  block->AssignAttribute("style='overflow-x:scroll;'");
  check_document(body, *block, input);
  area.AddChild(block.release());
}
