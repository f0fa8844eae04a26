#pragma once
// The CSS grammar; a set holds it under "CSSdocument". Its root kind is
// "DocumentCSS", which the style hand-over of the markup grammars calls too.

#include "parser/yrdtd.h"

class YRDTD_CSS : public YRDTD {
 public:
  YRDTD_CSS();
};
