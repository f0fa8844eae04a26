#include "framework/yrstartkontext.h"
#include "model/yrhtmlpage.h"
#include "parser/yrdtdparser.h"

void YRHTMLStartKontextN::LoadPageText(const std::string& text) {
  ReplacePage(std::make_unique<YRHTML_Document2>());
  YRHTML_Document2* page = CurrentPage();
  YRDTDParser().ParseHTMLStringInto(text, page, 0);
  page->HtmlHead(nullptr);  // make head and body under the html element when missing
  page->HtmlBody(nullptr);
  // Browsers need the end tags of scripts and canvases.
  YRXMLElementList elements;
  page->Body()->CollectByName("canvas", elements, -1);
  page->Body()->CollectByName("script", elements, -1);
  page->Head()->CollectByName("script", elements, -1);
  for (YRXMLComplexElement* element : elements) element->SetSelfClosing(false);
}
