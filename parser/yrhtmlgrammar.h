#pragma once
// The HTML grammar; a set holds it under "HTMLdocument". Its root kind is
// "Document", the HTML document loop. The set must also hold the grammars
// under "JSdocument" and "CSSdocument", to which script and style content is
// handed over.

#include "parser/yrdtd.h"

class YRDTD_HTML : public YRDTD {
 public:
  YRDTD_HTML();
};
