// The widget manager on a page context driven directly: event bindings, the
// widget form's answers, modal layers, the script writers, and what happens
// to bindings whose elements die.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "foundation/yrexception.h"
#include "framework/support/exchange.h"
#include "framework/support/form_page.h"
#include "framework/yrpagekontext.h"
#include "model/yrhtmlelements.h"

namespace {

using Fields = std::map<std::string, std::string>;

// Drives one page context directly, without a server. The members are built in declaration order,
// so app is ready before context's constructor reads app.application and app.configuration;
// swapping the two fields would hand the context unbuilt objects.
class WidgetManagerTest : public ::testing::Test {
 protected:
  WidgetManagerTest() : context(&app.application, 1, "kolvey", app.configuration, nullptr) {
    context.ReplacePage(make_form_page());
  }

  YRWidgetManager& manager() { return context.WidgetManager(); }

  // Wraps a fixed answer in a handler that ignores the element id and the request, and returns
  // BindAction's statement, which is "" when the page has no element with that id.
  std::string Bind(const std::string& id, const std::string& event, const std::string& answer) {
    Fields options;
    return manager().BindAction(id, &context, event,
                                [answer](const std::string&, YRHTMLinHeader&) { return answer; },
                                options);
  }

  /// The answer of the widget form posted for the element and event.
  std::string Fire(const Fields& fields) {
    // Posts the fields to the widget handler address as request 1 and lets the context answer.
    // Every answer starts with kHeader.
    Exchange exchange("/frimowidget.handler", 1, fields);
    exchange.AnswerBy(context);
    return exchange.out.Body();
  }
  // Uses the context's own frimoid so the post reaches this page; the action parameter is a
  // placeholder.
  std::string Fire(const std::string& id, const std::string& event) {
    return Fire({{"frimoid", context.GetFrimoID()},
                 {"frimoaction", event},
                 {"frimoactionelement", id},
                 {"frimoactionparam1", "none"}});
  }

  // Counts the current page's elements whose id equals the given value; used to prove a single
  // installation or a removal.
  size_t CountWithId(const std::string& id) {
    YRXMLElementList found;
    context.CurrentPage()->CollectByAttributeValue("id", id, found);
    return found.size();
  }

