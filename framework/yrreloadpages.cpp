/*
 * Builds the two reload pages. The child's script reaches the parent's form only through the
 * button id "frimoreloadbutton", so both sides must keep that id.
 */
#include "framework/yrreloadpages.h"

YRHTMLReloadPost::YRHTMLReloadPost(const std::string& target, const std::string& frimoid)
    : YRHTML_form2(target, "POST") {
  SetAttribute("style", "visibility: collapse;");
  AppendChild(new YRHTML_input2_button("frimoreloadbutton", "reload", "reload"));
  if (!frimoid.empty()) AppendChild(new YRHTML_input2_hidden("", frimoid, "frimoid"));
  AppendChild(new YRHTML_input2_hidden("", "frimoreloadcommand", "frimocommand"));
}

YRHTMLReloadPostFromChild::YRHTMLReloadPostFromChild() {
  HtmlBody(new YRHTML_script2(
      "", "parent.document.getElementById('frimoreloadbutton').click();"));
}
