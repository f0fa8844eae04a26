// The start context's pages and answers from outside its code: pages loaded
// from HTML files and stored texts, and the application's stored resources.
#include <iostream>

#include "foundation/yrlog.h"
#include "foundation/yrpath.h"
#include "framework/yrpersistentappstorage.h"
#include "framework/yrstartkontext.h"
#include "model/yrhtmlpage.h"
#include "model/yrmimetype.h"
#include "net/yrapplication.h"
#include "parser/yrdtdparser.h"

bool YRHTMLStartKontextN::LoadPageFile(const std::string& path) {
  ReplacePage(std::make_unique<YRHTML_Document2>());
  YRDTDParser().ParseHTMLFileInto(to_slash_path(path, -1), CurrentPage(), 0);
  _restore_end_tags();
  return true;
}

bool YRHTMLStartKontextN::LoadPage(const std::string& name, YRResourceMap& resources) {
  const auto stored = resources.find(name);
  if (stored == resources.end()) {
    return LoadPageFile(to_slash_path(with_trailing_slash(DocumentRoot()) + name, -1));
  }
  std::string text = stored->second.Text();
  if (YRPersistentAppStorage* storage = _application->GetStorage()) {
    storage->ExpandPlaceholders(text, "");
  }
  LoadPageText(text);
  return true;
}

void YRHTMLStartKontextN::LoadPageText(const std::string& text) {
  ReplacePage(std::make_unique<YRHTML_Document2>());
  YRDTDParser().ParseHTMLStringInto(text, CurrentPage(), 0);
  _restore_end_tags();
}

void YRHTMLStartKontextN::_restore_end_tags() {
  YRHTML_Document2* page = CurrentPage();
  page->HtmlHead(nullptr);  // make head and body under the html element when missing
  page->HtmlBody(nullptr);
  YRXMLElementList elements;
  page->Body()->CollectByName("canvas", elements, -1);
  page->Body()->CollectByName("script", elements, -1);
  page->Head()->CollectByName("script", elements, -1);
  for (YRXMLComplexElement* element : elements) element->SetSelfClosing(false);
}

bool YRHTMLStartKontextN::_answer_stored_resource(const std::string& path, YRHTMLoutHeader& out) {
  YRPersistentAppStorage* storage = _application->GetStorage();
  if (storage == nullptr) return false;
  const int32_t kind = storage->ResourceType(path);
  if (kind == YR_MIME_TYPE_NONE) return false;
  yrlog.Channel(5) << "setting from internal DB " << path << std::endl;
  YRStringStorage& resource = storage->Resources().at(path);
  if (kind >= YR_MIME_TYPE_TEXT_HTML && kind <= YR_MIME_TYPE_TEXT_CSS) {
    // A copy: the stored text keeps its placeholders for the next request,
    // and other contexts read it at the same time.
    std::string text = resource.Text();
    storage->ExpandPlaceholders(text, "");
    yr_answer_text(out, text, kind, false);
  } else if (kind >= YR_MIME_TYPE_IMAGE_PNG && kind <= YR_MIME_TYPE_IMAGE_X_ICON) {
    const YRByteBuffer& bytes = resource.Data();
    yr_answer_text(out, std::string(bytes.Data(), bytes.Length()), kind, false);
  }
  // Any other kind has no answer: the server sends its not-found page.
  return true;
}
