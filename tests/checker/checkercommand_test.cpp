// The checker page's commands driven directly: what the result line, the
// analysis area and the frame's answer show after a check by upload or by
// address, after a failed parse, and for requests that bring no document.

#include <gtest/gtest.h>

#include <string>

#include "checker/support/checker_exchange.h"
#include "checker/support/checker_visit.h"
#include "checker/yrcheckercommand.h"
#include "foundation/yrstring.h"
#include "net/support/fakehttpserver.h"

namespace {

using Fields = std::map<std::string, std::string>;

const char kProblemPage[] =
    "<html><head><title>t</title></head>\n<body>\n<p style=\"color: nonsense\">x</p>\n"
    "</body></html>\n";
// The same page with a valid colour, so its check must end in "no errors found.".
const char kCleanPage[] =
    "<html><head><title>t</title></head>\n<body>\n<p style=\"color: red\">x</p>\n"
    "</body></html>\n";
const char kCleanStyleSheet[] = "p {\n  color: red;\n}\n";

bool has(const std::string& text, const std::string& piece) {
  return text.find(piece) != std::string::npos;
}

// Each test gets a fresh exchange; within one test, every upload or post acts on the same page, so
// later steps see what earlier ones left.
class CheckerCommandTest : public ::testing::Test {
 protected:
  CheckerExchange checker;
};

// An empty post stands for the request forwarded to the checker: with no document the area still
// holds the text-size script, its box set to 70, a sandboxed frame at upload number 0 and the
// message for an empty grammar name.
TEST_F(CheckerCommandTest, TheForwardedRequestShowsAnEmptyCheck) {
  Exchange& first = checker.Post("/kolvey", {});
  const std::string area = checker.Printed("cifrmdsply");
  EXPECT_EQ(first.out.Body(), checker.page.PageText());
  EXPECT_TRUE(has(checker.Printed("ctildrslt"), "no document loaded"));
  EXPECT_TRUE(has(area, "function yrtextspace_chg()"));
  EXPECT_TRUE(has(area, "id=\"yrtextspace\""));
  EXPECT_TRUE(has(area, "value=\"70\""));
  EXPECT_TRUE(has(area, "src=\"kolvey-localfile.html?frimoid=" + checker.page.GetFrimoID() +
                           "&amp;yrupload=0\""));
  EXPECT_TRUE(has(area, "sandbox=\"\""));
  EXPECT_TRUE(has(area, "<hr/>DTD not known or empty string length=0"));
  // A second request rebuilds the area rather than adding to it.
  checker.Get("/");
  const std::string again = checker.Printed("cifrmdsply");
  // The first and last match agree only when the script appears at most once.
  EXPECT_EQ(again.find("function yrtextspace_chg"), again.rfind("function yrtextspace_chg"));
}

// The file name's ending decides the grammar, and each upload replaces the last one's source;
// `lastSourceIsUrl` stays false for uploads.
TEST_F(CheckerCommandTest, UploadsAreCheckedAsHtmlOrCss) {
  const struct {
    std::string name;
    std::string text;
    std::string resultLine;
  } cases[] = {
      {"problem.html", kProblemPage, "document has comments or errors !, (problem.html) <ul>"},
      {"clean.html", kCleanPage, "no errors found. (clean.html) "},
      {"clean.css", kCleanStyleSheet, "no errors found. (clean.css) "},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    checker.Upload(test.name, test.text);
    EXPECT_TRUE(has(checker.Printed("ctildrslt"), test.resultLine)) << checker.Printed("ctildrslt");
    const std::string area = checker.Printed("cifrmdsply");
    // The rule and the line-number spans show that the listing was drawn.
    EXPECT_TRUE(has(area, "<hr/>")) << area;
    EXPECT_TRUE(has(area, "frimolinenbr")) << area;
    EXPECT_EQ(checker.page.lastSource.Text(), test.text);
    EXPECT_FALSE(checker.page.lastSourceIsUrl);
  }
}

TEST_F(CheckerCommandTest, ProblemsLinkToTheAnchorsOfTheirLines) {
  checker.Upload("problem.html", kProblemPage);
  EXPECT_TRUE(has(checker.Printed("ctildrslt"), "<a href=\"#aroundline3\">around line 3</a>"))
      << checker.Printed("ctildrslt");
  EXPECT_TRUE(has(checker.Printed("cifrmdsply"), "name=\"aroundline3\""));
}

TEST_F(CheckerCommandTest, TheFrameGetsTheUploadedTextInASandbox) {
  const std::string fresh =
      "/kolvey-localfile.html?frimoid=" + checker.page.GetFrimoID() + "&yrupload=0";
  // Before any upload, the frame's address at upload number 0 answers with an empty body.
  EXPECT_EQ(checker.Get(fresh).out.Body(), "");
  const std::string hostile = "<html><script>top.document.title='x'</script></html>";
  // The uploaded script would retitle the top page if it ran unsandboxed.
  checker.Upload("h.html", hostile);
  const std::string page = checker.page.PageText();
  Exchange& frame = checker.Frame();
  // The frame gets the bytes unchanged, and the sandbox policy header keeps their script from
  // reaching the checker page.
  EXPECT_EQ(frame.out.Body(), hostile);
  EXPECT_TRUE(has(frame.out.headerText, "\r\nContent-Security-Policy: sandbox\r\n"));
  EXPECT_TRUE(has(frame.out.headerText, "Content-Type: text/html"));
  // Fetching the frame leaves the checker page as it was.
  EXPECT_EQ(checker.page.PageText(), page);
  // The page never carries the document's markup as markup.
  EXPECT_FALSE(has(page, "<script>top.document"));
}

TEST_F(CheckerCommandTest, AFailedParseIsShownSplitAtItsPosition) {
  // A style sheet whose rule never closes cannot be parsed.
  const std::string broken = "a { color: red; }\nb { color: red;\n";
  checker.Upload("broken.css", broken);
  const std::string area = checker.Printed("cifrmdsply");
  // A failed parse reads "! (" with no comma, unlike the "!, (" of a check that lists problems.
  EXPECT_TRUE(has(checker.Printed("ctildrslt"), "&iexcl; document has comments or errors ! (broken.css) "))
      << checker.Printed("ctildrslt") << area;
  // The failure shows as a link to its "here" anchor, a marker and the text from the failure on in
  // error spans.
  EXPECT_TRUE(has(area, "<a href=\"#here"));
  EXPECT_TRUE(has(area, "class=\"errorcomment\""));
  EXPECT_TRUE(has(area, "frimoERROR"));
}

// Guards: a member attribute written bare, and the name a select sets
// itself, once failed the whole page at byte 0.
TEST_F(CheckerCommandTest, APageWithABareMemberAttributeIsShownColoured) {
  // Both `href` and `name` are written without a value.
  checker.Upload("bare.html", "<html><body>\n<a href>x</a>\n<select name></select>\n</body></html>\n");
  EXPECT_TRUE(has(checker.Printed("ctildrslt"), "no errors found. (bare.html) "))
      << checker.Printed("ctildrslt");
  const std::string area = checker.Printed("cifrmdsply");
  // Each bare attribute is coloured as an attribute name and not marked as a failure.
  EXPECT_TRUE(has(area, "<span class=\"frimoAttributeName\" >href</span>")) << area;
  EXPECT_TRUE(has(area, "<span class=\"frimoAttributeName\" >name</span>")) << area;
  EXPECT_FALSE(has(area, "frimoERROR"));
  EXPECT_FALSE(has(area, "<a href=\"#here"));
}

TEST_F(CheckerCommandTest, AnUploadOf16MiBIsCheckedAndOneByteMoreRefused) {
  // Exactly 16 MiB is the largest size that is still checked.
  const std::string largest(16 * 1024 * 1024, ' ');
  checker.Upload("largest.css", largest);
  EXPECT_FALSE(has(checker.Printed("cifrmdsply"), "document larger than 16 MiB"));
  EXPECT_TRUE(has(checker.Printed("ctildrslt"), "(largest.css) "));
  EXPECT_EQ(checker.page.lastSource.Text(), largest);

  // A small document is checked first, so the refusal below must clear its result.
  checker.Upload("small.css", kCleanStyleSheet);
  // One byte past the limit is refused.
  checker.Upload("big.css", largest + ' ');
  EXPECT_TRUE(has(checker.Printed("cifrmdsply"), "<hr/>document larger than 16 MiB"));
  // Nothing of the document before it is left to pass for its result.
  EXPECT_EQ(checker.Printed("ctildrslt"),
            "<span id=\"ctildrslt\">document larger than 16 MiB, not checked. (big.css) </span>");
  // The refused upload also empties the held source, so the frame has nothing of the earlier
  // document to show.
  EXPECT_EQ(checker.page.lastSource.Text(), "");
  EXPECT_FALSE(checker.page.lastSourceIsUrl);
}

TEST_F(CheckerCommandTest, AResultGivenUpSaysSoUntilTheNextCheck) {
  checker.Upload("problem.html", kProblemPage);
  // The frame's address is read from the page before the drop, since the area is empty afterwards.
  const std::string frame = "/" + frame_source(checker.page.PageText());
  drop_checker_result(checker.page, checker.page.lastSource, checker.page.lastSourceIsUrl,
                      checker.page.lastSourceNumber);
  const std::string notice =
      "<span id=\"ctildrslt\">the result of the last check is no longer held (the checker keeps "
      "the most recent results only): check the document again.</span>";
  // After the drop the result line says the result is gone, and the area is empty.
  EXPECT_EQ(checker.Printed("ctildrslt"), notice);
  EXPECT_EQ(checker.Printed("cifrmdsply"), "<div id=\"cifrmdsply\"></div>");
  // The frame at the old address answers that the document is no longer kept.
  EXPECT_TRUE(has(checker.Get(frame).out.Body(), "this document is no longer kept"));
  // The next view still says so; the next check shows its own result.
  checker.Post("/kolvey", {});
  // The notice survives a plain view; only a new check replaces it.
  EXPECT_EQ(checker.Printed("ctildrslt"), notice);
  checker.Upload("clean.html", kCleanPage);
  EXPECT_TRUE(has(checker.Printed("ctildrslt"), "no errors found. (clean.html) "));
}

TEST_F(CheckerCommandTest, TheResultLineListsTheProblemsOfStyleAttributes) {
  // Quoted values with blanks are one word, as in a style sheet.
  const std::string page =
      "<html><head><title>t</title></head>\n<body>\n"
      "<p style=\"font-family:'A B'\">a</p>\n"
      "<p style='font-family:\"Times New Roman\", serif'>b</p>\n"
      "<p style=\"background-image:url('a b.png')\">c</p>\n"
      "<p style=\"colr:red\">d</p>\n"
      "<p style=\"-moz-x:1;color:red\">e</p>\n"
      "<p style=\"width:'1 px'\">f</p>\n"
      "</body></html>\n";
  checker.Upload("styles.html", page);
  const std::string check = "CSS property is not well assigned or has an syntax error.";
  // The whole result line is compared, so any extra problem, such as one for a quoted value, fails
  // the test.
  EXPECT_EQ(checker.Printed("ctildrslt"),
            "<span id=\"ctildrslt\">&iexcl; document has comments or errors !, (styles.html) <ul>\n"
            "<li><a href=\"#aroundline6\">around line 6</a>:  " + check + "</li>\n"
            "<li><a href=\"#aroundline7\">around line 7</a>:  the CSS property will be "
            "implemented in the future; the expression might be ok.</li>\n"
            "<li><a href=\"#aroundline8\">around line 8</a>:  " + check + "</li>\n"
            "</ul>\n</span>");
  // The document's own bytes come back, escaped.
  const std::string area = checker.Printed("cifrmdsply");
  // A quoted value stays one span of the style-value class, quotes included.
  EXPECT_TRUE(has(area, ">font-family:</span><span class=\"frimoAttributeValueStyle\" >'A B'<"))
      << area;
  EXPECT_TRUE(has(area, ">url('a b.png')<")) << area;
  for (const char* line : {"aroundline6", "aroundline7", "aroundline8"}) {
    EXPECT_TRUE(has(area, std::string("name=\"") + line + "\"")) << line;
  }
}

TEST_F(CheckerCommandTest, AFetchedPageIsCheckedAndShownFromItsAddress) {
  const std::string body = kProblemPage;
  FakeHttpServer server({ClosingAnswer(
      {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body})});
  const std::string typed = server.Url("/problem.html").substr(7);
  Exchange& answer = checker.Post("/kolvey-http", {{"frimocommand", "loadurl"}, {"urltext", typed}});
  // Address commands are answered with status 265, here and in the failing cases below.
  EXPECT_EQ(answer.out.status, 265);
  EXPECT_TRUE(has(checker.Printed("idurltext"), "value=\"" + typed + "\""));
  EXPECT_TRUE(has(checker.Printed("ctildrslt"), "(http://" + typed + ") <ul>"));
  const std::string area = checker.Printed("cifrmdsply");
  // The frame loads the address itself, and the area shows the request line that the checker sent.
  EXPECT_TRUE(has(area, "src=\"http://" + typed + "\""));
  EXPECT_TRUE(has(area, "GET /problem.html HTTP/1.1"));
  EXPECT_TRUE(checker.page.lastSourceIsUrl);
  // For a fetch the held source is the address, not the fetched body.
  EXPECT_EQ(checker.page.lastSource.Text(), "http://" + typed);
}

// Guards: a relative location, which many servers send for a folder, ended
// the fetch with "missing URL scheme".
TEST_F(CheckerCommandTest, ARelativeRedirectIsFollowedToThePageItNames) {
  const struct {
    const char* asked;
    const char* location;
    const char* reached;
  } cases[] = {{"/rel", "/ok", "GET /ok HTTP/1.1"}, {"/dir/rel", "page", "GET /dir/page HTTP/1.1"}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.location);
    const std::string page = kCleanPage;
    // The fake server gives its answers in order, the redirect to the first connection and the
    // page to the second.
    FakeHttpServer server({ClosingAnswer({"HTTP/1.1 301 Moved Permanently\r\nLocation: " +
                                          std::string(test.location) +
                                          "\r\nContent-Length: 0\r\n\r\n"}),
                           ClosingAnswer({"HTTP/1.1 200 OK\r\nContent-Length: " +
                                          std::to_string(page.size()) + "\r\n\r\n" + page})});
    const std::string typed = server.Url(test.asked).substr(7);
    checker.Post("/kolvey-http", {{"frimocommand", "loadurl"}, {"urltext", typed}});
    EXPECT_EQ(checker.Printed("ctildrslt"),
              "<span id=\"ctildrslt\">no errors found. (http://" + typed + ") </span>");
    EXPECT_TRUE(has(checker.Printed("cifrmdsply"), test.reached));
    // Exactly two requests are made, and the second one asks for the redirect's target.
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[1].rfind(test.reached, 0), 0u);
  }
}

