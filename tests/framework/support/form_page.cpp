/*
 * Builds the form test page: a title in the head and five elements appended to the body in the
 * order the header lists them.
 */
#include "framework/support/form_page.h"

#include "model/yrhtmlelements.h"

std::unique_ptr<YRHTML_Document2> make_form_page() {
  auto page = std::make_unique<YRHTML_Document2>();
  page->HtmlHead(new YRHTML_title2("form page"));
  auto* box = new YRHTML_div2("box");
  box->AppendChild(new YRHTML_text2("box"));
  page->HtmlBody(box);
  // The span is made without arguments, so its id is set as an attribute.
  auto* label = new YRHTML_span2();
  label->SetAttribute("id", "label");
  page->HtmlBody(label);
  page->HtmlBody(new YRHTML_select2("fruitselect", "fruit"));
  page->HtmlBody(new YRHTML_input2_text("nameinput", "", "name"));
  page->HtmlBody(new YRHTML_input2_button("gobutton", "go", "go"));
  return page;
}
