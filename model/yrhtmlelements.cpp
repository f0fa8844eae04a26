/*
 * Builds the tag classes. Each constructor hands its tag's row to the end-kind base that
 * YRHTMLTagBase picks from that row. It then fills its member attributes from the arguments and
 * appends any children. Each DeferredMembers override names the tag's members so that
 * WithOwnMembers can merge them with class, id and style; the name and attribute are read by the
 * base's lookups and printing. Some members are assigned only from non-empty arguments, while
 * others are assigned even from empty text.
 */
#include "model/yrhtmlelements.h"

namespace {

/// Assigns the text to a member only when there is one: an empty argument leaves it unset.
void AssignIfNotEmpty(YRXMLStringYRAttribute& member, const std::string& text) {
  // Leaves the member unassigned on empty text. Print writes only attributes whose IsSet holds.
  if (!text.empty()) member.Assign(text);
}

/// The same for the id, which is made only when it is set.
void AssignIdIfNotEmpty(YRHTML_BaseElement2& element, const std::string& id) {
  // Going through IdAttribute makes the element's Members record, so an empty id makes no record
  // at all.
  if (!id.empty()) element.IdAttribute().Assign(id);
}

}  // namespace

YRHTML_a2::YRHTML_a2() : YRHTMLTagBase<yrhtmltag::a>(yrhtmltag::a) {}

// Delegates first so the tag exists before its member and child are set. The href is assigned even
// when empty.
YRHTML_a2::YRHTML_a2(const std::string& href, const std::string& text) : YRHTML_a2() {
  hrefAttribute.Assign(href);
  // The link text becomes a text-node child, so it prints between the tags.
  AppendChild(new YRHTML_text2(text));
}

YRHTML_div2::YRHTML_div2(const std::string& id) : YRHTMLTagBase<yrhtmltag::div>(yrhtmltag::div) {
  AssignIdIfNotEmpty(*this, id);
}

YRHTML_form2::YRHTML_form2(const std::string& action, const std::string& method)
    : YRHTMLTagBase<yrhtmltag::form>(yrhtmltag::form) {
  AssignIfNotEmpty(actionAttribute, action);
  AssignIfNotEmpty(methodAttribute, method);
}

YRHTML_iframe2::YRHTML_iframe2(const std::string& src, const std::string& width,
                               const std::string& height, const std::string& text)
    : YRHTMLTagBase<yrhtmltag::iframe>(yrhtmltag::iframe) {
  AssignIfNotEmpty(srcAttribute, src);
  AssignIfNotEmpty(widthAttribute, width);
  AssignIfNotEmpty(heightAttribute, height);
  // A text-node child is appended even for empty text.
  AppendChild(new YRHTML_text2(text));
}

YRHTML_img2::YRHTML_img2(const std::string& src, const std::string& alt, const std::string& title)
    : YRHTMLTagBase<yrhtmltag::img>(yrhtmltag::img) {
  AssignIfNotEmpty(srcAttribute, src);
  AssignIfNotEmpty(altAttribute, alt);
  AssignIfNotEmpty(titleAttribute, title);
}

YRHTML_link2::YRHTML_link2(const std::string& href)
    : YRHTMLTagBase<yrhtmltag::link>(yrhtmltag::link) {
  // Type and rel are fixed; the href is set only when given.
  typeAttribute.Assign("text/css");
  relAttribute.Assign("stylesheet");
  AssignIfNotEmpty(hrefAttribute, href);
}

YRHTML_meta2::YRHTML_meta2(const std::string& attributeText)
    : YRHTMLTagBase<yrhtmltag::meta>(yrhtmltag::meta) {
  // The text is one name="value" pair as AssignAttribute reads it. The name is everything before
  // the first '='; the value skips one byte after it and drops the last byte. So content="x" sets
  // content to x. Text without '=' sets nothing, and other failures go to SetError.
  if (!attributeText.empty()) AssignAttribute(attributeText);
}

YRHTML_option2::YRHTML_option2(const std::string& value, const std::string& text)
    : YRHTMLTagBase<yrhtmltag::option>(yrhtmltag::option) {
  valueAttribute.Assign(value);
  AppendChild(new YRHTML_text2(text));
}

YRHTML_script2::YRHTML_script2(const std::string& src, const std::string& text)
    : YRHTMLTagBase<yrhtmltag::script>(yrhtmltag::script) {
  typeAttribute.Assign("text/javascript");
  AssignIfNotEmpty(srcAttribute, src);
  // Script text goes in a YRJavaScriptHandler, so it prints raw. No child is added when the text
  // is empty.
  if (!text.empty()) AppendChild(new YRJavaScriptHandler(text));
}

YRHTML_select2::YRHTML_select2(const std::string& id, const std::string& name)
    : YRHTMLTagBase<yrhtmltag::select>(yrhtmltag::select) {
  // SetAttribute puts this in a deferred member named "name" if the tag has one, else in a generic
  // attribute. It is set even when name is empty.
  SetAttribute("name", name);
  AssignIdIfNotEmpty(*this, id);
}

YRHTML_style2::YRHTML_style2() : YRHTMLTagBase<yrhtmltag::style>(yrhtmltag::style) {
  // Only the type is fixed here; src stays unassigned.
  typeAttribute.Assign("text/css");
}

YRHTML_title2::YRHTML_title2() : YRHTMLTagBase<yrhtmltag::title>(yrhtmltag::title) {}

YRHTML_title2::YRHTML_title2(const std::string& text) : YRHTML_title2() {
  AppendChild(new YRHTML_text2(text));
}

YRHTMLInputField::YRHTMLInputField(const std::string& type) {
  typeAttribute.Assign(type);
}

