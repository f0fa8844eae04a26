/*
 * Registers six grammar keys in the set, each with its own newly allocated grammar, so the XML,
 * SVG and X3D keys each get a separate YRDTD_XML.
 */
#include "parser/yrstandardgrammars.h"

#include "parser/yrcssgrammar.h"
#include "parser/yrhtmlgrammar.h"
#include "parser/yrjsgrammar.h"
#include "parser/yrxmlgrammar.h"

void add_standard_grammars(YRDTDSet& set) {
  set.Add("HTMLdocument", new YRDTD_HTML());
  set.Add("XMLdocument", new YRDTD_XML());
  set.Add("SVGdocument", new YRDTD_XML());
  set.Add("X3Ddocument", new YRDTD_XML());
  set.Add("JSdocument", new YRDTD_JS());
  set.Add("CSSdocument", new YRDTD_CSS());
}
