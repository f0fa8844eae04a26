/*
 * Fills the CSS grammar's elements map with one kind object per name, with "DocumentCSS" given to
 * the base as the root kind; the containers fetch their kinds by these names, so a changed key
 * must change in their name lists too.
 */
#include "parser/yrcssgrammar.h"

#include "parser/yrcsskinds.h"
#include "parser/yrmarkupkinds.h"

YRDTD_CSS::YRDTD_CSS() : YRDTD("CSS", "DocumentCSS") {
  elements["DocumentCSS"] = new YRDTDElement_DocumentCSS();
  elements["whitespacecss"] = new YRDTDElement_WhitespaceCSS();
  // "S" is the HTML whitespace kind, reused for the blank runs that whitespacecss tries.
  elements["S"] = new YRDTDElement_WhitespaceHTML();
  elements["whitespaceextcss"] = new YRDTDElement_WhitespaceExtCSS();
  elements["styledefinition"] = new YRDTDElement_StyledefinitionCSS();
  elements["comment"] = new YRDTDElement_CommentCSS();
  // The names cross over: "selectorset" is the rule-set container and "atselectors" the
  // at-statement leaf.
  elements["selectorset"] = new YRDTDElement_AtSelectorsCSS();
  elements["selectors"] = new YRDTDElement_SelectorsCSS();
  elements["atselectors"] = new YRDTDElement_AtStatementCSS();
  elements["definitions"] = new YRDTDElement_DefinitionsCSS();
  elements["startdefinition"] = new YRDTDElement_StartDefinitionCSS();
  elements["enddefinition"] = new YRDTDElement_EndDefinitionCSS();
  elements["property"] = new YRDTDElement_PropertyCSS();
  elements["value"] = new YRDTDElement_ValueCSS();
  elements["valueset"] = new YRDTDElement_ValueSetCSS();
  elements["valueor"] = new YRDTDElement_ValueORCSS();
  elements["propertyassign"] = new YRDTDElement_PropertyAssignCSS();
  elements["valueterminator"] = new YRDTDElement_ValueTerminatorCSS();
  elements["endelement"] = new YRDTDElement_EndElementCSS();
}
