#pragma once
// The XML grammar; a set holds it under "XMLdocument" (and "SVGdocument",
// "X3Ddocument"). Its root kind is "Document".

#include "parser/yrdtd.h"

class YRDTD_XML : public YRDTD {
 public:
  YRDTD_XML();
};
