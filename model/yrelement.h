#pragma once
// The one element class of every tree in the system: pages, parse results,
// settings documents and style sheets. An element owns its attribute objects
// and its children.

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/yrnodetext.h"
#include "foundation/yrpointerlist.h"
#include "model/yrattribute.h"
#include "model/yrattributemap.h"

class YRXMLComplexElement;
struct YRDTDElementStruct;

/// Elements handed out by the collection operations; owns nothing.
using YRXMLElementList = std::vector<YRXMLComplexElement*>;

/// Observer told when an element dies.
class YRWidgetManager_base {
 public:
  virtual ~YRWidgetManager_base();
  /// Called first by the element's destructor; the element is only to be recognised, not used.
  virtual void ElementDestroyed(YRXMLComplexElement* element);
};

/// A name that lives as long as the program (a tag's): elements point at it
/// instead of keeping a copy each.
struct YRConstantName {
  const std::string& text;
};

class YRXMLComplexElement {
 public:
  YRXMLComplexElement(std::string name, bool selfClosing);
  YRXMLComplexElement(YRConstantName name, bool selfClosing);
  YRXMLComplexElement(const YRXMLComplexElement&) = delete;
  YRXMLComplexElement& operator=(const YRXMLComplexElement&) = delete;

  /// Hook called first by every Print; does nothing.
  virtual void PrePrint(std::ostream& out);
  virtual ~YRXMLComplexElement();
  /// The text of all text nodes of the subtree, in document order.
  virtual void PrintText(std::ostream& out);
  virtual bool IsSelfClosing();
  virtual void SetSelfClosing(bool selfClosing);
  virtual bool HasEndTag();
  virtual bool IsEndTagOptional();
  /// The element and its subtree as markup; nothing is escaped.
  virtual void Print(std::ostream& out);
  /// Sets one attribute from name="value" or name='value'; failures only set the error.
  virtual void AssignAttribute(const std::string& text);
  virtual bool AttributeEquals(const std::string& name, const std::string& value);
  virtual bool HasAttribute(const std::string& name);
  /// Appends and takes ownership; null is ignored and returned.
  virtual YRXMLComplexElement* AppendChild(YRXMLComplexElement* child);
  /// Sets the attribute that an "Attribute" parse node describes.
  virtual void SetAttributesFromTokens(const std::string& source, const YRDTDElementStruct* node);
  virtual bool IsText();
  virtual const std::string& Name();
  /// Pre-order; depth -1 is unlimited, 0 the element alone, n that many levels below.
  virtual YRXMLElementList& CollectByName(const std::string& name, YRXMLElementList& list,
                                          int depth);
  virtual YRXMLElementList& CollectByAttributeValue(const std::string& name,
                                                    const std::string& value,
                                                    YRXMLElementList& list);
  virtual YRXMLElementList& CollectWithAttribute(YRXMLElementList& list, const std::string& name);
  virtual YRXMLComplexElement* FindByAttributeValue(const std::string& name,
                                                    const std::string& value);
  /// First child that is no "procinst" or "comment" (nor "texti" when skipText).
  virtual YRXMLComplexElement* FirstChildElement(bool skipText);
  virtual void ChildrenToList(YRXMLElementList& list);
  /// Puts the new element in place of the first descendant whose attribute matches
  /// (direct children first, level by level), or appends it; true when it replaced.
  /// Takes ownership: an element that is not appended because setting the
  /// attribute throws is deleted before the exception leaves.
  virtual bool ReplaceOrAppendChild(YRXMLComplexElement* newElement, const std::string& name,
                                    const std::string& value);
  /// Puts the new parent in the child's place and the child under it.
  virtual bool WrapChild(YRXMLComplexElement* child, YRXMLComplexElement* newParent);
  virtual void DeleteAllChildren();
  virtual void DeleteFirstChildWhere(const std::string& name, const std::string& value);
  /// A script block that builds the element in the page's body.
  virtual std::string ToJavaScript();

