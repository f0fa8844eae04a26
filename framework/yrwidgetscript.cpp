/*
 * Supplies the browser half of the widget manager as text: a script whose handlers copy an event's
 * action, parameter and element id into the hidden widget form and post it with XMLHttpRequest,
 * and the form that holds those fields. The server's answer is run as script, so the ids the
 * script sets must match the ids in frimo_widget_form.
 */
#include "framework/yrwidgetscript.h"

namespace {

// The answer is a script unless it starts like an HTML document ("<!" within
// its first eleven characters): an error page is not run.
const char kWidgetScript[] =
    "\nfunction frimowidgethandler(theobject, theaction)\n{\n"
    "  frimowidgethandlerP1(theobject, theaction, 'none');\n}\n"
    "function frimowidgethandlerP1(theobject, theaction, param1)\n{\n"
    "  var theform = document.getElementById('frimowidgetform');\n"
    "  document.getElementById('frimoactionfrm').setAttribute('value', theaction);\n"
    "  document.getElementById('frimoactionparam1frm').setAttribute('value', param1);\n"
    "  document.getElementById('frimoactionelementfrm').setAttribute('value', "
    "theobject.getAttribute('id'));\n"
    "  frimosubmit(theform);\n}\n"
    "function frimowidgetsuccess()\n{\n"
    "  var s = this.responseText;\n"
    "  var pos = s.indexOf('<!');\n"
    "  if (pos < 0 || pos > 10) window.eval(s);\n}\n"
    "function frimosubmit(theform)\n{\n"
    "  if (!theform.action) return;\n"
    "  var request = new XMLHttpRequest();\n"
    "  request.onload = frimowidgetsuccess;\n"
    "  if (String(theform.method).toLowerCase() == 'post')\n  {\n"
    "    request.open('post', theform.action, true);\n"
    "    request.send(new FormData(theform));\n  }\n}\n";

}  // namespace

std::string frimo_widget_script() { return kWidgetScript; }

std::string frimo_widget_form(const std::string& frimoid) {
  // Its onsubmit answer of false keeps a plain submit from leaving the page; frimosubmit reads
  // action and method from this form and posts only because the method is post.
  return "\n<form id=\"frimowidgetform\" action=\"frimowidget.handler\" method=\"post\" "
         "enctype=\"multipart/form-data\" onsubmit=\"return false\">\n"
         "  <input name=\"frimoid\" type=\"hidden\" value=\"" + frimoid + "\" />\n"
         "  <input id=\"frimoactionfrm\" name=\"frimoaction\" type=\"hidden\" value=\"none\" />\n"
         "  <input id=\"frimoactionelementfrm\" name=\"frimoactionelement\" type=\"hidden\" "
         "value=\"none\" />\n"
         "  <input id=\"frimoactionparam1frm\" name=\"frimoactionparam1\" type=\"hidden\" "
         "value=\"none\" />\n"
         "</form>\n\n";
}
