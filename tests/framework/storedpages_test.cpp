// Pages and answers that come from outside a context's code: pages loaded from
// HTML files and stored texts, the stored resources of the application
// storage answered on GET, and the error worker's page file.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "foundation/yrexception.h"
#include "framework/support/exchange.h"
#include "framework/support/scratch_directory.h"
#include "framework/yrpagekontext.h"
#include "framework/yrpersistentappstorage.h"
#include "framework/yrworkerobject.h"
#include "model/yrhtmlpage.h"
#include "model/yrmimetype.h"
#include "net/yrapplication.h"

namespace {

// The script and canvas elements are written self-closed. [[who]] is a storage variable: LoadPage
// replaces it, while LoadPageFile leaves it as written.
const char kPage[] =
    "<!DOCTYPE html>\n<html><head><title>[[who]]'s page</title>"
    "<script src=\"a.js\"/></head>"
    "<body><div id=\"box\"><canvas id=\"c\"/><script src=\"b.js\"/></div>"
    "</body></html>";

// Members are built in declaration order. scratch comes before configuration, which reads its
// path. storage and configuration come before application and context, which take them.
class StoredPages : public ::testing::Test {
 protected:
  StoredPages() { storage.SetVariable("who", "Ana"); }
  // The exchange is kept in `last`, so the returned reference stays valid until the next Get.
  Exchange& Get(YRHTMLStartKontextN& context, const std::string& path) {
    last = std::make_unique<Exchange>(path);
    last->AnswerBy(context);
    return *last;
  }
  // Requires the context to have a current page.
  std::string Text() { return context.CurrentPage()->ToString(); }

  ScratchDirectory scratch;
  YRPersistentAppStorage storage;
  YRFrimoApplication application{&storage, nullptr, YRContextFactory(), nullptr};
  std::map<std::string, std::string> configuration{{"startpath", scratch.Path()}};
  YRHTMLKontextN context{&application, 1, "kolvey", configuration, nullptr};
  std::unique_ptr<Exchange> last;
};

TEST_F(StoredPages, LoadedPagesKeepTheEndTagsOfScriptsAndCanvases) {
  write_file(scratch.Path() + "/page.html", kPage);
  context.ReplacePage(std::make_unique<YRHTML_Document2>());
  // Each successful load raises the page generation by one, so the two loads below must leave it
  // at before + 2.
  const uint64_t before = context.PageGeneration();

  // Backslashes in the path count as slashes.
  for (const std::string& path : {scratch.Path() + "/page.html", scratch.Path() + "\\page.html"}) {
    SCOPED_TRACE(path);
    // The file is loaded twice, once through a path that uses a backslash.
    EXPECT_TRUE(context.LoadPageFile(path));
    const std::string text = Text();
    EXPECT_NE(text.find("<title>[[who]]'s page</title>"), std::string::npos) << text;
    // Written "<x ... />", browsers would take the rest of the page as their content.
    for (const char* element : {"<script src=\"a.js\" type=\"text/javascript\">",
                                "<canvas id=\"c\">",
                                "<script src=\"b.js\" type=\"text/javascript\">"}) {
      EXPECT_NE(text.find(element), std::string::npos) << element << " in\n" << text;
    }
    // Finding the box proves the nested elements were parsed into the page, not just kept as text.
    EXPECT_NE(context.CurrentPage()->FindByAttributeValue("id", "box"), nullptr);
  }
  EXPECT_EQ(context.PageGeneration(), before + 2);
}

// A missing file still counts as loaded and replaces the old page with an empty one. A file with a
// bare "<" in its text throws YRException1I, and the context still has a page afterwards.
TEST_F(StoredPages, AMissingFileGivesAnEmptyPageAndABrokenOneThrows) {
  context.ReplacePage(std::make_unique<YRHTML_Document2>());
  context.CurrentPage()->HtmlBody(new YRHTML_text2("old page"));
  EXPECT_TRUE(context.LoadPageFile(scratch.Path() + "/missing.html"));
  EXPECT_EQ(Text().find("old page"), std::string::npos);

  write_file(scratch.Path() + "/broken.html", "<p>< 1</p>");
  EXPECT_THROW(context.LoadPageFile(scratch.Path() + "/broken.html"), YRException1I);
  ASSERT_NE(context.CurrentPage(), nullptr);
}

// "start" is found in the resource map, so its text is used with [[who]] expanded to Ana, and the
// stored text itself stays unexpanded. "other.html" is not in the map, so it is read from the
// startpath directory.
TEST_F(StoredPages, LoadPageTakesTheStoredTextElseTheFileUnderTheDocumentRoot) {
  YRResourceMap resources{
      {"start", YRStringStorage("start", YR_MIME_TYPE_TEXT_HTML, kPage, false)}};
  EXPECT_TRUE(context.LoadPage("start", resources));
  EXPECT_NE(Text().find("<title>Ana's page</title>"), std::string::npos) << Text();
  EXPECT_NE(Text().find("<canvas id=\"c\"></canvas>"), std::string::npos);
  EXPECT_EQ(resources.at("start").Text(), kPage);

  write_file(scratch.Path() + "/other.html", "<html><body><p id=\"from-file\">x</p></body></html>");
  EXPECT_TRUE(context.LoadPage("other.html", resources));
  EXPECT_NE(context.CurrentPage()->FindByAttributeValue("id", "from-file"), nullptr);
}

TEST_F(StoredPages, StoredResourcesAnswerGetRequestsBeforeTheBuiltInAnswers) {
  // The explicit size of 16 keeps the bytes after the embedded zero bytes, which a plain C string
  // would cut off.
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  storage.SetResources({
      {"/page.html", YRStringStorage("/page.html", YR_MIME_TYPE_TEXT_HTML, "Hi [[who]]", false)},
      {"/frimocss.css", YRStringStorage("/frimocss.css", YR_MIME_TYPE_TEXT_CSS, "p{}", false)},
      {"/logo.png", YRStringStorage("/logo.png", YR_MIME_TYPE_IMAGE_PNG, "", true)},
      {"/odd", YRStringStorage("/odd", 7, "text of no known kind", false)},
  });
  // The logo is stored with empty text and the flag set; its bytes are written into its data here,
  // and the answer must return them unchanged.
  storage.Resources().at("/logo.png").Data().Write(png.data(), static_cast<uint32_t>(png.size()));

  struct Case {
    std::string path;
    int32_t status;
    std::string body;
    std::string type;
  } cases[] = {
      {"/page.html", 264, "Hi Ana", "text/html"},
      {"/frimocss.css", 264, "p{}", "text/css"},
      {"/logo.png", 264, png, "image/png"},
      {"/odd", 500, "", ""},
  };
  // "/odd" is stored with a bare kind value rather than one of the named MIME constants; it is
  // answered 500 with an empty body.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Exchange& get = Get(context, c.path);
    EXPECT_EQ(get.out.status, c.status);
    EXPECT_EQ(get.out.Body(), c.body);
    if (!c.type.empty()) {
      EXPECT_NE(get.out.headerText.find("Content-Type: " + c.type + "\r\n"), std::string::npos);
    }
  }

