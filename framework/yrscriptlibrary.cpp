/*
 * Serves the browser script library as one raw string literal, returned unchanged, and builds the
 * style sheet from a fixed rule list. Each rule pairs a set of selectors with a map of property
 * names to values. rule_text turns one rule into a CSS block, and frimo_style_sheet joins the
 * blocks in list order. Both containers are ordered, so selectors and properties come out sorted
 * rather than in the order written, and the sheet is the same on every call.
 */
#include "framework/yrscriptlibrary.h"

#include <map>
#include <set>
#include <vector>

namespace {

// Served as is. Pages call getElement/getContent/setContent from their
// dynamic scripts, LoadJavaScript from the per-second loader hook, and
// frimo_start_drag from the mouse-down attribute of movable elements; the
// reload page assigns heads and script_element itself.
const char* const kDhtmlLibrary = R"frimojs(
/* DHTML-Bibliothek, FrimoFrame 1.0 (v11)*/
var DHTML = false, DOM = false, MSIE4 = false, NS4 = false, OP = false;
var script_element = 0;
var heads = 0;

if (document.getElementById) {
  DHTML = true;
  DOM = true;
} else if (document.all) {
  DHTML = true;
  MSIE4 = true;
} else if (document.layers) {
  DHTML = true;
  NS4 = true;
}
if (window.opera) {
  OP = true;
}

function getElement(Mode, Identifier, ElementNumber) {
  var Element = false;
  var mode = String(Mode).toLowerCase();
  if (DOM) {
    if (mode == "id") {
      Element = document.getElementById(Identifier);
    } else if (mode == "name") {
      Element = document.getElementsByName(Identifier)[ElementNumber];
    } else if (mode == "tagname") {
      Element = document.getElementsByTagName(Identifier)[ElementNumber];
    }
  } else if (MSIE4) {
    if (mode == "id" || mode == "name") {
      Element = document.all(Identifier);
    } else if (mode == "tagname") {
      Element = document.all.tags(Identifier)[ElementNumber];
    }
  } else if (NS4) {
    if (mode == "id" || mode == "name") {
      Element = document[Identifier] ? document[Identifier] : document.anchors[Identifier];
    } else if (mode == "layerindex") {
      Element = document.layers[Identifier];
    }
  }
  /* A lookup that finds nothing says false, never null or undefined. */
  return Element ? Element : false;
}

function getAttribute(Mode, Identifier, ElementNumber, AttributeName) {
  var Element = getElement(Mode, Identifier, ElementNumber);
  if (!Element) {
    return false;
  }
  if (DOM || MSIE4) {
    return Element.getAttribute(AttributeName);
  }
  if (NS4) {
    var Value = Element[AttributeName];
    return Value ? Value : false;
  }
  return false;
}

function setAttribute(Mode, Identifier, ElementNumber, AttributeName, AttributeValue) {
  var Element = getElement(Mode, Identifier, ElementNumber);
  if (Element && (DOM || MSIE4)) {
    Element.setAttribute(AttributeName, AttributeValue);
  }
}

function getContent(Mode, Identifier, ElementNumber) {
  var Element = getElement(Mode, Identifier, ElementNumber);
  if (!Element) {
    return false;
  }
  if (DOM && Element.firstChild) {
    return Element.firstChild.nodeType == 3 ? Element.firstChild.nodeValue : "";
  }
  if (MSIE4) {
    return Element.innerText;
  }
  return false;
}

function setContent(Mode, Identifier, ElementNumber, Text) {
  var Element = getElement(Mode, Identifier, ElementNumber);
  if (!Element) {
    return false;
  }
  if (DOM) {
    if (Element.firstChild) {
      Element.firstChild.nodeValue = Text;
      return true;
    }
  } else if (MSIE4) {
    Element.innerText = Text;
    return true;
  } else if (NS4) {
    Element.document.open();
    Element.document.write(Text);
    Element.document.close();
    return true;
  }
}

/* Each call replaces the script element of the previous one, so a page
   that reloads its dynamic script every second keeps only one. */
function LoadJavaScript(file_url) {
  if (heads === 0) {
    heads = document.getElementsByTagName("head");
  }
  if (script_element !== 0) {
    heads[0].removeChild(script_element);
  }
  script_element = document.createElement("script");
  script_element.type = "text/javascript";
  script_element.src = file_url;
  heads[0].appendChild(script_element);
}

var frimo_object_to_drag = null;
var frimo_dragx = 0;
var frimo_dragy = 0;
var frimo_posx = 0;
var frimo_posy = 0;

function draginit() {
  document.onmousemove = frimo_drag;
  document.onmouseup = frimo_dragstop;
}

/* The offset from the element's corner is kept so that the element stays
   where it was grabbed instead of jumping under the mouse. */
function frimo_start_drag(element) {
  frimo_object_to_drag = element;
  element.style.position = "absolute";
  frimo_dragx = frimo_posx - element.offsetLeft;
  frimo_dragy = frimo_posy - element.offsetTop;
}

function frimo_dragstop() {
  frimo_object_to_drag = null;
}

function frimo_drag(ereignis) {
  if (document.all) {
    frimo_posx = window.event.clientX;
    frimo_posy = window.event.clientY;
  } else {
    frimo_posx = ereignis.pageX;
    frimo_posy = ereignis.pageY;
  }
  if (frimo_object_to_drag != null) {
    frimo_object_to_drag.style.left = (frimo_posx - frimo_dragx) + "px";
    frimo_object_to_drag.style.top = (frimo_posy - frimo_dragy) + "px";
  }
}

draginit();
)frimojs";

