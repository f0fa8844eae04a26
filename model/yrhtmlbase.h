#pragma once
// The base of every HTML element (id, class and style members, page
// operations), the three end kinds that the tag classes derive from, the text
// node, and the holders of raw script and style-sheet text.

#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>

#include "model/yrattribute.h"
#include "model/yrelement.h"
#include "model/yrhtmltags.h"
#include "model/yrstyleattribute.h"

struct YRDTDElementStruct;

class YRHTML_BaseElement2 : public YRXMLComplexElement {
 public:
  YRHTML_BaseElement2(std::string tag, bool selfClosing);
  YRHTML_BaseElement2(YRConstantName tag, bool selfClosing);
  ~YRHTML_BaseElement2() override;

  /// The element as Print writes it.
  virtual std::string ToString();

  // Page operations: each finds the element at any depth (this one first) or
  // makes it, and returns it; the tree keeps owning it.
  /// Makes sure a doctype exists, then the first "html" element.
  YRXMLComplexElement* Html();
  /// The first "head"; a new one goes before all children.
  YRXMLComplexElement* Head();
  /// The first "body"; a new one is appended.
  YRXMLComplexElement* Body();
  /// Appends the element to the page's head; returns it (null appends nothing).
  YRXMLComplexElement* HtmlHead(YRXMLComplexElement* element);
  /// Appends the element to the page's body; returns it (null appends nothing).
  YRXMLComplexElement* HtmlBody(YRXMLComplexElement* element);
  /// Sets "lang" here and the language of the language and description meta elements.
  void SetLanguage(const std::string& language);

  /// The "id", "class" and "style" members, made when one is first asked for.
  YRXMLStringYRAttribute& IdAttribute();
  YRXMLStringYRAttribute& ClassAttribute();
  YRStyleAttribute& StyleAttribute();

 protected:
  /// "class", "id" and "style".
  DeferredMemberList DeferredMembers(bool forChange) override;
  /// Those three and the tag's own members, in byte order of the names.
  DeferredMemberList WithOwnMembers(bool forChange, std::initializer_list<DeferredMember> own);
  /// Sets mayHoldText and keepWhitespace as a tag's row says.
  void SetTextFlags(YRHTMLText text);

 private:
  // A parsed page has an element for every word and every blank, and few
  // of them have an id, a class or a style: the members are made on first
  // use, kept with the attributes.
  struct Members : YRElementMembers {
    YRXMLStringYRAttribute id;
    YRXMLStringYRAttribute cls;
    YRStyleAttribute style;
  };
  Members* FoundMembers() const;
  Members& MadeMembers();
};

/// End tag required.
class YRHTML_ElementType0 : public YRHTML_BaseElement2 {
 public:
  explicit YRHTML_ElementType0(std::string tag);
  /// A tag class's base: the row's tag and text flags.
  explicit YRHTML_ElementType0(const YRHTMLTagRow& row);
};

/// End tag may be omitted (it is still printed).
class YRHTML_ElementType1 : public YRHTML_BaseElement2 {
 public:
  explicit YRHTML_ElementType1(std::string tag);
  explicit YRHTML_ElementType1(const YRHTMLTagRow& row);
};

/// Void element: built self-closing, so it prints as "<tag ... />".
class YRHTML_ElementType2 : public YRHTML_BaseElement2 {
 public:
  explicit YRHTML_ElementType2(std::string tag);
  explicit YRHTML_ElementType2(const YRHTMLTagRow& row);
};

/// The end kind a tag's row asks for: YRHTMLTagBase<yrhtmltag::div> is YRHTML_ElementType0.
template <int EndKind>
struct YRHTMLEndKind;
template <>
struct YRHTMLEndKind<0> {
  using Base = YRHTML_ElementType0;
};
template <>
struct YRHTMLEndKind<1> {
  using Base = YRHTML_ElementType1;
};
template <>
struct YRHTMLEndKind<2> {
  using Base = YRHTML_ElementType2;
};
template <const YRHTMLTagRow& Row>
using YRHTMLTagBase = typename YRHTMLEndKind<Row.endKind>::Base;

/// A text node ("texti"); its text prints unescaped.
class YRHTML_text2 : public YRHTML_BaseElement2 {
 public:
  YRHTML_text2();
  explicit YRHTML_text2(std::string text);

  void PrintText(std::ostream& out) override;
  void Print(std::ostream& out) override;
  bool IsText() override;
  /// A whitespace run ("S") becomes one blank unless the parent keeps
  /// whitespace; otherwise the token's own bytes, clamped to the source.
  virtual void SetTextFromToken(const std::string& source, const YRDTDElementStruct* token,
                                bool keepWhitespace);
  virtual void AppendText(const std::string& more);

  std::string text;
};

/// Raw script text, printed without any tag around it.
class YRJavaScriptHandler : public YRXMLComplexElement {
 public:
  explicit YRJavaScriptHandler(std::string text);
  void Print(std::ostream& out) override;
  virtual void SetText(const std::string& newText);

  std::string text;
};

/// Raw style-sheet text (or markup), printed without any tag around it.
class YRCSSHandler : public YRXMLComplexElement {
 public:
  explicit YRCSSHandler(std::string text);
  void Print(std::ostream& out) override;
  virtual void SetText(const std::string& newText);

  std::string text;
};
