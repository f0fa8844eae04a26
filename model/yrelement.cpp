// Construction, destruction, children and navigation of the element tree.
#include "model/yrelement.h"

#include <algorithm>
#include <memory>

#include "foundation/yrexception.h"
#include "foundation/yrtree.h"

YRWidgetManager_base::~YRWidgetManager_base() = default;

// The base observer does nothing with the notice.
void YRWidgetManager_base::ElementDestroyed(YRXMLComplexElement*) {}

// The bit-field flags are set here, in the initializer list.
YRXMLComplexElement::YRXMLComplexElement(std::string ownName, bool selfClosing)
    : selfClosing(selfClosing),
      keepWhitespace(false),
      mayHoldText(false),
      isVoid(false),
      endTagOptional(false),
      hasError(false),
      membersDeferred(false) {
  name = std::move(ownName);
}

YRXMLComplexElement::YRXMLComplexElement(YRConstantName sharedName, bool selfClosing)
    : YRXMLComplexElement(std::string(), selfClosing) {
  // Points name at the constant text instead of keeping its own copy.
  name.Share(sharedName.text);
}

YRXMLComplexElement::~YRXMLComplexElement() {
  const YRAttributeMap::Rare* rare = attributes.FindRare();
  // The observer hears of the death before any attribute or child is freed.
  if (rare != nullptr && rare->observer != nullptr) rare->observer->ElementDestroyed(this);
  for (auto& entry : attributes) {
    YRXMLComplexAttribute2* doomed = entry.second;
    // The entry is nulled before the delete, so the map holds no freed pointer while the
    // attribute's destructor runs. A bare attribute is null, and deleting null does nothing.
    entry.second = nullptr;
    delete doomed;
  }
  delete_trees<YRXMLComplexElement>(children);
}

void YRXMLComplexElement::PrePrint(std::ostream&) {}

bool YRXMLComplexElement::IsSelfClosing() { return selfClosing; }

void YRXMLComplexElement::SetSelfClosing(bool value) { selfClosing = value; }

bool YRXMLComplexElement::HasEndTag() { return !isVoid; }

bool YRXMLComplexElement::IsEndTagOptional() { return endTagOptional; }

bool YRXMLComplexElement::IsText() { return false; }

const std::string& YRXMLComplexElement::Name() { return name; }

void YRXMLComplexElement::SetObserver(YRWidgetManager_base* newObserver) {
  // Clearing the observer of an element without a record makes no record.
  if (newObserver == nullptr && attributes.FindRare() == nullptr) return;
  attributes.MakeRare().observer = newObserver;
}

void YRXMLComplexElement::SetError(const std::string& text) {
  hasError = true;
  attributes.MakeRare().errorText = text;
}

const std::string& YRXMLComplexElement::ErrorText() const {
  // Gives a reference to return when the element has no record.
  static const std::string none;
  const YRAttributeMap::Rare* rare = attributes.FindRare();
  return rare != nullptr ? rare->errorText.str() : none;
}

void YRXMLComplexElement::CheckNotNull(const YRXMLComplexElement* element) {
  if (element == nullptr) {
    throw YRException("can't initialize from nullptr", __LINE__, "yrelement");
  }
}

// ---- children ----

YRXMLComplexElement* YRXMLComplexElement::AppendChild(YRXMLComplexElement* child) {
  if (child == nullptr) return nullptr;
  children.push_back(child);
  // The child is not taken out of a former parent's list, so it must be unlinked first.
  child->parent = this;
  return child;
}

YRXMLComplexElement* YRXMLComplexElement::AddChild(YRXMLComplexElement* child) {
  return AppendChild(child);
}

YRXMLComplexElement* YRXMLComplexElement::PrependChild(YRXMLComplexElement* child) {
  if (child == nullptr) return nullptr;
  children.insert(children.begin(), child);
  child->parent = this;
  return child;
}

void YRXMLComplexElement::AdoptChildren(YRXMLComplexElement* other) {
  if (other == nullptr) return;
  // Each slot is nulled before the move, and the clear empties the other element's list; the moved
  // elements end up with this one as their parent.
  for (auto& child : other->children) {
    YRXMLComplexElement* moved = child;
    child = nullptr;
    AppendChild(moved);
  }
  other->children.clear();
}

void YRXMLComplexElement::RemoveChild(YRXMLComplexElement* child) {
  if (child == nullptr) return;
  auto found = std::find(children.begin(), children.end(), child);
  // Only the first occurrence is removed, and the child's parent still points here.
  if (found != children.end()) children.erase(found);
}

bool YRXMLComplexElement::WrapChild(YRXMLComplexElement* child, YRXMLComplexElement* newParent) {
  auto found = std::find(children.begin(), children.end(), child);
  if (found == children.end()) return false;
  const auto position = found - children.begin();
  // newParent must not be null. For children [A, B, C], wrapping B in N gives [A, N, C], with B
  // after any children N already had.
  newParent->AppendChild(child);
  children[position] = newParent;
  newParent->parent = this;
  child->parent = newParent;
  return true;
}

