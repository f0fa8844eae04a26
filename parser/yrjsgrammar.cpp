/*
 * Registers the JavaScript grammar's single kind, which never matches; the grammar only has to
 * exist for script hand-over.
 */
#include "parser/yrjsgrammar.h"

YRDTD_JS::YRDTD_JS() : YRDTD("JavaScript", "Document") {
  elements["Document"] = new YRDTDElement_DocumentJS();
}

YRDTDElement_DocumentJS::YRDTDElement_DocumentJS() : YRDTDElement("DocumentJS") {}

YRDTDElementStruct* YRDTDElement_DocumentJS::Parse(const std::string&, YRDTDElementStruct*,
                                                   GrammarStack&) {
  return nullptr;
}
