// Attribute operations of the element, including the hand-over from parse nodes.
#include <new>
#include <sstream>
#include <string_view>

#include "foundation/yrexception.h"
#include "model/yrelement.h"
#include "parser/yrdtd.h"

namespace {

const char kAttributeErrorText[] = "error catched while assigning attritutes";

// The value of an "AttributeValue" node: its text holds the "=" and the blanks
// around it; a quoted value ends at the matching quote (or the end when unclosed).
bool value_from_node_text(const std::string& nodeText, std::string& value) {
  const size_t first = nodeText.find_first_not_of("= \t\r\n");
  if (first == std::string::npos) return false;
  const char quote = nodeText[first];
  if (quote == '"' || quote == '\'') {
    const size_t close = nodeText.find(quote, first + 1);
    value = close == std::string::npos ? nodeText.substr(first + 1)
                                       : nodeText.substr(first + 1, close - first - 1);
  } else {
    value = nodeText.substr(first);
  }
  return true;
}

// Whether an attribute node before this one in the same tag is named so: the
// name is that of its last name node, as SetAttributesFromTokens takes it.
bool named_earlier_in_tag(const std::string& source, const YRDTDElementStruct& node,
                          const std::string& attributeName) {
  if (node.parent == nullptr) return false;
  for (const YRDTDElementStruct* sibling : node.parent->children) {
    if (sibling == &node) return false;
    if (sibling == nullptr || sibling->name != "Attribute") continue;
    std::string_view name;
    for (const YRDTDElementStruct* child : sibling->children) {
      if (child != nullptr && child->name == "AttributeName") name = child->SourceView(source);
    }
    if (name == attributeName) return true;
  }
  return false;
}

}  // namespace

std::string YRXMLComplexElement::PrintedValue(YRXMLComplexAttribute2* attribute) {
  std::ostringstream printed;
  attribute->Print(printed);
  return printed.str();
}

YRXMLComplexElement::DeferredMemberList YRXMLComplexElement::DeferredMembers(bool) { return {}; }

YRXMLComplexAttribute2* YRXMLComplexElement::DeferredMemberNamed(const std::string& attributeName,
                                                                 bool forChange) {
  if (!membersDeferred) return nullptr;
  const DeferredMemberList deferred = DeferredMembers(false);
  for (size_t i = 0; i < deferred.count; ++i) {
    if (attributeName != deferred.members[i].name) continue;
    // Only a member that is to change is made: other names do not make them.
    return forChange ? DeferredMembers(true).members[i].attribute : deferred.members[i].attribute;
  }
  return nullptr;
}

void YRXMLComplexElement::EnterDeferredMembers() {
  if (!membersDeferred) return;
  membersDeferred = false;
  const DeferredMemberList deferred = DeferredMembers(true);
  for (size_t i = 0; i < deferred.count; ++i) {
    RegisterMemberAttribute(deferred.members[i].name, deferred.members[i].attribute);
  }
}

bool YRXMLComplexElement::IsMemberAttribute(const std::string& attributeName) {
  if (DeferredMemberNamed(attributeName) != nullptr) return true;
  auto found = attributes.find(attributeName);
  return found != attributes.end() &&
         dynamic_cast<YRXMLComplexAttributeProxy2*>(found->second) != nullptr;
}

bool YRXMLComplexElement::IsOwnPlainAttribute(const std::string& source,
                                              const YRDTDElementStruct& node,
                                              const std::string& attributeName) {
  auto found = attributes.find(attributeName);
  // A value the tag itself gave earlier: the tag holds the name twice.
  return found != attributes.end() && found->second != nullptr &&
         !named_earlier_in_tag(source, node, attributeName);
}

bool YRXMLComplexElement::InsertAttribute(const std::string& attributeName,
                                          YRXMLComplexAttribute2* attribute) {
  if (attributes.count(attributeName) != 0 || DeferredMemberNamed(attributeName) != nullptr) {
    delete attribute;  // ownership was handed over; do not leak it with the throw
    throw 2;
  }
  attributes[attributeName] = attribute;
  return true;
}

bool YRXMLComplexElement::RegisterMemberAttribute(const std::string& attributeName,
                                                  YRXMLComplexAttribute2* member) {
  return InsertAttribute(attributeName, new YRXMLComplexAttributeProxy2(member));
}

