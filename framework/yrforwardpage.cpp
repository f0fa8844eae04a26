/*
 * Builds a page whose head has the title and whose body holds a notice, a form that posts to the
 * target with one button (plus a hidden frimoid input when one is given), and a script that clicks
 * that button at once.
 */
#include "framework/yrforwardpage.h"

#include "model/yrhtmlelements.h"

YRHTMLForwardPost::YRHTMLForwardPost(const std::string& target, const std::string& frimoid,
                                     const std::string& title) {
  HtmlHead(new YRHTML_title2(title));
  HtmlBody(new YRHTML_text2("Forwarding to address " + target +
                            ". If the process doesn't proceed automatically, please press the "
                            "button below."));
  HtmlBody(new YRHTML_br2());
  auto* form = new YRHTML_form2(target, "POST");
  form->AppendChild(new YRHTML_input2_button("frimoforwardbutton", "forward", "forward"));
  if (!frimoid.empty()) form->AppendChild(new YRHTML_input2_hidden("", frimoid, "frimoid"));
  HtmlBody(form);
  HtmlBody(new YRHTML_script2("", "document.getElementById('frimoforwardbutton').click();"));
}
