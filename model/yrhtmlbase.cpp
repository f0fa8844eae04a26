#include "model/yrhtmlbase.h"

#include <sstream>
#include <utility>

#include "parser/yrdtd.h"

YRHTML_BaseElement2::YRHTML_BaseElement2(std::string tag, bool selfClosing)
    : YRXMLComplexElement(std::move(tag), selfClosing) {
  membersDeferred = true;
}

YRHTML_BaseElement2::~YRHTML_BaseElement2() = default;

YRXMLComplexElement::DeferredMemberList YRHTML_BaseElement2::DeferredMembers() {
  return {{{"class", &classAttribute}, {"id", &idAttribute}, {"style", &styleAttribute}}, 3};
}

std::string YRHTML_BaseElement2::ToString() {
  std::ostringstream out;
  // A page that cannot be printed whole fails: a part of it must not pass for it.
  out.exceptions(std::ios::badbit);
  Print(out);
  return out.str();
}

void YRHTML_BaseElement2::SetTextFlags(YRHTMLText text) {
  mayHoldText = text != YRHTMLText::NoText;
  keepWhitespace = text == YRHTMLText::Verbatim;
}

YRHTML_ElementType0::YRHTML_ElementType0(std::string tag)
    : YRHTML_BaseElement2(std::move(tag), false) {}

YRHTML_ElementType0::YRHTML_ElementType0(const YRHTMLTagRow& row) : YRHTML_ElementType0(row.tag) {
  SetTextFlags(row.text);
}

YRHTML_ElementType1::YRHTML_ElementType1(std::string tag)
    : YRHTML_BaseElement2(std::move(tag), false) {
  endTagOptional = true;
}

YRHTML_ElementType1::YRHTML_ElementType1(const YRHTMLTagRow& row) : YRHTML_ElementType1(row.tag) {
  SetTextFlags(row.text);
}

YRHTML_ElementType2::YRHTML_ElementType2(std::string tag)
    : YRHTML_BaseElement2(std::move(tag), true) {
  isVoid = true;
}

YRHTML_ElementType2::YRHTML_ElementType2(const YRHTMLTagRow& row) : YRHTML_ElementType2(row.tag) {
  SetTextFlags(row.text);
}

YRHTML_text2::YRHTML_text2() : YRHTML_text2(std::string()) {}

YRHTML_text2::YRHTML_text2(std::string text)
    : YRHTML_BaseElement2("texti", true), text(std::move(text)) {}

void YRHTML_text2::PrintText(std::ostream& out) { out << text; }

void YRHTML_text2::Print(std::ostream& out) {
  PrePrint(out);
  out << text;
}

bool YRHTML_text2::IsText() { return true; }

void YRHTML_text2::SetTextFromToken(const std::string& source, const YRDTDElementStruct* token,
                                    bool keepWhitespace) {
  if (!keepWhitespace && token->name == "S") {
    text = " ";
    return;
  }
  text = token->SourceText(source);
}

void YRHTML_text2::AppendText(const std::string& more) { text += more; }

YRJavaScriptHandler::YRJavaScriptHandler(std::string text)
    : YRXMLComplexElement("JavaScript", false), text(std::move(text)) {
  mayHoldText = true;
  keepWhitespace = true;
}

void YRJavaScriptHandler::Print(std::ostream& out) { out << text; }

void YRJavaScriptHandler::SetText(const std::string& newText) { text = newText; }

YRCSSHandler::YRCSSHandler(std::string text)
    : YRXMLComplexElement("CSS", false), text(std::move(text)) {
  mayHoldText = true;
  keepWhitespace = true;
}

void YRCSSHandler::Print(std::ostream& out) { out << text; }

void YRCSSHandler::SetText(const std::string& newText) { text = newText; }