TEST_F(CheckerCommandTest, AddressesThatCannotBeFetchedAreAnsweredWithTheirMessage) {
  const struct {
    Fields fields;
    std::string message;
  } cases[] = {
      {{{"urltext", ""}}, "can't create data source descriptor"},
      {{{"urltext", "x"}, {"htmlfile", "file:///etc/passwd"}}, "only http addresses can be fetched"},
  };
  for (const auto& test : cases) {
    Fields fields = test.fields;
    fields["frimocommand"] = "loadurl";
    SCOPED_TRACE(test.message);
    Exchange& answer = checker.Post("/kolvey-http", fields);
    EXPECT_EQ(answer.out.status, 265);
    const std::string area = checker.Printed("cifrmdsply");
    EXPECT_TRUE(has(area, "<hr/>" + test.message)) << area;
    // The result line repeats the escaped message with "not checked." so that no older result
    // stands in its place.
    EXPECT_TRUE(has(checker.Printed("ctildrslt"), escape_markup(test.message) + ", not checked. ("))
        << checker.Printed("ctildrslt");
    // Nothing read from the named local file reaches the answer.
    EXPECT_FALSE(has(answer.out.Body(), "root:"));
    // A refused address is not held as the last source.
    EXPECT_FALSE(checker.page.lastSourceIsUrl);
  }
}

