#pragma once
// One class per HTML tag, YRHTML_<tag>2. The tags marked Plain in
// model/yrhtmltags.def are generated below; the others are written here by
// hand because they have members, defaults or constructors with arguments.
// Default construction is what the parser uses; the constructors with
// arguments serve the pages. Member attributes are answered for by
// DeferredMembers, not entered in the attribute map, so that the many
// elements of a parsed page do not each carry a map.

#include <string>

#include "model/yrattribute.h"
#include "model/yrhtmlbase.h"
#include "model/yrhtmltags.h"

class YRHTML_a2 : public YRHTMLTagBase<yrhtmltag::a> {
 public:
  YRHTML_a2();
  /// A link holding one text node (also for an empty text).
  YRHTML_a2(const std::string& href, const std::string& text);

  YRXMLStringYRAttribute hrefAttribute;
  YRXMLStringYRAttribute nameAttribute;

 protected:
  DeferredMemberList DeferredMembers(bool forChange) override;
};

class YRHTML_div2 : public YRHTMLTagBase<yrhtmltag::div> {
 public:
  explicit YRHTML_div2(const std::string& id = "");

  YRXMLStringYRAttribute onmousedownAttribute;

 protected:
  DeferredMemberList DeferredMembers(bool forChange) override;
};

class YRHTML_form2 : public YRHTMLTagBase<yrhtmltag::form> {
 public:
  explicit YRHTML_form2(const std::string& action = "", const std::string& method = "POST");

  YRXMLStringYRAttribute methodAttribute;
  YRXMLStringYRAttribute actionAttribute;

 protected:
  DeferredMemberList DeferredMembers(bool forChange) override;
};

class YRHTML_iframe2 : public YRHTMLTagBase<yrhtmltag::iframe> {
 public:
  /// Always holds a text node first, so later children follow it.
  explicit YRHTML_iframe2(const std::string& src = "", const std::string& width = "",
                          const std::string& height = "", const std::string& text = "");

  YRXMLStringYRAttribute srcAttribute;
  YRXMLStringYRAttribute widthAttribute;
  YRXMLStringYRAttribute heightAttribute;

 protected:
  DeferredMemberList DeferredMembers(bool forChange) override;
};

class YRHTML_img2 : public YRHTMLTagBase<yrhtmltag::img> {
 public:
  explicit YRHTML_img2(const std::string& src = "", const std::string& alt = "",
                       const std::string& title = "");

  YRXMLStringYRAttribute srcAttribute;
  YRXMLStringYRAttribute altAttribute;
  YRXMLStringYRAttribute titleAttribute;

 protected:
  DeferredMemberList DeferredMembers(bool forChange) override;
};

class YRHTML_link2 : public YRHTMLTagBase<yrhtmltag::link> {
 public:
  /// A style-sheet link.
  explicit YRHTML_link2(const std::string& href = "");

  YRXMLStringYRAttribute typeAttribute;
  YRXMLStringYRAttribute relAttribute;
  YRXMLStringYRAttribute hrefAttribute;

 protected:
  DeferredMemberList DeferredMembers(bool forChange) override;
};

class YRHTML_meta2 : public YRHTMLTagBase<yrhtmltag::meta> {
 public:
  /// A non-empty text of the form name="value" goes to AssignAttribute.
  explicit YRHTML_meta2(const std::string& attributeText = "");
};

class YRHTML_option2 : public YRHTMLTagBase<yrhtmltag::option> {
 public:
  /// The value is always set (an empty one prints as value=""); holds one text node.
  explicit YRHTML_option2(const std::string& value = "", const std::string& text = "");

  YRXMLStringYRAttribute valueAttribute;

 protected:
  DeferredMemberList DeferredMembers(bool forChange) override;
};

class YRHTML_script2 : public YRHTMLTagBase<yrhtmltag::script> {
 public:
  /// A non-empty text becomes a YRJavaScriptHandler child.
  explicit YRHTML_script2(const std::string& src = "", const std::string& text = "");

