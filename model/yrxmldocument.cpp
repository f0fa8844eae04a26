/*
 * Prints and reads back XML elements. Roots print only their children, and comments and processing
 * instructions print their text between their marks. SetFromSource cuts that text from the node's
 * byte positions.
 */
#include "model/yrxmldocument.h"

#include <cstdint>

#include "parser/yrdtd.h"

YRXMLGenericElement::YRXMLGenericElement(std::string tag)
    : YRXMLComplexElement(std::move(tag), false) {
  // Set after the base constructor has run, for this tag class only.
  keepWhitespace = true;
  mayHoldText = true;
}

YRXML_Document2::YRXML_Document2() : YRXMLComplexElement("xmldocument", false) {}

void YRXML_Document2::Print(std::ostream& out) {
  PrePrint(out);
  for (YRXMLComplexElement* child : children) {
    // Null children are skipped rather than printed.
    if (child != nullptr) child->Print(out);
  }
}

YRXML_Comment2::YRXML_Comment2() : YRXMLComplexElement("comment", false) {}

void YRXML_Comment2::Print(std::ostream& out) {
  PrePrint(out);
  out << "<!--" << text << "-->\n" << std::flush;
}

void YRXML_Comment2::SetFromSource(const std::string& source, const YRDTDElementStruct* node) {
  // Widened to int64_t before the offsets are applied. For a node at 0 and 8, the bounds are 4 and
  // 5, skipping the four bytes of "<!--" and the three of "-->".
  text = source_span(source, int64_t{node->posstart} + 4, int64_t{node->posend} - 3);
}

YRXML_ProcInst2::YRXML_ProcInst2(std::string text)
    : YRXMLComplexElement("procinst", false), text(std::move(text)) {}

void YRXML_ProcInst2::Print(std::ostream& out) {
  PrePrint(out);
  out << "<?" << text << "?>\n" << std::flush;
}

void YRXML_ProcInst2::SetFromSource(const std::string& source, const YRDTDElementStruct* node) {
  // Skips the two bytes of "<?" and the two of "?>".
  text = source_span(source, int64_t{node->posstart} + 2, int64_t{node->posend} - 2);
}

const std::string& YRXML_ProcInst2::Text() { return text; }
