/*
 * Checks how YRXMLComplexElement writes itself out: Print gives markup, PrintText joins only the
 * text of the subtree, and ToJavaScript wraps the markup in a block that creates the element, sets
 * its attributes and assigns its innerHTML. TextNode overrides the printing hooks and IsText so
 * that text can sit among element children. Children reach their parent through AppendChild as
 * objects made with new, and the tests never delete them.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "model/yrelement.h"

namespace {

// Stand-in for the page model's text node: prints its text as it is.
class TextNode : public YRXMLComplexElement {
 public:
  explicit TextNode(std::string text) : YRXMLComplexElement("texti", true), _text(std::move(text)) {}
  void Print(std::ostream& out) override { out << _text; }
  void PrintText(std::ostream& out) override { out << _text; }
  // Print consults IsText on a first child to decide whether a line end follows the start tag, so
  // returning true here keeps "<li>one" on one line.
  bool IsText() override { return true; }

 private:
  std::string _text;
};

// Every expected string below is compared byte for byte, so any added or dropped line end fails
// the check.
std::string Printed(YRXMLComplexElement& element) {
  std::ostringstream out;
  element.Print(out);
  return out.str();
}

TEST(ElementPrint, StartAndEndTagWithoutLineEnd) {
  YRXMLComplexElement element("div", false);
  // A non-void element with no children prints its end tag straight after the start tag and adds
  // no trailing line end.
  EXPECT_EQ(Printed(element), "<div></div>");
}

TEST(ElementPrint, AttributesInByteOrderBareAndUnsetOnes) {
  YRXMLStringYRAttribute unsetMember;
  YRXMLComplexElement element("input", false);
  element.RegisterMemberAttribute("class", &unsetMember);
  element.SetAttribute("style", "a:b");
  element.SetAttribute("Id", "x\"y");  // breaks the quoting: nothing is escaped
  element.InsertAttribute("disabled", nullptr);
  EXPECT_EQ(Printed(element), "<input Id=\"x\"y\" disabled style=\"a:b\"></input>");
}

TEST(ElementPrint, SelfClosingForms) {
  YRXMLComplexElement br("br", true);
  // The child of a self-closing element is dropped from the output.
  br.AppendChild(new YRXMLComplexElement("ignored", false));
  EXPECT_EQ(Printed(br), "<br />\n");

  YRXMLComplexElement generic("entry", true);
  generic.keepWhitespace = true;
  generic.mayHoldText = true;
  // Only the br case ends in a line end; setting keepWhitespace or mayHoldText on a generic
  // self-closing element adds none.
  EXPECT_EQ(Printed(generic), "<entry />");

  YRXMLComplexElement textual("entry", true);
  textual.mayHoldText = true;
  EXPECT_EQ(Printed(textual), "<entry />");
}

TEST(ElementPrint, LineEndOnlyBeforeAFirstChildThatIsNoText) {
  YRXMLComplexElement list("ul", false);
  YRXMLComplexElement* item = list.AppendChild(new YRXMLComplexElement("li", false));
  item->AppendChild(new TextNode("one"));
  list.AppendChild(new YRXMLComplexElement("li", false))->AppendChild(new TextNode("two"));
  list.AppendChild(new YRXMLComplexElement("br", true));
  // The first li is an element, so "\n" follows "<ul>". Each li starts with text, so no line end
  // follows "<li>". The self-closing br still prints its own "\n" before "</ul>".
  EXPECT_EQ(Printed(list), "<ul>\n<li>one</li><li>two</li><br />\n</ul>");
}

TEST(ElementPrint, PrintTextJoinsTextNodes) {
  YRXMLComplexElement paragraph("p", false);
  paragraph.AppendChild(new TextNode("a"));
  paragraph.AppendChild(new YRXMLComplexElement("b", false))->AppendChild(new TextNode("b"));
  paragraph.AppendChild(new YRXMLComplexElement("hr", true));
  paragraph.AppendChild(new TextNode("c"));
  std::ostringstream out;
  paragraph.PrintText(out);
  // Text is gathered depth-first in child order, so the nested b adds "b" between "a" and "c",
  // while the childless hr adds nothing.
  EXPECT_EQ(out.str(), "abc");
}

TEST(ElementPrint, ScriptFormEscapesOnlyTheInnerMarkup) {
  YRXMLComplexElement dialog("div", false);
  dialog.SetAttribute("id", "it's");
  dialog.InsertAttribute("hidden", nullptr);
  YRXMLComplexElement* inner = dialog.AppendChild(new YRXMLComplexElement("p", false));
  inner->SetAttribute("class", "c");
  inner->AppendChild(new TextNode("a\\b'\t"));
  // The id value goes unchanged into a single-quoted setAttribute call, and the bare hidden
  // attribute gets no setAttribute line at all. Inside the double-quoted innerHTML, the double
  // quotes, the backslash, the single quote and the tab of the child markup are each written as a
  // backslash escape.
  EXPECT_EQ(dialog.ToJavaScript(),
            "{\nvar newelem = document.createElement('div');\n"
            "newelem.setAttribute('id','it's');\n"
            "newelem.innerHTML=\"<p class=\\\"c\\\">a\\\\b\\'\\t</p>\";\n"
            "document.body.appendChild(newelem);\n }");
}

TEST(ElementPrint, ScriptFormOfAnElementWithoutChildren) {
  YRXMLComplexElement empty("span", false);
  // With no attributes there are no setAttribute lines, and with no children innerHTML is the
  // empty string.
  EXPECT_EQ(empty.ToJavaScript(),
            "{\nvar newelem = document.createElement('span');\n"
            "newelem.innerHTML=\"\";\n"
            "document.body.appendChild(newelem);\n }");
}

TEST(ElementPrint, ScriptFormEscapesTheLineEndAfterAStartTag) {
  YRXMLComplexElement outer("div", false);
  outer.AppendChild(new YRXMLComplexElement("ul", false))
      ->AppendChild(new YRXMLComplexElement("li", false));
  // The line end that Print puts after "<ul>" (its first child li is no text) appears in the
  // script as backslash and n, so the string literal stays on one line.
  EXPECT_NE(outer.ToJavaScript().find("innerHTML=\"<ul>\\n<li></li></ul>\";"), std::string::npos);
}

}  // namespace