YRXMLComplexElement* YRXMLComplexElement::InsertParent(YRXMLComplexElement* newParent) {
  if (parent == nullptr) throw YRException("missing parent.", __LINE__, "yrelement");
  // Throws when this element has no parent, or when the parent does not list it.
  if (!parent->WrapChild(this, newParent)) {
    throw YRException("structure incorrect.", __LINE__, "yrelement");
  }
  return newParent;
}

void YRXMLComplexElement::DeleteAllChildren() { delete_trees<YRXMLComplexElement>(children); }

void YRXMLComplexElement::DeleteFirstChildWhere(const std::string& attributeName,
                                                const std::string& value) {
  for (auto it = children.begin(); it != children.end(); ++it) {
    if (*it != nullptr && (*it)->AttributeEquals(attributeName, value)) {
      YRXMLComplexElement* doomed = *it;
      // The element is erased before it is deleted, and the return keeps the invalidated iterator
      // from being used.
      children.erase(it);
      delete doomed;
      return;
    }
  }
}

bool YRXMLComplexElement::ReplaceOrAppendChild(YRXMLComplexElement* newElement,
                                               const std::string& attributeName,
                                               const std::string& value) {
  if (newElement == nullptr) return false;
  // A null element and an appended one both give false.
  if (ReplaceInSubtree(newElement, attributeName, value)) return true;
  // The element was handed over: a typed attribute that refuses the value
  // must not leave it owned by no one.
  std::unique_ptr<YRXMLComplexElement> appended(newElement);
  appended->SetAttribute(attributeName, value);
  AppendChild(appended.release());
  return false;
}

// Every direct child is tested before any grandchild, at each level.
bool YRXMLComplexElement::ReplaceInSubtree(YRXMLComplexElement* newElement,
                                           const std::string& attributeName,
                                           const std::string& value) {
  for (auto& child : children) {
    if (child == nullptr || !child->AttributeEquals(attributeName, value)) continue;
    // The old child is deleted when the function returns. The new element is put in place before
    // SetAttribute, so if that throws, the tree owns it and the old child is freed during
    // unwinding.
    std::unique_ptr<YRXMLComplexElement> replaced(child);
    newElement->parent = this;
    child = newElement;
    newElement->SetAttribute(attributeName, value);
    return true;
  }
  // Each child searches its own whole subtree before the next child is tried, so a grandchild of
  // the first child is found before any grandchild of the second.
  for (YRXMLComplexElement* child : children) {
    if (child != nullptr && child->ReplaceInSubtree(newElement, attributeName, value)) return true;
  }
  return false;
}

void YRXMLComplexElement::ChildrenToList(YRXMLElementList& list) {
  // Appends without clearing the list, and null slots are copied too.
  list.insert(list.end(), children.begin(), children.end());
}

YRXMLComplexElement* YRXMLComplexElement::FirstChildElement(bool skipText) {
  for (YRXMLComplexElement* child : children) {
    if (child == nullptr) continue;
    const std::string& childName = child->Name();
    // Names are compared as text, so these kinds are skipped by name alone.
    if (childName == "procinst" || childName == "comment") continue;
    if (skipText && childName == "texti") continue;
    return child;
  }
  return nullptr;
}

// ---- navigation and collection ----

YRXMLElementList& YRXMLComplexElement::CollectByName(const std::string& wanted,
                                                     YRXMLElementList& list, int depth) {
  if (name == wanted) list.push_back(this);
  // Depth 1 collects the element and its children: the children are called with depth 0.
  if (depth == -1 || depth > 0) {
    const int childDepth = depth == -1 ? -1 : depth - 1;
    for (YRXMLComplexElement* child : children) {
      // Unlike the other collectors, which skip null children, this one throws on one.
      if (child == nullptr) throw YRException("Nullelement", __LINE__, "yrelement");
      child->CollectByName(wanted, list, childDepth);
    }
  }
  return list;
}

YRXMLElementList& YRXMLComplexElement::CollectByAttributeValue(const std::string& attributeName,
                                                               const std::string& value,
                                                               YRXMLElementList& list) {
  // Pre-order: the element comes before its descendants.
  if (AttributeEquals(attributeName, value)) list.push_back(this);
  for (YRXMLComplexElement* child : children) {
    if (child != nullptr) child->CollectByAttributeValue(attributeName, value, list);
  }
  return list;
}

YRXMLElementList& YRXMLComplexElement::CollectWithAttribute(YRXMLElementList& list,
                                                            const std::string& attributeName) {
  if (HasAttribute(attributeName)) list.push_back(this);
  for (YRXMLComplexElement* child : children) {
    if (child != nullptr) child->CollectWithAttribute(list, attributeName);
  }
  return list;
}

YRXMLComplexElement* YRXMLComplexElement::FindByAttributeValue(const std::string& attributeName,
                                                               const std::string& value) {
  YRXMLElementList found;
  CollectByAttributeValue(attributeName, value, found);
  // The whole subtree is collected first, and the first match in pre-order wins, which is the
  // element itself when it matches.
  return found.empty() ? nullptr : found.front();
}
