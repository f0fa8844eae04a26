/*
 * Implements the HTML element base and its end kinds. Each element starts with members deferred:
 * its id, class, style and tag-specific members live in a Members record kept with the attributes'
 * rare data. That record is made only when a member is asked for to change. DeferredMembers
 * answers reads through FoundMembers, falling back to shared unset attributes, and answers changes
 * through MadeMembers. WithOwnMembers sorts a tag's own members in among the base three. Text
 * nodes, script holders and style-sheet holders print their text with no tag around it.
 */
#include "model/yrhtmlbase.h"

#include <cstring>
#include <utility>

#include "foundation/yrtextoutput.h"
#include "parser/yrdtd.h"

YRHTML_BaseElement2::YRHTML_BaseElement2(std::string tag, bool selfClosing)
    : YRXMLComplexElement(std::move(tag), selfClosing) {
  // Starting deferred makes the base class look members up by name through DeferredMembers until
  // EnterDeferredMembers moves them into attributes as proxies.
  membersDeferred = true;
}

YRHTML_BaseElement2::YRHTML_BaseElement2(YRConstantName tag, bool selfClosing)
    : YRXMLComplexElement(tag, selfClosing) {
  membersDeferred = true;
}

YRHTML_BaseElement2::~YRHTML_BaseElement2() = default;

// The record's members are only ever this class's.
YRHTML_BaseElement2::Members* YRHTML_BaseElement2::FoundMembers() const {
  const YRAttributeMap::Rare* rare = attributes.FindRare();
  return rare != nullptr ? static_cast<Members*>(rare->members.get()) : nullptr;
}

YRHTML_BaseElement2::Members& YRHTML_BaseElement2::MadeMembers() {
  std::unique_ptr<YRElementMembers>& members = attributes.MakeRare().members;
  // Made on the first change; later calls return the same record.
  if (members == nullptr) members = std::make_unique<Members>();
  return static_cast<Members&>(*members);
}

YRXMLStringYRAttribute& YRHTML_BaseElement2::IdAttribute() { return MadeMembers().id; }

YRXMLStringYRAttribute& YRHTML_BaseElement2::ClassAttribute() { return MadeMembers().cls; }

YRStyleAttribute& YRHTML_BaseElement2::StyleAttribute() { return MadeMembers().style; }

YRXMLComplexElement::DeferredMemberList YRHTML_BaseElement2::DeferredMembers(bool forChange) {
  return WithOwnMembers(forChange, {});
}

YRXMLComplexElement::DeferredMemberList YRHTML_BaseElement2::WithOwnMembers(
    bool forChange, std::initializer_list<DeferredMember> own) {
  // Members not made yet are answered for by unset ones that only are read.
  static YRXMLStringYRAttribute unsetText;
  static YRStyleAttribute unsetStyle;
  // Reads use FoundMembers, so asking about a member makes nothing. A change makes the record
  // first, so the pointers handed back are the element's own, not the shared unset ones.
  Members* members = forChange ? &MadeMembers() : FoundMembers();
  // The base three start in byte order (class < id < style), which the insertion below relies on.
  DeferredMemberList list{{{"class", members != nullptr ? &members->cls : &unsetText},
                           {"id", members != nullptr ? &members->id : &unsetText},
                           {"style", members != nullptr ? &members->style : &unsetStyle}},
                          3};
  for (const DeferredMember& member : own) {
    // One insertion-sort step: greater names shift one place right. For an a2, href lands between
    // class and id, then name lands after id, giving class, href, id, name, style.
    size_t at = list.count++;
    for (; at > 0 && std::strcmp(list.members[at - 1].name, member.name) > 0; --at) {
      list.members[at] = list.members[at - 1];
    }
    list.members[at] = member;
  }
  return list;
}

std::string YRHTML_BaseElement2::ToString() {
  // Counted first, so that the text is written once into room of its size.
  YRByteCounter counter;
  Print(counter);
  YRTextOutput out(counter.Count());
  // A page that cannot be printed whole fails: a part of it must not pass for it.
  out.exceptions(std::ios::badbit);
  Print(out);
  return out.Take();
}

void YRHTML_BaseElement2::SetTextFlags(YRHTMLText text) {
  // Every kind but NoText may hold text, and only Verbatim keeps whitespace. Either flag drops the
  // newline Print writes after a self-closing tag.
  mayHoldText = text != YRHTMLText::NoText;
  keepWhitespace = text == YRHTMLText::Verbatim;
}

YRHTML_ElementType0::YRHTML_ElementType0(std::string tag)
    : YRHTML_BaseElement2(std::move(tag), false) {}

YRHTML_ElementType0::YRHTML_ElementType0(const YRHTMLTagRow& row)
    : YRHTML_BaseElement2(YRConstantName{YRHTMLTagName(row)}, false) {
  SetTextFlags(row.text);
}

YRHTML_ElementType1::YRHTML_ElementType1(std::string tag)
    : YRHTML_BaseElement2(std::move(tag), false) {
  endTagOptional = true;
}

YRHTML_ElementType1::YRHTML_ElementType1(const YRHTMLTagRow& row)
    : YRHTML_BaseElement2(YRConstantName{YRHTMLTagName(row)}, false) {
  endTagOptional = true;
  SetTextFlags(row.text);
}

YRHTML_ElementType2::YRHTML_ElementType2(std::string tag)
    : YRHTML_BaseElement2(std::move(tag), true) {
  isVoid = true;
}

YRHTML_ElementType2::YRHTML_ElementType2(const YRHTMLTagRow& row)
    : YRHTML_BaseElement2(YRConstantName{YRHTMLTagName(row)}, true) {
  isVoid = true;
  SetTextFlags(row.text);
}

YRHTML_text2::YRHTML_text2() : YRHTML_text2(std::string()) {}

namespace {

const std::string& text_node_name() {
  // A function-local static is built on first call, so it exists whenever a text node first takes
  // it as its name.
  static const std::string name = "texti";
  return name;
}

}  // namespace

YRHTML_text2::YRHTML_text2(std::string text)
    : YRHTML_BaseElement2(YRConstantName{text_node_name()}, true), text(std::move(text)) {}

void YRHTML_text2::PrintText(std::ostream& out) { out << text; }

// Unlike the base, writes no tag, so attributes set on a text node are not printed.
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

// Writes only the stored text: no PrePrint output and no tag.
void YRJavaScriptHandler::Print(std::ostream& out) { out << text; }

void YRJavaScriptHandler::SetText(const std::string& newText) { text = newText; }

YRCSSHandler::YRCSSHandler(std::string text)
    : YRXMLComplexElement("CSS", false), text(std::move(text)) {
  mayHoldText = true;
  keepWhitespace = true;
}

void YRCSSHandler::Print(std::ostream& out) { out << text; }

void YRCSSHandler::SetText(const std::string& newText) { text = newText; }