  QuietApplication app;
  YRHTMLKontextN context;
};

// The first line of every widget handler answer, as the assertions below expect.
const std::string kHeader = "// FrimoWidget handler\n";

TEST_F(WidgetManagerTest, BindingMarksTheElementAndTheEventReachesItsHandler) {
  std::string seenId;
  Fields options;
  const std::string statement = manager().BindAction(
      "box", &context, "onclick",
      [&seenId](const std::string& id, YRHTMLinHeader&) {
        seenId = id;
        return std::string("clicked();\n");
      },
      options);
  // Quotes inside the literal are escaped; the browser gets the same value.
  EXPECT_EQ(statement,
            "document.getElementById(\"box\").setAttribute(\"onclick\","
            "\"frimowidgethandler(this, \\'onclick\\');\");\n");
  // In the page model the attribute holds plain single quotes; only the statement sent to the
  // browser escapes them.
  EXPECT_NE(context.PageText().find("onclick=\"frimowidgethandler(this, 'onclick');\""),
            std::string::npos);
  EXPECT_EQ(Fire("box", "onclick"), kHeader + "clicked();\n");
  // The handler receives the element id from the posted frimoactionelement field.
  EXPECT_EQ(seenId, "box");
}

TEST_F(WidgetManagerTest, RebindingReplacesOnlyThatEventsHandler) {
  Bind("box", "onclick", "first();\n");
  Bind("box", "onclick", "second();\n");
  Bind("box", "onmouseover", "over();\n");
  // Bindings are kept per element and event: the second onclick binding replaced the first, while
  // onmouseover stayed separate.
  EXPECT_EQ(Fire("box", "onclick"), kHeader + "second();\n");
  EXPECT_EQ(Fire("box", "onmouseover"), kHeader + "over();\n");
}

TEST_F(WidgetManagerTest, UnknownElementsAndActionsAreNamedInTheAnswer) {
  Bind("box", "onclick", "clicked();\n");
  // A post carrying only the frimoid names the missing element and action as "nix" in the
  // not-found comment.
  EXPECT_EQ(Fire(Fields{{"frimoid", context.GetFrimoID()}}),
            kHeader + "// a handler for nix/nix was not found.\n");
  EXPECT_EQ(Fire("ghost", "onclick"), kHeader + "// a handler for ghost/onclick was not found.\n");
  EXPECT_EQ(Fire("box", "ondblclick"), kHeader + "// a handler for box/ondblclick was not found.\n");
  // Binding an id that is not on the page returns an empty statement and registers no handler.
  EXPECT_EQ(Bind("nothere", "onclick", "x();\n"), "");
  EXPECT_EQ(Fire("nothere", "onclick"),
            kHeader + "// a handler for nothere/onclick was not found.\n");
}

TEST_F(WidgetManagerTest, SilentBindingLeavesThePageAlone) {
  Fields options;
  const std::string statement = manager().BindActionSilent(
      "box", &context, "onclick",
      [](const std::string&, YRHTMLinHeader&) { return std::string("quiet();\n"); }, options);
  EXPECT_EQ(statement, "");
  // The call writes "silent" into the caller's options map, so the map is filled in by the call.
  EXPECT_EQ(options.at("silent"), "true");
  // The page gets no onclick attribute, yet the handler below still answers.
  EXPECT_EQ(context.PageText().find("onclick="), std::string::npos);
  EXPECT_EQ(Fire("box", "onclick"), kHeader + "quiet();\n");
}

TEST_F(WidgetManagerTest, WidgetScriptAndFormAreInstalledOncePerPage) {
  Bind("box", "onclick", "");
  Bind("label", "onclick", "");
  // Two bindings install the widget script element only once.
  EXPECT_EQ(CountWithId("frimowidget"), 1u);
  const std::string page = context.PageText();
  EXPECT_NE(page.find("<form id=\"frimowidgetform\" action=\"frimowidget.handler\" method=\"post\" "
                      "enctype=\"multipart/form-data\" onsubmit=\"return false\">"),
            std::string::npos);
  EXPECT_NE(page.find("<input name=\"frimoid\" type=\"hidden\" value=\"" + context.GetFrimoID() +
                      "\" />"),
            std::string::npos);

  // A page that brings its own element "frimowidget" gets no second script.
  auto page2 = make_form_page();
  // The new page already holds an element with id "frimowidget", so binding neither adds a second
  // one nor adds the widget form.
  page2->HtmlBody(new YRHTML_div2("frimowidget"));
  context.ReplacePage(std::move(page2));
  Bind("box", "onclick", "");
  EXPECT_EQ(CountWithId("frimowidget"), 1u);
  EXPECT_EQ(context.PageText().find("frimowidgetform"), std::string::npos);
}

TEST_F(WidgetManagerTest, WithoutAPageBindingAndModalsFail) {
  YRHTMLKontextN empty(&app.application, 1, "empty", app.configuration, nullptr);
  Fields options;
  auto handler = [](const std::string&, YRHTMLinHeader&) { return std::string(); };
  // Each pass tries one operation on a context with no page; ADD_FAILURE is reached only when that
  // operation does not throw.
  for (int operation = 0; operation < 2; ++operation) {
    try {
      if (operation == 0) {
        empty.WidgetManager().BindAction("box", &empty, "onclick", handler, options);
      } else {
        empty.WidgetManager().OpenModal("dialog", nullptr, &empty);
      }
      ADD_FAILURE() << "no exception from operation " << operation;
    } catch (const YRException& failure) {
      EXPECT_STREQ(failure.what(), "no HTML document defined");
    }
  }
}

// The numbers follow the modals that are open: with none open, the lock is 1000 and the envelope
// 1001; with one open, 1005 and 1006.
TEST_F(WidgetManagerTest, ModalLayersAreNumberedByTheOpenModals) {
  const std::string first = manager().OpenModal("first", new YRHTML_div2("firstdialog"), &context);
  EXPECT_NE(first.find("newelem.setAttribute('id','modallock1000');"), std::string::npos);
  EXPECT_NE(first.find("newelem.setAttribute('id','modalenvelope1001');"), std::string::npos);
  EXPECT_NE(first.find("z-index:1000"), std::string::npos);
  const std::string second =
      manager().OpenModal("second", new YRHTML_div2("seconddialog"), &context);
  EXPECT_NE(second.find("'modallock1005'"), std::string::npos);
  EXPECT_NE(second.find("'modalenvelope1006'"), std::string::npos);
  EXPECT_EQ(CountWithId("modallock1005"), 1u);
  EXPECT_EQ(CountWithId("seconddialog"), 1u);

  // Removing a modal by name returns one removal block each for the dialog's own id, its lock and
  // its envelope, and drops the lock and the dialog content from the page model.
  const std::string removal = manager().RemoveElementScript("second", &context);
  for (const char* id : {"second", "modallock1005", "modalenvelope1006"}) {
    EXPECT_NE(removal.find("{\nvar elem = document.getElementById(\"" + std::string(id) +
                           "\");\nelem.parentElement.removeChild(elem);\n}\n"),
              std::string::npos)
        << id;
  }
  EXPECT_EQ(CountWithId("modallock1005"), 0u);
  EXPECT_EQ(CountWithId("seconddialog"), 0u);
  EXPECT_EQ(CountWithId("modallock1000"), 1u);

  // After the second modal is removed only one is open, so the third gets 1005 again.
  const std::string third = manager().OpenModal("third", new YRHTML_div2("thirddialog"), &context);
  EXPECT_NE(third.find("'modallock1005'"), std::string::npos);

  // A refused open returns "" and leaves the caller's stack element alone.
  YRHTML_div2 keptByCaller("orphan");
  EXPECT_EQ(manager().OpenModal("", &keptByCaller, &context), "");
  EXPECT_EQ(manager().OpenModal("fourth", nullptr, &context), "");
  // Only "first" and "third" count: the two refused opens added nothing.
  EXPECT_EQ(manager().ModalDepth(), 2u);
  // Removing an unknown name gives an empty script.
  EXPECT_EQ(manager().RemoveElementScript("never", &context), "");
}

// Opening a modal with an element already on the page moves that element, so it appears once and
// its parent is the first envelope.
TEST_F(WidgetManagerTest, AModalDialogTakenFromThePageMovesIntoTheEnvelope) {
  YRXMLComplexElement* box = context.CurrentPage()->FindByAttributeValue("id", "box");
  manager().OpenModal("boxmodal", box, &context);
  EXPECT_EQ(CountWithId("box"), 1u);
  EXPECT_EQ(box->parent, context.CurrentPage()->FindByAttributeValue("id", "modalenvelope1001"));
}

TEST_F(WidgetManagerTest, ScriptWritersEscapeWhatTheyPutIntoLiterals) {
  Bind("box", "onclick", "");
  // The text holds a double quote, an apostrophe, a backslash, a closing script tag, a newline and
  // U+2028; escaped is what each must become inside a JavaScript string literal.
  const std::string hostile = "a\"b'c\\d</script>\n\xE2\x80\xA8";
  const std::string escaped = "a\\\"b\\'c\\\\d<\\/script>\\n\\u2028";
  EXPECT_EQ(manager().SetAttributeScript("box", "title", hostile),
            "document.getElementById(\"box\").setAttribute(\"title\",\"" + escaped + "\");\n");
  EXPECT_EQ(manager().SetInnerHTMLScript("box", hostile),
            "document.getElementById(\"box\").innerHTML=\"" + escaped + "\";\n");
  // The page model holds the text as it is.
  YRXMLComplexElement* box = context.CurrentPage()->FindByAttributeValue("id", "box");
  EXPECT_EQ(box->GetAttribute("title", ""), hostile);
  std::ostringstream text;
  box->PrintText(text);
  EXPECT_EQ(text.str(), hostile);

  EXPECT_EQ(manager().SetAttributeScript("box", "title", "plain text 42"),
            "document.getElementById(\"box\").setAttribute(\"title\",\"plain text 42\");\n");
  // "label" has no binding, so the writers return "" for it.
  EXPECT_EQ(manager().SetAttributeScript("label", "title", "x"), "");
  EXPECT_EQ(manager().SetInnerHTMLScript("label", "x"), "");

  // Guards: a posted id or action with a line end left the not-found comment,
  // and the browser ran the rest of the line as script.
  EXPECT_EQ(Fire(hostile, hostile),
            kHeader + "// a handler for " + escaped + "/" + escaped + " was not found.\n");
  // Each kind of line end goes into both the posted id and the action. The answer after the header
  // must be a single line whose only line end is its final character, and must contain no raw
  // U+2028 or U+2029 bytes.
  for (const char* lineEnd : {"\n", "\r", "\xE2\x80\xA8", "\xE2\x80\xA9"}) {
    const std::string line =
        Fire(std::string("x") + lineEnd + "alert(1)", "on" + std::string(lineEnd) + "y")
            .substr(kHeader.size());
    EXPECT_EQ(line.find_first_of("\r\n"), line.size() - 1) << line;
    EXPECT_EQ(line.find("\xE2\x80"), std::string::npos) << line;
  }
}

// Clearing the attribute writes an empty value into both the script and the page, but the binding
// stays.
TEST_F(WidgetManagerTest, ClearingAnAttributeKeepsTheHandler) {
  Bind("box", "onclick", "still();\n");
  EXPECT_EQ(manager().ClearAttributeScript("box", "onclick"),
            "document.getElementById(\"box\").setAttribute(\"onclick\",\"\");\n");
  EXPECT_NE(context.PageText().find("onclick=\"\""), std::string::npos);
  // Clearing an attribute that the element does not have returns "".
  EXPECT_EQ(manager().ClearAttributeScript("box", "onmouseover"), "");
  EXPECT_EQ(Fire("box", "onclick"), kHeader + "still();\n");
}

// The handler deletes its own element while it is being dispatched. The answer carries the
// removal, the element leaves the model, and the next post finds no handler.
TEST_F(WidgetManagerTest, AHandlerMayRemoveItsOwnElement) {
  Fields options;
  manager().BindAction(
      "box", &context, "onclick",
      [this](const std::string& id, YRHTMLinHeader&) {
        return manager().RemoveElementScript(id, &context);
      },
      options);
  EXPECT_NE(Fire("box", "onclick").find("document.getElementById(\"box\")"), std::string::npos);
  EXPECT_EQ(CountWithId("box"), 0u);
  EXPECT_EQ(Fire("box", "onclick"), kHeader + "// a handler for box/onclick was not found.\n");
}

// Deleting an element straight from the body drops its binding, while the binding of the other
// element keeps working.
TEST_F(WidgetManagerTest, BindingsDieWithTheirElements) {
  Bind("box", "onclick", "clicked();\n");
  Bind("label", "onclick", "label();\n");
  context.CurrentPage()->Body()->DeleteFirstChildWhere("id", "box");
  EXPECT_EQ(Fire("box", "onclick"), kHeader + "// a handler for box/onclick was not found.\n");
  EXPECT_EQ(manager().SetInnerHTMLScript("box", "x"), "");
  EXPECT_EQ(Fire("label", "onclick"), kHeader + "label();\n");

  // A new page forgets every binding and gets the widget script at the next binding.
  context.ReplacePage(make_form_page());
  EXPECT_EQ(Fire("label", "onclick"), kHeader + "// a handler for label/onclick was not found.\n");
  // On the new page "label" has no binding yet, so the writer returns "".
  EXPECT_EQ(manager().SetAttributeScript("label", "title", "x"), "");
  Bind("label", "onclick", "again();\n");
  EXPECT_EQ(CountWithId("frimowidget"), 1u);
  EXPECT_EQ(Fire("label", "onclick"), kHeader + "again();\n");
}

TEST_F(WidgetManagerTest, ANewPageAtAFormerPagesAddressIsANewPage) {
  Bind("box", "onclick", "old();\n");
  const YRHTML_Document2* attached = context.CurrentPage();
  // The allocator hands a freed page's memory to the next page of its size;
  // replace until a page lands where the attached one was (never under ASan).
  bool reused = false;
  // At most 16 tries, so the test ends even when the address is never reused; the assertions hold
  // either way, and reused is only printed.
  for (int round = 0; round < 16 && !reused; ++round) {
    context.ReplacePage(make_form_page());
    reused = context.CurrentPage() == attached;
  }
  Bind("label", "onclick", "new();\n");
  EXPECT_EQ(CountWithId("frimowidget"), 1u) << "reused address: " << reused;
  EXPECT_EQ(Fire("label", "onclick"), kHeader + "new();\n");
  EXPECT_EQ(Fire("box", "onclick"), kHeader + "// a handler for box/onclick was not found.\n");
}

// Parses "key:value" pairs separated by ";" in any order, and a repeated key takes its last value
// (boh:6 then boh:5 gives 5). An empty text gives all zeros. "empty", a missing key (pyo) or a
// non-number throws std::invalid_argument.
TEST(WidgetGeometry, ParsesTheFormsGeometryText) {
  struct Case {
    std::string text;
    std::vector<int32_t> fields;  // empty: std::invalid_argument
  };
  // Field order is bodyHeight, bodyWidth, windowWidth, windowHeight, pageXOffset, pageYOffset,
  // mouseX, mouseY, so wih:500 and wiw:700 come out as 700, 500.
  const Case cases[] = {
      {"boh:600;bow:800;wih:500;wiw:700;mpx:10;mpy:20;pxo:0;pyo:30",
       {600, 800, 700, 500, 0, 30, 10, 20}},
      {"pyo:-4;pxo:3;mpy:2;mpx:1;wiw:9;wih:8;bow:7;boh:6;boh:5", {5, 7, 9, 8, 3, -4, 1, 2}},
      {"", {0, 0, 0, 0, 0, 0, 0, 0}},
      {"empty", {}},
      {"boh:600;bow:800;wih:500;wiw:700;mpx:10;mpy:20;pxo:0", {}},
      {"boh:x;bow:800;wih:500;wiw:700;mpx:10;mpy:20;pxo:0;pyo:30", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Exchange exchange("/", 1, {{"frimogeometry", c.text}});
    if (c.fields.empty()) {
      EXPECT_THROW(YRWidgetManager::ParseGeometry(exchange.in), std::invalid_argument);
      continue;
    }
    const YRGeometry g = YRWidgetManager::ParseGeometry(exchange.in);
    EXPECT_EQ((std::vector<int32_t>{g.bodyHeight, g.bodyWidth, g.windowWidth, g.windowHeight,
                                    g.pageXOffset, g.pageYOffset, g.mouseX, g.mouseY}),
              c.fields);
  }
  // A request with no frimogeometry field parses to zeros.
  Exchange none("/");
  EXPECT_EQ(YRWidgetManager::ParseGeometry(none.in).bodyWidth, 0);
}

TEST(WidgetGeometry, ReadsAHugeGeometryTextInOnePass) {
  std::string text;
  // 2^18 = 262144 pieces, each an unknown key followed by an empty piece, about 1.5 MB before the
  // real keys; the parser must skip all of them and still read the eight values.
  for (int piece = 0; piece < 1 << 18; ++piece) text += "zz:1;;";
  text += "boh:1;bow:2;wih:3;wiw:4;mpx:5;mpy:6;pxo:7;pyo:8";
  Exchange exchange("/", 1, {{"frimogeometry", text}});
  const YRGeometry g = YRWidgetManager::ParseGeometry(exchange.in);
  EXPECT_EQ(g.bodyHeight, 1);
  EXPECT_EQ(g.pageYOffset, 8);
}

}  // namespace
