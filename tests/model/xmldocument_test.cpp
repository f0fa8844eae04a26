// The XML document classes and their printers.
#include <gtest/gtest.h>

#include <sstream>

#include "model/yrxmldocument.h"
#include "parser/yrdtd.h"

namespace {

// Renders an element and its children through Print into a string.
std::string printed(YRXMLComplexElement& element) {
  std::ostringstream out;
  element.Print(out);
  return out.str();
}

// A node with only the positions that the source readers look at.
void set_span(YRDTDElementStruct& node, uint32_t start, uint32_t end) {
  node.posstart = start;
  node.posend = end;
}

// The document, comment and processing instruction report fixed names, while a generic element
// keeps its name with case and dash as given. The fixed kinds neither keep whitespace, hold text
// nor close themselves. The generic element keeps whitespace and may hold text.
TEST(XMLDocumentClasses, NamesAndFlags) {
  YRXML_Document2 document;
  YRXML_Comment2 comment;
  YRXML_ProcInst2 instruction("x");
  YRXMLGenericElement element("Any-Tag");
  EXPECT_EQ(document.Name(), "xmldocument");
  EXPECT_EQ(comment.Name(), "comment");
  EXPECT_EQ(instruction.Name(), "procinst");
  EXPECT_EQ(instruction.Text(), "x");
  EXPECT_EQ(element.Name(), "Any-Tag");
  for (YRXMLComplexElement* flat : {static_cast<YRXMLComplexElement*>(&document),
                                    static_cast<YRXMLComplexElement*>(&comment),
                                    static_cast<YRXMLComplexElement*>(&instruction)}) {
    EXPECT_FALSE(flat->keepWhitespace || flat->mayHoldText || flat->IsSelfClosing());
  }
  EXPECT_TRUE(element.keepWhitespace && element.mayHoldText);
  EXPECT_FALSE(element.IsSelfClosing());
}

// The instruction prints inside "<?" and "?>" plus a newline, and the comment keeps its inner
// whitespace. The attributes print a before b, although b was set first. A newline follows frimo's
// opening tag, and the self-closing child prints as "<x />".
TEST(XMLDocumentClasses, PrintAsTheFileHoldsThem) {
  YRXML_Document2 document;
  document.AddChild(new YRXML_ProcInst2("xml version=\"1.0\" encoding=\"UTF-8\""));
  auto* comment = document.AddChild(new YRXML_Comment2());
  static_cast<YRXML_Comment2*>(comment)->text = " keeps\n  whitespace ";
  YRXMLComplexElement* base = document.AddChild(new YRXMLGenericElement("frimo"));
  base->SetAttribute("b", "2");
  base->SetAttribute("a", "1");
  YRXMLComplexElement* empty = base->AddChild(new YRXMLGenericElement("x"));
  empty->SetSelfClosing(true);
  EXPECT_EQ(printed(document),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- keeps\n  whitespace -->\n"
            "<frimo a=\"1\" b=\"2\">\n<x /></frimo>");
}

// The source holds "<!-- a -->" at 0..10, "x" at 10, "<?pi d ?>" at 11..20 and "<!x-->" at 20..26.
// The readers strip "<!--"/"-->" and "<?"/"?>" and keep everything else, blanks included.
TEST(XMLDocumentClasses, SourceReadersStripTheMarks) {
  const std::string source = "<!-- a -->x<?pi d ?><!x-->";
  YRXML_Comment2 comment;
  YRDTDElementStruct node;
  set_span(node, 0, 10);
  comment.SetFromSource(source, &node);
  EXPECT_EQ(comment.text, " a ");
  YRXML_ProcInst2 instruction("");
  set_span(node, 11, 20);
  instruction.SetFromSource(source, &node);
  EXPECT_EQ(instruction.text, "pi d ");
  // A node shorter than both marks holds nothing (and never reads past itself).
  set_span(node, 20, 26);
  // "<!x-->" is six bytes, one short of the seven that "<!--" and "-->" need together.
  comment.SetFromSource(source, &node);
  EXPECT_EQ(comment.text, "");
  set_span(node, 24, 28);  // ends past the text
  instruction.SetFromSource(source, &node);
  EXPECT_EQ(instruction.text, "");
}

}  // namespace