  YRXMLComplexElement* AddChild(YRXMLComplexElement* child);
  YRXMLComplexElement* PrependChild(YRXMLComplexElement* child);
  /// Moves every child of the other element here, in order; the other stays alive.
  void AdoptChildren(YRXMLComplexElement* other);
  /// Unlinks the child without deleting it; the caller owns it afterwards.
  void RemoveChild(YRXMLComplexElement* child);
  YRXMLComplexElement* InsertParent(YRXMLComplexElement* newParent);

  /// Takes ownership of the attribute object (null: a bare attribute). A name
  /// already present throws the integer 2; the object given is deleted first.
  bool InsertAttribute(const std::string& name, YRXMLComplexAttribute2* attribute);
  /// Enters a member attribute through a proxy; the element keeps owning the member.
  bool RegisterMemberAttribute(const std::string& name, YRXMLComplexAttribute2* member);
  /// Assigns the text to the attribute (its own conversion, which may throw) or makes one.
  bool SetAttribute(const std::string& name, const std::string& text);
  std::string GetAttribute(const std::string& name, const std::string& defaultText);
  void AppendToAttribute(const std::string& name, const std::string& text);
  bool RemoveAttribute(const std::string& name);

  void SetObserver(YRWidgetManager_base* newObserver);
  void SetError(const std::string& text);
  /// The text that goes with hasError.
  const std::string& ErrorText() const;

  /// Throws YRException "can't initialize from nullptr" for a null element.
  static void CheckNotNull(const YRXMLComplexElement* element);

  YRNodeText name;  // shared for the tag classes, a copy of its own otherwise
  // A parsed page has an element for every word and every blank: the flags
  // take a byte together.
  bool selfClosing : 1;
  bool keepWhitespace : 1;
  bool mayHoldText : 1;
  bool isVoid : 1;
  bool endTagOptional : 1;
  bool hasError : 1;

 protected:
  /// False once the deferred members (see DeferredMembers) are in the map.
  bool membersDeferred : 1;

 public:
  // Owned; null = bare. Deferred members (see DeferredMembers) are not in it
  // until one is removed: read attributes through the operations above. The
  // error text and the observer are kept with it.
  YRAttributeMap attributes;
  // The first child in place, more in a block: most elements hold at most one.
  YRPointerList<YRXMLComplexElement, 4> children;  // owned, in order
  YRXMLComplexElement* parent = nullptr;

 protected:
  /// A member attribute answered for without an entry in the map: a parsed
  /// page has an element for every word, and three map entries with their
  /// proxies would double the size of each.
  struct DeferredMember {
    const char* name;
    YRXMLComplexAttribute2* attribute;
  };
  // The three of every HTML element and at most five of its tag's own.
  static constexpr size_t kMaxDeferredMembers = 8;
  struct DeferredMemberList {
    DeferredMember members[kMaxDeferredMembers];
    size_t count = 0;
  };
  /// The deferred members in byte order of their names; none here. A member
  /// kept apart until first set may be answered, when not `forChange`, by a
  /// shared unset attribute of its class, which is only read.
  virtual DeferredMemberList DeferredMembers(bool forChange);

 private:
  /// The deferred member of that name, or null; see DeferredMembers for `forChange`.
  YRXMLComplexAttribute2* DeferredMemberNamed(const std::string& name, bool forChange = false);
  /// Whether the name is a member attribute of the element's class.
  bool IsMemberAttribute(const std::string& name);
  /// Whether the element set the name with a value itself (as a select sets
  /// "name"): it holds a value that no earlier attribute of the tag gave.
  bool IsOwnPlainAttribute(const std::string& source, const YRDTDElementStruct& node,
                           const std::string& name);
  /// Gives every deferred member its map entry (through a proxy).
  void EnterDeferredMembers();
  /// Calls visit(name, attribute) for the map's entries and the deferred
  /// members together, in byte order of the names.
  template <typename Visit>
  void VisitAttributes(Visit visit);
  /// The printed value of an attribute object.
  static std::string PrintedValue(YRXMLComplexAttribute2* attribute);
  bool ReplaceInSubtree(YRXMLComplexElement* newElement, const std::string& name,
                        const std::string& value);
};
