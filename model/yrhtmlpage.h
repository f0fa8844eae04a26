#pragma once
// The root of an HTML page and its doctype node. The page operations that
// build the doctype/html/head/body frame belong to YRHTML_BaseElement2.

#include <ostream>
#include <string>

#include "model/yrelement.h"
#include "model/yrhtmlelements.h"

struct YRDTDElementStruct;

/// The root of a page ("HTMLDocument"): prints only its children.
class YRHTML_Document2 : public YRHTML_BaseElement2 {
 public:
  YRHTML_Document2();
  void Print(std::ostream& out) override;
};

/// "<!DOCTYPE text>" and a line end; text starts as "html".
class YRHTML_Doctype2 : public YRXMLComplexElement {
 public:
  YRHTML_Doctype2();
  void Print(std::ostream& out) override;
  /// The text between "<!DOCTYPE " and the closing ">" of the token's bytes.
  virtual void SetFromSource(const std::string& source, const YRDTDElementStruct* token);

  std::string text = "html";
};