bool YRXMLComplexElement::SetAttribute(const std::string& attributeName, const std::string& text) {
  if (YRXMLComplexAttribute2* member = DeferredMemberNamed(attributeName, true)) {
    member->Assign(text);
    return true;
  }
  auto found = attributes.find(attributeName);
  if (found == attributes.end()) {
    attributes[attributeName] = new YRXMLGenericAttribute(text);
  } else if (found->second == nullptr) {
    found->second = new YRXMLGenericAttribute(text);
  } else {
    found->second->Assign(text);
  }
  return true;
}

std::string YRXMLComplexElement::GetAttribute(const std::string& attributeName,
                                              const std::string& defaultText) {
  auto found = attributes.find(attributeName);
  if (found == attributes.end()) {
    YRXMLComplexAttribute2* member = DeferredMemberNamed(attributeName);
    return member != nullptr ? PrintedValue(member) : defaultText;
  }
  if (found->second == nullptr) return std::string();
  return PrintedValue(found->second);
}

void YRXMLComplexElement::AppendToAttribute(const std::string& attributeName,
                                            const std::string& text) {
  SetAttribute(attributeName, GetAttribute(attributeName, "") + text);
}

bool YRXMLComplexElement::RemoveAttribute(const std::string& attributeName) {
  if (DeferredMemberNamed(attributeName) != nullptr) EnterDeferredMembers();
  auto found = attributes.find(attributeName);
  if (found == attributes.end()) return false;
  YRXMLComplexAttribute2* doomed = found->second;
  attributes.erase(found);
  delete doomed;
  return true;
}

bool YRXMLComplexElement::HasAttribute(const std::string& attributeName) {
  return attributes.count(attributeName) != 0 || DeferredMemberNamed(attributeName) != nullptr;
}

bool YRXMLComplexElement::AttributeEquals(const std::string& attributeName,
                                          const std::string& value) {
  auto found = attributes.find(attributeName);
  YRXMLComplexAttribute2* attribute =
      found != attributes.end() ? found->second : DeferredMemberNamed(attributeName);
  return attribute != nullptr && PrintedValue(attribute) == value;
}

void YRXMLComplexElement::AssignAttribute(const std::string& text) {
  const size_t equals = text.find('=');
  if (equals == std::string::npos) return;
  try {
    if (equals + 2 > text.size()) throw YRException(kAttributeErrorText, __LINE__, "yrelement");
    // The byte after "=" and the last byte are the quotes; they are not looked at.
    const size_t valueStart = equals + 2;
    const size_t valueEnd = text.size() - 1;
    const std::string value =
        valueEnd > valueStart ? text.substr(valueStart, valueEnd - valueStart) : std::string();
    SetAttribute(text.substr(0, equals), value);
  } catch (const std::bad_alloc&) {
    throw;  // not a faulty attribute: what is being built cannot be whole
  } catch (...) {
    SetError(kAttributeErrorText);
  }
}

void YRXMLComplexElement::SetAttributesFromTokens(const std::string& source,
                                                  const YRDTDElementStruct* node) {
  std::string attributeName;
  std::string value;
  bool valueSeen = false;
  uint32_t lastPosition = 0;
  for (const YRDTDElementStruct* child : node->children) {
    if (child == nullptr) continue;
    lastPosition = child->posstart;
    if (child->name == "WS" || child->name == "S") continue;
    if (child->name == "AttributeName") {
      attributeName = child->SourceText(source);
    } else if (child->name == "AttributeValue") {
      if (value_from_node_text(child->SourceText(source), value)) valueSeen = true;
    } else {
      throw YRException(
          "found more than an attribute definition, @character#" + std::to_string(child->posstart),
          __LINE__, "yrelement");
    }
  }
  if (attributeName.empty()) {
    throw YRException(
        "the attribute definition can't be an empty string, @character#" +
            std::to_string(lastPosition),
        __LINE__, "yrelement");
  }
  if (valueSeen) {
    SetAttribute(attributeName, value);
  } else if (IsMemberAttribute(attributeName) ||
             IsOwnPlainAttribute(source, *node, attributeName)) {
    // "<a href>", "<select name>": an entry the element made itself cannot be
    // made bare, and refusing it would fail the whole page; it takes the
    // empty text instead.
    SetAttribute(attributeName, std::string());
  } else {
    InsertAttribute(attributeName, nullptr);
  }
}