  YRXMLStringYRAttribute srcAttribute;
  YRXMLStringYRAttribute typeAttribute;

 protected:
  DeferredMemberList DeferredMembers(bool forChange) override;
};

class YRHTML_select2 : public YRHTMLTagBase<yrhtmltag::select> {
 public:
  /// "name" is a plain attribute, present even when empty.
  explicit YRHTML_select2(const std::string& id = "", const std::string& name = "");
};

class YRHTML_style2 : public YRHTMLTagBase<yrhtmltag::style> {
 public:
  YRHTML_style2();

  YRXMLStringYRAttribute srcAttribute;
  YRXMLStringYRAttribute typeAttribute;

 protected:
  DeferredMemberList DeferredMembers(bool forChange) override;
};

class YRHTML_title2 : public YRHTMLTagBase<yrhtmltag::title> {
 public:
  YRHTML_title2();
  explicit YRHTML_title2(const std::string& text);
};

#define YR_HTML_TAG(tag, kind, text, cls) YR_HTML_TAG_CLASS_##cls(tag)
#define YR_HTML_TAG_CLASS_Own(tag)
#define YR_HTML_TAG_CLASS_Plain(tag)                                       \
  class YRHTML_##tag##2 : public YRHTMLTagBase<yrhtmltag::tag> {           \
   public:                                                                 \
    YRHTML_##tag##2() : YRHTMLTagBase<yrhtmltag::tag>(yrhtmltag::tag) {} \
  };
#include "model/yrhtmltags.def"
#undef YR_HTML_TAG_CLASS_Own
#undef YR_HTML_TAG_CLASS_Plain

/// The text members shared by the button, hidden, text and file inputs.
class YRHTMLInputField : public YRHTML_input2 {
 public:
  explicit YRHTMLInputField(const std::string& type);
  /// Value and name are set; the id only when not empty.
  YRHTMLInputField(const std::string& type, const std::string& id, const std::string& value,
                   const std::string& name);

  YRXMLStringYRAttribute nameAttribute;
  YRXMLStringYRAttribute valueAttribute;
  YRXMLStringYRAttribute typeAttribute;

 protected:
  DeferredMemberList DeferredMembers(bool forChange) override;
};

class YRHTML_input2_button : public YRHTMLInputField {
 public:
  YRHTML_input2_button();
  YRHTML_input2_button(const std::string& id, const std::string& value, const std::string& name);
};

class YRHTML_input2_hidden : public YRHTMLInputField {
 public:
  YRHTML_input2_hidden();
  YRHTML_input2_hidden(const std::string& id, const std::string& value, const std::string& name);
};

class YRHTML_input2_text : public YRHTMLInputField {
 public:
  YRHTML_input2_text();
  YRHTML_input2_text(const std::string& id, const std::string& value, const std::string& name);
};

class YRHTML_input2_file : public YRHTMLInputField {
 public:
  YRHTML_input2_file();
  /// Unlike the other inputs, the id is set even when empty.
  YRHTML_input2_file(const std::string& id, const std::string& value, const std::string& name,
                     const std::string& accept);

  YRXMLStringYRAttribute acceptAttribute;

 protected:
  DeferredMemberList DeferredMembers(bool forChange) override;
};

class YRHTML_input2_slider : public YRHTML_input2 {
 public:
  YRHTML_input2_slider();
  YRHTML_input2_slider(const std::string& id, const std::string& name, double value,
                       double min, double max);

  YRXMLStringYRAttribute nameAttribute;
  YRXMLDoubleYRAttribute valueAttribute;
  YRXMLStringYRAttribute typeAttribute;
  YRXMLDoubleYRAttribute minAttribute;
  YRXMLDoubleYRAttribute maxAttribute;

 protected:
  DeferredMemberList DeferredMembers(bool forChange) override;
};