// The set drops duplicate selectors and sorts the rest. The map keeps a single value per property
// name, so a name listed twice in one rule yields only one declaration.
struct StyleRule {
  std::set<std::string> selectors;
  std::map<std::string, std::string> properties;
};

// A function-local static: it is built on the first call, with its initialisation guarded by the
// language, and then shared by reference. The two rules differ only in colour and in the
// line-through of the invalid one.
const std::vector<StyleRule>& framework_style_rules() {
  static const std::vector<StyleRule> rules = {
      {{"*.frimo.valid"},
       {{"color", "#6060FF"},
        {"font-family", "Helvetica,Arial,sans-serif"},
        {"font-size", "110%"},
        {"letter-spacing", "0.1em"},
        {"line-height", "140%"},
        {"word-spacing", "0.3em"}}},
      {{"*.frimo.invalid"},
       {{"color", "#606060"},
        {"font-family", "Helvetica,Arial,sans-serif"},
        {"font-size", "110%"},
        {"letter-spacing", "0.1em"},
        {"line-height", "140%"},
        {"text-decoration", "line-through"},
        {"word-spacing", "0.3em"}}},
  };
  return rules;
}

// For example, selectors {"a","b"} with {"color":"red"} give "a , b {\ncolor:red;\n}\n\n". An
// empty selector set gives a block that starts with " {".
std::string rule_text(const StyleRule& rule) {
  std::string text;
  for (const std::string& selector : rule.selectors) {
    // The separator goes in front of each selector after the first, judged by whether any text has
    // been written yet.
    if (!text.empty()) {
      text += " , ";
    }
    text += selector;
  }
  text += " {\n";
  // Map order sorts the declarations by name, whatever order the initializer lists them in.
  for (const auto& [name, value] : rule.properties) {
    text += name + ":" + value + ";\n";
  }
  // Each block ends in a blank line. frimo_style_sheet adds one newline more, so two empty lines
  // separate consecutive rules.
  text += "}\n\n";
  return text;
}

}  // namespace

// Returns a fresh copy of the literal on each call. Loading the script runs draginit(), which
// assigns document.onmousemove and document.onmouseup, replacing any handlers assigned there
// before.
std::string frimo_dhtml_library() { return kDhtmlLibrary; }

// Rebuilt on every call rather than cached. The result ends with the last block's blank lines plus
// one extra newline.
std::string frimo_style_sheet() {
  std::string sheet;
  for (const StyleRule& rule : framework_style_rules()) {
    sheet += rule_text(rule) + "\n";
  }
  return sheet;
}
