#pragma once
// Element classes of XML documents: any XML tag, the document root, comments
// and processing instructions. The parser builds them from XML texts; the
// settings store builds and prints its files with them.

#include <ostream>
#include <string>

#include "model/yrelement.h"

struct YRDTDElementStruct;

/// Any XML tag: keeps whitespace and may hold text, so text survives a round trip.
class YRXMLGenericElement : public YRXMLComplexElement {
 public:
  explicit YRXMLGenericElement(std::string tag);
};

/// The root of a document ("xmldocument"): prints only its children.
class YRXML_Document2 : public YRXMLComplexElement {
 public:
  YRXML_Document2();
  void Print(std::ostream& out) override;
};

/// "<!--text-->" and a line end.
class YRXML_Comment2 : public YRXMLComplexElement {
 public:
  YRXML_Comment2();
  void Print(std::ostream& out) override;
  /// The node's bytes without "<!--" and "-->".
  virtual void SetFromSource(const std::string& source, const YRDTDElementStruct* node);

  std::string text;
};

/// "<?text?>" and a line end.
class YRXML_ProcInst2 : public YRXMLComplexElement {
 public:
  explicit YRXML_ProcInst2(std::string text);
  void Print(std::ostream& out) override;
  /// The node's bytes without "<?" and "?>".
  virtual void SetFromSource(const std::string& source, const YRDTDElementStruct* node);
  virtual const std::string& Text();

  std::string text;
};
