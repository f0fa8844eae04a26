/*
 * Builds the XML grammar by filling the base's element table with one kind object per name, with
 * "Document" as the base's root name. Only Document, ProcInst, Element and Comment have XML kinds
 * of their own; the other names reuse the HTML kinds for whitespace, text, closing tags,
 * attributes, scripts and styles.
 */
#include "parser/yrxmlgrammar.h"

#include "parser/yrdocumentxml.h"
#include "parser/yrhandoverkinds.h"
#include "parser/yrmarkupkinds.h"
#include "parser/yrtagparser.h"

YRDTD_XML::YRDTD_XML() : YRDTD("XML", "Document") {
  elements["Document"] = new YRDTDElement_DocumentXML();
  elements["ProcInst"] = new YRDTDElement_ProcInstXML();
  elements["Element"] = new YRDTDElement_ElementXML();
  elements["Comment"] = new YRDTDElement_CommentXML();
  elements["S"] = new YRDTDElement_WhitespaceHTML();
  elements["WS"] = new YRDTDElement_Whitespace20HTML();
  elements["T"] = new YRDTDElement_TextHTML();
  // "Error" gets a text kind instance of its own, separate from the one under "T".
  elements["Error"] = new YRDTDElement_TextHTML();
  elements["TagClose"] = new YRDTDElement_TagCloseHTML();
  elements["Attribute"] = new YRDTDElement_AttributeHTML();
  elements["AttributeName"] = new YRDTDElement_AttributeNameHTML();
  elements["AttributeValue"] = new YRDTDElement_AttributeValueHTML();
  elements["JSscript"] = new YRDTDElement_JSscriptHTML();
  elements["CSSstyle"] = new YRDTDElement_CSSstyleHTML();
}