TEST_F(CheckerCommandTest, RequestsThatBringNoDocumentKeepTheResultLine) {
  checker.Upload("clean.html", kCleanPage);
  const std::string line = checker.Printed("ctildrslt");
  const struct {
    const char* target;
    Fields fields;
  } requests[] = {{"/kolvey-http", {{"frimocommand", "loadurl"}}}, {"/kolvey", {}}};
  for (const auto& request : requests) {
    SCOPED_TRACE(request.target);
    checker.Post(request.target, request.fields);
    // Neither request replaces the last check's result line or the frame's document.
    EXPECT_EQ(checker.Printed("ctildrslt"), line);
    EXPECT_EQ(checker.Frame().out.Body(), kCleanPage);
  }
}

TEST_F(CheckerCommandTest, TypedTextIsShownAsTextInTheAddressBox) {
  checker.Post("/kolvey-http",
               {{"frimocommand", "loadurl"}, {"urltext", "\"><script>alert(1)</script>"}});
  const std::string box = checker.Printed("idurltext");
  // The quote and angle brackets typed into the box come back as entities inside the value
  // attribute, so the text cannot close the attribute.
  EXPECT_TRUE(has(box, "value=\"&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\"")) << box;
  EXPECT_FALSE(has(checker.page.PageText(), "<script>alert(1)"));
}

TEST_F(CheckerCommandTest, TheFrameSourceIsTheAddressAsText) {
  FakeHttpServer server({ClosingAnswer({"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"})});
  // The server's path holds a quote and angle brackets.
  const std::string typed = server.Url("/a\"b<c>").substr(7);
  checker.Post("/kolvey-http", {{"frimocommand", "loadurl"}, {"urltext", typed}});
  ASSERT_TRUE(checker.page.lastSourceIsUrl);
  const std::string area = checker.Printed("cifrmdsply");
  // The part up to the quote comes back as typed; the quote and brackets after it are escaped
  // inside `src`, so the raw "b<c>" never appears.
  EXPECT_TRUE(has(area, "src=\"http://" + typed.substr(0, typed.find('"')) + "&quot;b&lt;c&gt;\""))
      << area;
  EXPECT_FALSE(has(area, "b<c>"));
}

}  // namespace
