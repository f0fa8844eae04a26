// The HTML tag classes: every tag's kind, flags and default form, the input
// classes, and the constructors that pages use.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/yrhtmlelements.h"
#include "parser/yrdtd.h"

namespace {

using Make = std::function<YRHTML_BaseElement2*()>;

// Pairs a tag name with a factory that builds that tag's class on the heap; the caller owns the
// result.
struct TagClass {
  std::string tag;
  Make make;
};

// Every tag class, generated from the same list as the classes themselves.
const std::vector<TagClass> kTagClasses = {
#define YR_HTML_TAG(tag, kind, text, cls) {#tag, [] { return new YRHTML_##tag##2; }},
#include "model/yrhtmltags.def"
};

// The expectations below are written out independently of the tag list.
const std::set<std::string> kVoid = {"area",   "base",  "br",    "col",  "embed", "frame",
                                     "hr",     "img",   "input", "keygen", "link", "meta",
                                     "param",  "source", "track", "wbr"};
// kVoid (16), this set (11) and kRequiredEndTag (88) are meant to split all 115 tags between them,
// which the size check in the first test relies on.
const std::set<std::string> kEndTagOptional = {"colgroup", "dd",    "dt", "li", "option", "p",
                                               "td",       "tfoot", "th", "thead", "tr"};
const std::set<std::string> kRequiredEndTag = {
    "a",        "abbr",   "acronym",  "address", "article",    "aside",    "audio",   "b",
    "bdi",      "bdo",    "big",      "blockquote", "body",    "button",   "canvas",  "caption",
    "cite",     "code",   "datalist", "del",     "details",    "dfn",      "dialog",  "div",
    "dl",       "em",     "fieldset", "figcaption", "footer",  "form",     "frameset", "h1",
    "h2",       "h3",     "h4",       "h5",      "h6",         "head",     "header",  "hgroup",
    "html",     "i",      "iframe",   "ins",     "kbd",        "label",    "legend",  "main",
    "map",      "mark",   "menu",     "menuitem", "meter",     "nav",      "noframes", "noscript",
    "object",   "ol",     "optgroup", "output",  "pre",        "progress", "q",       "rp",
    "rt",       "ruby",   "s",        "samp",    "script",     "section",  "select",  "small",
    "span",     "strong", "style",    "sub",     "summary",    "sup",      "table",   "tbody",
    "textarea", "time",   "title",    "tt",      "u",          "ul",       "var",     "video"};
// Non-void tags whose classes report mayHoldText as false, such as ul, table and script.
const std::set<std::string> kNonVoidWithoutText = {
    "canvas", "datalist", "dl",       "frameset", "head",   "html",     "map",    "menu",
    "menuitem", "meter",  "object",   "ol",       "optgroup", "output", "progress", "script",
    "select", "style",    "table",    "tbody",    "tt",     "ul"};

// Default forms of the tags whose classes carry members or defaults.
const std::map<std::string, std::string> kSpecialDefaults = {
    {"form", "<form method=\"POST\"></form>"},
    {"script", "<script type=\"text/javascript\"></script>"},
    {"style", "<style type=\"text/css\"></style>"},
    {"link", "<link rel=\"stylesheet\" type=\"text/css\" />\n"},
    {"option", "<option value=\"\"></option>"},
    {"select", "<select name=\"\"></select>"},
};

// The special table wins first, then a void tag gets " />\n" (hr gives "<hr />\n"), and any other
// tag gets an empty start and end tag pair ("<div></div>").
std::string DefaultForm(const std::string& tag) {
  auto special = kSpecialDefaults.find(tag);
  if (special != kSpecialDefaults.end()) return special->second;
  if (kVoid.count(tag)) return "<" + tag + " />\n";
  return "<" + tag + "></" + tag + ">";
}

// Maps the element's base class to the end-tag kind the tests expect: 2 for void, 1 for an
// optional end tag, 0 for a required one, and -1 when it has none of the three base classes.
int EndKindOf(YRHTML_BaseElement2* element) {
  if (dynamic_cast<YRHTML_ElementType2*>(element)) return 2;
  if (dynamic_cast<YRHTML_ElementType1*>(element)) return 1;
  if (dynamic_cast<YRHTML_ElementType0*>(element)) return 0;
  return -1;
}

TEST(HTMLElements, EveryTagHasItsKindFlagsAndDefaultForm) {
  // Together with the matching sum of set sizes and the final check that every kRequiredEndTag
  // name was seen, this catches a tag added to or dropped from the generated list.
  ASSERT_EQ(kTagClasses.size(), 115u);
  ASSERT_EQ(kVoid.size() + kEndTagOptional.size() + kRequiredEndTag.size(), 115u);
  std::set<std::string> seen;
  for (const TagClass& tagClass : kTagClasses) {
    SCOPED_TRACE(tagClass.tag);
    const std::string& tag = tagClass.tag;
    seen.insert(tag);
    std::unique_ptr<YRHTML_BaseElement2> element(tagClass.make());
    const bool isVoid = kVoid.count(tag) > 0;
    const bool optional = kEndTagOptional.count(tag) > 0;
    EXPECT_EQ(element->Name(), tag);
    // Void gives 2, an optional end tag gives 1, and every other tag gives 0.
    EXPECT_EQ(EndKindOf(element.get()), isVoid ? 2 : optional ? 1 : 0);
    EXPECT_EQ(element->isVoid, isVoid);
    EXPECT_EQ(element->HasEndTag(), !isVoid);
    EXPECT_EQ(element->IsEndTagOptional(), optional);
    EXPECT_EQ(element->IsSelfClosing(), isVoid);
    // For example div gives true, while ul (listed as without text) and br (void) give false.
    EXPECT_EQ(element->mayHoldText, !isVoid && kNonVoidWithoutText.count(tag) == 0);
    // Only pre keeps its whitespace.
    EXPECT_EQ(element->keepWhitespace, tag == "pre");
    EXPECT_EQ(element->ToString(), DefaultForm(tag));
  }
  EXPECT_EQ(seen.size(), 115u);
  for (const std::string& tag : kRequiredEndTag) EXPECT_TRUE(seen.count(tag)) << tag;
}

TEST(HTMLElements, TagRowsAreInByteOrderWithoutRepeats) {
  // Strict less-than also rules out a repeated tag; the loop starts at 1, so it compares each row
  // with the one before it.
  for (std::size_t i = 1; i < yrHTMLTagCount; ++i) {
    EXPECT_LT(std::string(yrHTMLTagRows[i - 1].tag), std::string(yrHTMLTagRows[i].tag));
  }
}

TEST(HTMLElements, InputClassesAreVoidInputsWithTheirType) {
  const std::vector<std::pair<Make, std::string>> cases = {
      {[] { return new YRHTML_input2_button; }, "<input type=\"submit\" />\n"},
      {[] { return new YRHTML_input2_hidden; }, "<input type=\"hidden\" />\n"},
      {[] { return new YRHTML_input2_text; }, "<input type=\"text\" />\n"},
      {[] { return new YRHTML_input2_file; }, "<input type=\"file\" />\n"},
      {[] { return new YRHTML_input2_slider; }, "<input type=\"range\" />\n"},
  };
  // Each input subclass prints under the name "input" with its own type; the button class gives
  // "submit" and the slider gives "range".
  for (const auto& [make, expected] : cases) {
    SCOPED_TRACE(expected);
    std::unique_ptr<YRHTML_BaseElement2> input(make());
    EXPECT_EQ(input->Name(), "input");
    EXPECT_NE(dynamic_cast<YRHTML_input2*>(input.get()), nullptr);
    EXPECT_TRUE(input->isVoid);
    EXPECT_FALSE(input->mayHoldText);
    EXPECT_EQ(input->ToString(), expected);
  }
}

TEST(HTMLElements, ConstructorsWithArgumentsPrintAsPagesExpect) {
  struct Case {
    Make make;
    std::string expected;
    bool mayHoldText;
  };
  // Whatever order the constructor arguments come in, attributes print in byte order: the slider's
  // 70, 0 and 100 come out as value, then min and max sorted among the rest. The text given to
  // option, a, title and iframe prints as content, and form's single argument adds the default
  // method.
  const std::vector<Case> cases = {
      {[] { return new YRHTML_input2_hidden("", "42", "frimoid"); },
       "<input name=\"frimoid\" type=\"hidden\" value=\"42\" />\n", false},
      {[] { return new YRHTML_input2_button("b", "OK", "go"); },
       "<input id=\"b\" name=\"go\" type=\"submit\" value=\"OK\" />\n", false},
      {[] { return new YRHTML_input2_text("", "", "q"); },
       "<input name=\"q\" type=\"text\" value=\"\" />\n", false},
      {[] { return new YRHTML_input2_file("", "v", "n", "text/html"); },
       "<input accept=\"text/html\" id=\"\" name=\"n\" type=\"file\" value=\"v\" />\n", false},
      {[] { return new YRHTML_input2_slider("s", "share", 70, 0, 100); },
       "<input id=\"s\" max=\"100\" min=\"0\" name=\"share\" type=\"range\" value=\"70\" />\n",
       false},
      {[] { return new YRHTML_option2("v", "Label"); }, "<option value=\"v\">Label</option>", true},
      {[] { return new YRHTML_a2("/", ""); }, "<a href=\"/\"></a>", true},
      {[] { return new YRHTML_a2("/x", "go"); }, "<a href=\"/x\">go</a>", true},
      {[] { return new YRHTML_title2("T"); }, "<title>T</title>", true},
      {[] { return new YRHTML_script2("", "x=1;"); },
       "<script type=\"text/javascript\">\nx=1;</script>", false},
      {[] { return new YRHTML_script2("a.js"); },
       "<script src=\"a.js\" type=\"text/javascript\"></script>", false},
      {[] { return new YRHTML_div2("d"); }, "<div id=\"d\"></div>", true},
      {[] { return new YRHTML_select2("s", "pick"); }, "<select id=\"s\" name=\"pick\"></select>",
       false},
      {[] { return new YRHTML_form2("/go"); }, "<form action=\"/go\" method=\"POST\"></form>", true},
      {[] { return new YRHTML_form2("", ""); }, "<form></form>", true},
      {[] { return new YRHTML_iframe2("a.html", "100%", "", "t"); },
       "<iframe src=\"a.html\" width=\"100%\">t</iframe>", true},
      {[] { return new YRHTML_img2("a.png", "", "pic"); }, "<img src=\"a.png\" title=\"pic\" />\n",
       false},
      {[] { return new YRHTML_link2("x.css"); },
       "<link href=\"x.css\" rel=\"stylesheet\" type=\"text/css\" />\n", false},
      {[] { return new YRHTML_meta2("charset='utf-8'"); }, "<meta charset=\"utf-8\" />\n", false},
      {[] { return new YRHTML_span2; }, "<span></span>", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    std::unique_ptr<YRHTML_BaseElement2> element(c.make());
    // meta2 parses "charset='utf-8'" as attribute text and reprints the value in double quotes.
    EXPECT_EQ(element->ToString(), c.expected);
    EXPECT_EQ(element->mayHoldText, c.mayHoldText);
  }
}

TEST(HTMLElements, ScriptWithoutTextHasNoChildAndIframeStartsWithATextNode) {
  YRHTML_script2 script("", "");
  // An empty script text adds no child.
  EXPECT_TRUE(script.children.empty());

  YRHTML_iframe2 iframe;
  ASSERT_EQ(iframe.children.size(), 1u);
  EXPECT_TRUE(iframe.children.front()->IsText());
  YRXMLComplexElement* later = iframe.AppendChild(new YRHTML_span2);
  EXPECT_EQ(iframe.children.back(), later);
  // The iframe's initial text child prints nothing, so only the appended span shows between its
  // tags.
  EXPECT_EQ(iframe.ToString(), "<iframe><span></span></iframe>");
}

TEST(HTMLElements, MembersAreReachedByNameAndCannotBeRepeatedBare) {
  YRHTML_a2 link;
  link.SetAttribute("href", "/b");
  link.SetAttribute("id", "x");
  link.SetAttribute("style", "color: red");
  EXPECT_EQ(link.hrefAttribute.Value(), "/b");
  // The href value lands in hrefAttribute. The style value is rewritten on output, so "color: red"
  // prints as "color:red; ".
  EXPECT_EQ(link.ToString(), "<a href=\"/b\" id=\"x\" style=\"color:red; \"></a>");

  YRHTML_select2 select;
  select.SetAttribute("name", "x");
  EXPECT_EQ(select.ToString(), "<select name=\"x\"></select>");

  // The parser inserts a bare attribute; a member's name is taken.
  for (const char* taken : {"id", "class", "style", "href", "name"}) {
    SCOPED_TRACE(taken);
    try {
      // A bare insert under any member name, inherited or the tag's own, is refused with the
      // integer 2.
      link.InsertAttribute(taken, nullptr);
      ADD_FAILURE() << "no throw";
    } catch (int code) {
      EXPECT_EQ(code, 2);
    }
  }
}

// Guards: id, class and style answer by name without map entries of their
// own; every operation must still see them where the map would have them.
TEST(HTMLElements, IdClassAndStyleBehaveAsEntriesOfTheMap) {
  YRHTML_p2 paragraph;
  EXPECT_TRUE(paragraph.HasAttribute("class"));
  // Unset members count as present: HasAttribute is true, GetAttribute returns "" rather than the
  // default, and AttributeEquals with "" is true, unlike a bare generic attribute.
  EXPECT_EQ(paragraph.GetAttribute("id", "dflt"), "");  // unset member: present, empty
  EXPECT_TRUE(paragraph.AttributeEquals("style", ""));

  // A value set through the member alone still prints in the place its name takes in byte order,
  // between "a" and "d", in both the markup and the script form.
  paragraph.ClassAttribute().Assign("c");  // set through the member, not the map
  paragraph.SetAttribute("a", "1");
  paragraph.SetAttribute("d", "2");
  paragraph.SetAttribute("zz", "3");
  paragraph.SetAttribute("id", "i");
  EXPECT_EQ(paragraph.IdAttribute().Value(), "i");
  EXPECT_TRUE(paragraph.AttributeEquals("class", "c"));
  EXPECT_EQ(paragraph.ToString(), "<p a=\"1\" class=\"c\" d=\"2\" id=\"i\" zz=\"3\"></p>");
  EXPECT_NE(paragraph.ToJavaScript().find("setAttribute('a','1');\nnewelem.setAttribute('class','c');\n"
                                          "newelem.setAttribute('d','2');\nnewelem.setAttribute('id','i')"),
            std::string::npos);

  // After removal the member is no longer consulted. A later SetAttribute("class") makes an
  // ordinary map entry, while the member itself keeps "c".
  EXPECT_TRUE(paragraph.RemoveAttribute("class"));
  EXPECT_FALSE(paragraph.HasAttribute("class"));
  EXPECT_FALSE(paragraph.RemoveAttribute("class"));
  paragraph.SetAttribute("class", "generic");
  EXPECT_EQ(paragraph.ClassAttribute().Value(), "c");  // the member is no longer reached
  EXPECT_EQ(paragraph.ToString(),
            "<p a=\"1\" class=\"generic\" d=\"2\" id=\"i\" zz=\"3\"></p>");
  EXPECT_EQ(paragraph.attributes.count("id"), 1u);  // the others entered the map with it
}

// Guards: a tag's own members answer by name as id, class and style do, and
// only a change makes the record they live in: a parsed page has an element
// for every word.
TEST(HTMLElements, TagMembersBehaveAsEntriesOfTheMapAndAreMadeOnChange) {
  YRHTML_a2 link;
  EXPECT_TRUE(link.HasAttribute("href"));
  EXPECT_EQ(link.GetAttribute("name", "dflt"), "");
  // Reading members leaves output unchanged, and no rare record exists until a member is changed.
  EXPECT_EQ(link.ToString() + link.ToJavaScript(), YRHTML_a2().ToString() + YRHTML_a2().ToJavaScript());
  EXPECT_EQ(link.attributes.FindRare(), nullptr);

  link.SetAttribute("name", "n");
  link.SetAttribute("href", "/h");
  link.SetAttribute("data", "d");
  link.SetAttribute("class", "c");
  EXPECT_EQ(link.hrefAttribute.Value(), "/h");
  EXPECT_EQ(link.ToString(), "<a class=\"c\" data=\"d\" href=\"/h\" name=\"n\"></a>");
  // Once set, href is a taken name for a bare insert; after its removal it drops out of both
  // HasAttribute and the printed markup.
  EXPECT_THROW(link.InsertAttribute("href", nullptr), int);
  EXPECT_TRUE(link.RemoveAttribute("href"));
  EXPECT_FALSE(link.HasAttribute("href"));
  EXPECT_EQ(link.ToString(), "<a class=\"c\" data=\"d\" name=\"n\"></a>");

  YRHTML_input2_file file("f", "v", "upload", "text/html");
  EXPECT_EQ(file.ToString(),
            "<input accept=\"text/html\" id=\"f\" name=\"upload\" type=\"file\" value=\"v\" />\n");
}

TEST(HTMLElements, OptionHasNoBooleanMemberSoBareSelectedIsKept) {
  YRHTML_option2 option;
  // Bare "selected" is accepted and prints without a value, before value (s sorts before v).
  EXPECT_TRUE(option.InsertAttribute("selected", nullptr));
  EXPECT_EQ(option.ToString(), "<option selected value=\"\"></option>");
}

TEST(HTMLElements, TextNodesPrintUnescapedAndTakeTheirTokenText) {
  YRHTML_text2 text("<b>");
  text.AppendText(" & more");
  // Text prints without escaping, and AppendText adds to the end of the existing text.
  EXPECT_EQ(text.ToString(), "<b> & more");
  std::ostringstream plain;
  text.PrintText(plain);
  EXPECT_EQ(plain.str(), "<b> & more");
  EXPECT_TRUE(text.IsText());
  EXPECT_FALSE(YRHTML_span2().IsText());

  const std::string source = "a \n\t b";
  YRDTDElementStruct whitespace;
  whitespace.name = "S";
  whitespace.posstart = 1;
  whitespace.posend = 5;
  text.SetTextFromToken(source, &whitespace, false);
  // Source bytes 1 to 5 are " \n\t ". Without whitespace keeping the span collapses to one space;
  // with it every byte is kept.
  EXPECT_EQ(text.text, " ");
  text.SetTextFromToken(source, &whitespace, true);
  EXPECT_EQ(text.text, " \n\t ");

}

// Guards: the token's positions were once subtracted unclamped, so an end
// before the start read the rest of the document.
TEST(HTMLElements, TextTokensReadOnlyTheirOwnBytes) {
  const std::string source = "<p>abc</p><script>secret()</script>";
  struct Case {
    uint32_t start;
    uint32_t end;
    const char* expected;
  } cases[] = {
      {3, 6, "abc"},
      {3, 2, ""},  // end before start
      {3, 3, ""},
      {26, 99, "</script>"},  // end past the source
      {40, 41, ""},  // start past the source
  };
  // Positions are clamped to the source, which is 35 bytes long. An end at or before the start
  // yields "", start 26 with end 99 reads to the end ("</script>"), and start 40 yields "". In
  // every case the old text "old" is replaced.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.end));
    YRDTDElementStruct word;
    word.name = "Text";
    word.posstart = c.start;
    word.posend = c.end;
    YRHTML_text2 text("old");
    text.SetTextFromToken(source, &word, false);
    EXPECT_EQ(text.text, c.expected);
  }
}

TEST(HTMLElements, RawTextHoldersPrintOnlyTheirText) {
  YRJavaScriptHandler script("if (a < b) x();\n");
  YRCSSHandler css("<style>p{}</style>");
  EXPECT_EQ(script.Name(), "JavaScript");
  EXPECT_EQ(css.Name(), "CSS");
  // Both holders keep whitespace, may hold text and, unlike the HTML tag classes, report no id
  // attribute.
  for (YRXMLComplexElement* holder : {static_cast<YRXMLComplexElement*>(&script),
                                      static_cast<YRXMLComplexElement*>(&css)}) {
    EXPECT_TRUE(holder->mayHoldText);
    EXPECT_TRUE(holder->keepWhitespace);
    EXPECT_FALSE(holder->HasAttribute("id"));
  }
  css.SetText("b{}");
  std::ostringstream out;
  script.Print(out);
  css.Print(out);
  // Each holder prints its text alone, without tags; SetText replaced the CSS text before
  // printing.
  EXPECT_EQ(out.str(), "if (a < b) x();\nb{}");
}

}  // namespace
