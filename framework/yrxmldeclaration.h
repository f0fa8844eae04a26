#pragma once
// The XML declaration line that starts every file of the XML store.

#include "model/yrxmldocument.h"

/// Prints as <?xml version="1.0" encoding="UTF-8"?> and a line break.
class YRXML_Declaration2 : public YRXML_ProcInst2 {
 public:
  YRXML_Declaration2();
};
