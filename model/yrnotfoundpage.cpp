/*
 * Builds the not-found page through the frame helpers, which create the doctype, html, head and
 * body on the first call. The order of the body calls is the order of the children.
 */
#include "model/yrnotfoundpage.h"

YRHTML_ErrorMsg404::YRHTML_ErrorMsg404(const std::string& title, const std::string& text,
                                       const std::string& href, const std::string& linkText) {
  HtmlHead(new YRHTML_title2(title));
  HtmlBody(new YRHTML_text2(text));
  HtmlBody(new YRHTML_br2);
  HtmlBody(new YRHTML_a2(href, linkText));
}
