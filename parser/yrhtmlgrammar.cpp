/*
 * Fills the HTML grammar's kind table. Each name that the HTML loop and the tag parser look up
 * maps to the kind object that parses it, and "Document" is the root kind.
 */
#include "parser/yrhtmlgrammar.h"

#include "parser/yrdocumenthtml.h"
#include "parser/yrhandoverkinds.h"
#include "parser/yrhtmltagtable.h"
#include "parser/yrmarkupkinds.h"

YRDTD_HTML::YRDTD_HTML() : YRDTD("HTML", "Document") {
  elements["Document"] = new YRDTDElement_DocumentHTML();
  elements["S"] = new YRDTDElement_WhitespaceHTML();
  elements["WS"] = new YRDTDElement_Whitespace20HTML();
  elements["T"] = new YRDTDElement_TextHTML();
  // "Error" gets a text kind of its own, so it parses a token exactly as "T" does.
  elements["Error"] = new YRDTDElement_TextHTML();
  elements["TagClose"] = new YRDTDElement_TagCloseHTML();
  elements["Element"] = new YRDTDElement_ElementHTML();
  elements["Attribute"] = new YRDTDElement_AttributeHTML();
  elements["AttributeName"] = new YRDTDElement_AttributeNameHTML();
  elements["AttributeValue"] = new YRDTDElement_AttributeValueHTML();
  elements["JSscript"] = new YRDTDElement_JSscriptHTML();
  elements["CSSstyle"] = new YRDTDElement_CSSstyleHTML();
  elements["Doctype"] = new YRDTDElement_DoctypeHTML();
  // The comment kind also takes "<!" forms that end in "-->", not only "<!--".
  elements["Comment"] = new YRDTDElement_CommentXML();
  elements["ProcInst"] = new YRDTDElement_ProcInstXML();
}