YRHTMLInputField::YRHTMLInputField(const std::string& type, const std::string& id,
                                   const std::string& value, const std::string& name)
    : YRHTMLInputField(type) {
  // The id is made only when given, but value and name are assigned even when empty.
  AssignIdIfNotEmpty(*this, id);
  valueAttribute.Assign(value);
  nameAttribute.Assign(name);
}

YRHTML_input2_button::YRHTML_input2_button() : YRHTMLInputField("submit") {}

YRHTML_input2_button::YRHTML_input2_button(const std::string& id, const std::string& value,
                                           const std::string& name)
    : YRHTMLInputField("submit", id, value, name) {}

YRHTML_input2_hidden::YRHTML_input2_hidden() : YRHTMLInputField("hidden") {}

YRHTML_input2_hidden::YRHTML_input2_hidden(const std::string& id, const std::string& value,
                                           const std::string& name)
    : YRHTMLInputField("hidden", id, value, name) {}

YRHTML_input2_text::YRHTML_input2_text() : YRHTMLInputField("text") {}

YRHTML_input2_text::YRHTML_input2_text(const std::string& id, const std::string& value,
                                       const std::string& name)
    : YRHTMLInputField("text", id, value, name) {}

YRHTML_input2_file::YRHTML_input2_file() : YRHTMLInputField("file") {}

YRHTML_input2_file::YRHTML_input2_file(const std::string& id, const std::string& value,
                                       const std::string& name, const std::string& accept)
    : YRHTMLInputField("file", id, value, name) {
  IdAttribute().Assign(id);
  // Accept is assigned even when empty.
  acceptAttribute.Assign(accept);
}

YRHTML_input2_slider::YRHTML_input2_slider() {
  typeAttribute.Assign("range");
}

YRHTML_input2_slider::YRHTML_input2_slider(const std::string& id, const std::string& name,
                                           double value, double min, double max)
    : YRHTML_input2_slider() {
  AssignIdIfNotEmpty(*this, id);
  nameAttribute.Assign(name);
  // Set takes the doubles directly rather than text.
  valueAttribute.Set(value);
  minAttribute.Set(min);
  maxAttribute.Set(max);
}

// The members of each tag class, beside those of every HTML element.

YRXMLComplexElement::DeferredMemberList YRHTML_a2::DeferredMembers(bool forChange) {
  // Order here does not matter: WithOwnMembers sorts each name into place, giving class, href, id,
  // name, style.
  return WithOwnMembers(forChange, {{"href", &hrefAttribute}, {"name", &nameAttribute}});
}

YRXMLComplexElement::DeferredMemberList YRHTML_div2::DeferredMembers(bool forChange) {
  return WithOwnMembers(forChange, {{"onmousedown", &onmousedownAttribute}});
}

YRXMLComplexElement::DeferredMemberList YRHTML_form2::DeferredMembers(bool forChange) {
  // Method is given before action, but the list comes out as action, class, id, method, style.
  return WithOwnMembers(forChange, {{"method", &methodAttribute}, {"action", &actionAttribute}});
}

YRXMLComplexElement::DeferredMemberList YRHTML_iframe2::DeferredMembers(bool forChange) {
  return WithOwnMembers(forChange, {{"src", &srcAttribute},
                                    {"width", &widthAttribute},
                                    {"height", &heightAttribute}});
}

YRXMLComplexElement::DeferredMemberList YRHTML_img2::DeferredMembers(bool forChange) {
  return WithOwnMembers(
      forChange, {{"src", &srcAttribute}, {"alt", &altAttribute}, {"title", &titleAttribute}});
}

YRXMLComplexElement::DeferredMemberList YRHTML_link2::DeferredMembers(bool forChange) {
  return WithOwnMembers(
      forChange, {{"type", &typeAttribute}, {"rel", &relAttribute}, {"href", &hrefAttribute}});
}

YRXMLComplexElement::DeferredMemberList YRHTML_option2::DeferredMembers(bool forChange) {
  return WithOwnMembers(forChange, {{"value", &valueAttribute}});
}

YRXMLComplexElement::DeferredMemberList YRHTML_script2::DeferredMembers(bool forChange) {
  return WithOwnMembers(forChange, {{"src", &srcAttribute}, {"type", &typeAttribute}});
}

YRXMLComplexElement::DeferredMemberList YRHTML_style2::DeferredMembers(bool forChange) {
  return WithOwnMembers(forChange, {{"src", &srcAttribute}, {"type", &typeAttribute}});
}

YRXMLComplexElement::DeferredMemberList YRHTMLInputField::DeferredMembers(bool forChange) {
  // Sorted in among the base three, these give class, id, name, style, type, value.
  return WithOwnMembers(forChange, {{"name", &nameAttribute},
                                    {"value", &valueAttribute},
                                    {"type", &typeAttribute}});
}

YRXMLComplexElement::DeferredMemberList YRHTML_input2_file::DeferredMembers(bool forChange) {
  // This override replaces YRHTMLInputField's list, so that class's three members are named again
  // beside accept.
  return WithOwnMembers(forChange, {{"accept", &acceptAttribute},
                                    {"name", &nameAttribute},
                                    {"value", &valueAttribute},
                                    {"type", &typeAttribute}});
}

YRXMLComplexElement::DeferredMemberList YRHTML_input2_slider::DeferredMembers(bool forChange) {
  // Again a full list, since it replaces the input field's. Byte order puts max before min: class,
  // id, max, min, name, style, type, value.
  return WithOwnMembers(forChange, {{"name", &nameAttribute},
                                    {"value", &valueAttribute},
                                    {"type", &typeAttribute},
                                    {"min", &minAttribute},
                                    {"max", &maxAttribute}});
}