  // Each answer expands the stored text afresh.
  storage.SetVariable("who", "Bo");
  EXPECT_EQ(Get(context, "/page.html").out.Body(), "Hi Bo");
}

// With the no_standard_handler entry, "/" is answered from the stored resources rather than by a
// context the factory makes. This factory returns nullptr, and the answer has no context attached.
TEST_F(StoredPages, WithoutStandardHandlersSlashIsAStoredResource) {
  storage.SetResources({{"/", YRStringStorage("/", YR_MIME_TYPE_TEXT_HTML, "<p>home</p>", false)}});
  configuration["no_standard_handler"] = "";
  YRHTMLStartKontextN start(&application, 0, "", configuration, nullptr, "",
                            [](YRHTMLStartKontextN*, YRFrimoApplication*) { return nullptr; });
  Exchange& home = Get(start, "/");
  EXPECT_EQ(home.out.status, 264);
  EXPECT_EQ(home.out.Body(), "<p>home</p>");
  EXPECT_EQ(home.out.Context(), nullptr);
}

// The error worker reads htmlroot/runtimeerror.html relative to the working directory. Without
// that file its text is empty.
TEST_F(StoredPages, TheErrorWorkerShowsTheErrorPageOfTheWorkingDirectory) {
  const auto missing = context.CreateErrorWorker("failed");
  EXPECT_EQ(missing->ToString(), "");

  std::filesystem::create_directory("htmlroot");
  write_file("htmlroot/runtimeerror.html",
             "<html><body><h1>Something went wrong</h1></body></html>");
  const auto worker = context.CreateErrorWorker("failed");
  EXPECT_NE(worker->ToString().find("<h1>Something went wrong</h1>"), std::string::npos);
}

}  // namespace
