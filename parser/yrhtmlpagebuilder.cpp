// The result builder of the HTML document kind: the page.
#include "model/yrhtmlpage.h"
#include "parser/yrbuilders.h"
#include "parser/yrdocumenthtml.h"

YRXMLComplexElement* YRDTDElement_DocumentHTML::CreateResultObject(const std::string& text,
                                                                   YRDTDElementStruct* node) {
  // The page is built in three stages: leading comments and processing instructions, then at most
  // one doctype, then the top-level nodes of the body.
  return run_builder("", [&]() -> std::unique_ptr<YRXMLComplexElement> {
    auto page = std::make_unique<YRHTML_Document2>();
    const YRNodeList& children = node->children;
    size_t next = 0;
    // Comments and processing instructions before the doctype.
    for (; next < children.size(); ++next) {
      const std::string& kind = children[next]->name;
      if (kind == "WS" || kind == "S") continue;
      // The first child that is not whitespace, a comment or a processing instruction ends the
      // prolog. For children WS, Comment, Doctype, Element, the comment is appended and the loop
      // stops at index 2.
      if (kind != "Comment" && kind != "ProcInst") break;
      append_child_result(*page, text, children[next]);
    }
    // The page always gets a doctype object; it is read from the source only when the next child
    // is a Doctype node.
    auto doctype = std::make_unique<YRHTML_Doctype2>();
    if (next < children.size() && children[next]->name == "Doctype") {
      doctype->SetFromSource(text, children[next]);
      ++next;
    }
    append_owned(*page, std::move(doctype));
    for (; next < children.size(); ++next) {
      const std::string& kind = children[next]->name;
      // Whitespace, text and any other top-level kinds are dropped here.
      if (kind == "Element" || kind == "Comment" || kind == "ProcInst" || kind == "CSSstyle") {
        append_child_result(*page, text, children[next]);
      }
    }
    return page;
  });
}
