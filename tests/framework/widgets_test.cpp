// Select and text-input widgets on a page context: drawing, selection, the
// command forms they add, the widget form's work function, and widgets whose
// page went away.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/yrexception.h"
#include "framework/support/exchange.h"
#include "framework/support/form_page.h"
#include "framework/yrpagekontext.h"
#include "framework/yrwidgets.h"

namespace {

/// Remembers what the widget form reported.
class RecordingPage : public YRHTMLKontextN {
 public:
  // A page context with id 1 named "kolvey" on the shared form page; it copies each report from
  // the widget form.
  RecordingPage(YRFrimoApplication* application, std::map<std::string, std::string>& config)
      : YRHTMLKontextN(application, 1, "kolvey", config, nullptr) {
    ReplacePage(make_form_page());
  }
  // The keys are widget addresses, so a test can match a report to its widget.
  void WidgetValuesChanged(std::map<uintptr_t, std::string>& values) override {
    reported = values;
  }
  std::map<uintptr_t, std::string> reported;
};

class WidgetsTest : public ::testing::Test {
 protected:
  // app is declared before context, so it is built first, as the context's constructor needs.
  WidgetsTest() : context(&app.application, app.configuration) {}

  // Returns the first element of the current page with that attribute value, or nullptr when there
  // is none.
  YRXMLComplexElement* Find(const std::string& attribute, const std::string& value) {
    return context.CurrentPage()->FindByAttributeValue(attribute, value);
  }
  /// The select element as printed.
  std::string Printed(const std::string& name) {
    std::ostringstream out;
    Find("name", name)->Print(out);
    return out.str();
  }

  QuietApplication app;
  RecordingPage context;
};

// The options were added pear first but print in label order. The onchange handler copies the
// chosen value into frimooption of form formcommand0, calls frimogeometrycapture when it exists,
// and submits.
TEST_F(WidgetsTest, SelectDrawsOptionsInLabelOrderAndMarksTheSelectedOne) {
  YRWidget_SelectN select;
  select.AddOptions({{"pear", "2"}, {"apple", "1"}});
  select.Connect("fruit", &context);
  EXPECT_EQ(Printed("fruit"),
            "<select id=\"fruitselect\" name=\"fruit\" onchange=\"javascript:document.forms['"
            "formcommand0'].elements['frimooption'].value=this.options[this.options."
            "selectedIndex].value;if(typeof frimogeometrycapture=='function')"
            "frimogeometrycapture(document.forms['formcommand0']);"
            "document.forms['formcommand0'].submit();\">\n"
            "<option value=\"1\">apple</option><option value=\"2\">pear</option></select>");

  // Select takes a label and SelectByValue takes a value; both return the label and move the
  // single selected mark.
  EXPECT_EQ(select.Select("pear"), "pear");
  EXPECT_EQ(Find("value", "2")->GetAttribute("selected", ""), "selected");
  EXPECT_EQ(select.SelectByValue("1"), "apple");
  EXPECT_EQ(Find("value", "1")->GetAttribute("selected", ""), "selected");
  EXPECT_FALSE(Find("value", "2")->HasAttribute("selected"));
  // An unknown value returns "" and leaves the selection as it was.
  EXPECT_EQ(select.SelectByValue("7"), "");
  EXPECT_EQ(select.GetSelected(), "apple");

  // An unknown label, however, clears the selection and every selected mark.
  EXPECT_EQ(select.Select("plum"), "");
  EXPECT_EQ(select.GetSelected(), "");
  EXPECT_EQ(Find("selected", "selected"), nullptr);
}

TEST_F(WidgetsTest, AddingAnExistingLabelReplacesItsValueAndAddsAnOption) {
  YRWidget_SelectN select;
  select.AddOption("apple", "1");
  select.Connect("fruit", &context);
  // Adding an existing label after connecting replaces the stored value (1 no longer matches, 9
  // does), yet the drawn select gains a second option element.
  select.AddOption("apple", "9");
  YRXMLElementList options;
  Find("name", "fruit")->CollectByName("option", options, -1);
  ASSERT_EQ(options.size(), 2u);
  EXPECT_EQ(options[1]->GetAttribute("value", ""), "9");
  EXPECT_EQ(select.SelectByValue("1"), "");
  EXPECT_EQ(select.SelectByValue("9"), "apple");
  // ClearOptions empties the element's children but leaves GetSelected at "apple".
  select.ClearOptions();
  EXPECT_TRUE(Find("name", "fruit")->children.empty());
  EXPECT_EQ(select.GetSelected(), "apple");
}

TEST_F(WidgetsTest, TextInputSetsItsValueAndSubmitsOnChange) {
  YRWidget_InputTextN input("first");
  input.Connect("name", &context);
  YRXMLComplexElement* element = Find("name", "name");
  EXPECT_EQ(element->GetAttribute("value", ""), "first");
  EXPECT_EQ(element->GetAttribute("onchange", ""),
            "javascript:document.forms['formcommand0'].elements['frimooption'].value=this.value;"
            "if(typeof frimogeometrycapture=='function')"
            "frimogeometrycapture(document.forms['formcommand0']);"
            "document.forms['formcommand0'].submit();");
  // SetText and ClearText rewrite the element's value attribute; after clearing, the attribute is
  // present and empty.
  input.SetText("second");
  EXPECT_EQ(element->GetAttribute("value", ""), "second");
  input.ClearText();
  EXPECT_EQ(element->GetAttribute("value", "unset"), "");
  EXPECT_EQ(input.GetText(), "");
}

TEST_F(WidgetsTest, CommandFormsShareOneCounterWithCommandButtons) {
  YRWidget_InputTextN input;
  input.Connect("name", &context);
  // No element on the form page is named "nothing", so the binding fails and uses no command form
  // number.
  EXPECT_FALSE(context.BindClickToCommand("nothing", false));
  EXPECT_TRUE(context.BindClickToCommand("go", true));
  YRWidget_SelectN select;
  select.Connect("fruit", &context);

  std::ostringstream widgetForm;
  Find("id", "formcommand0")->Print(widgetForm);
  const std::string frimoid = context.GetFrimoID();
  // The widget form starts with frimogeometry "empty", which ParseGeometry rejects.
  EXPECT_EQ(widgetForm.str(),
            "<form action=\"statement_account_onchange.cmd\" id=\"formcommand0\" method=\"POST\" "
            "onsubmit=\"frimogeometrycapture(this);\">\n"
            "<input id=\"formcommand0_text\" name=\"frimooption\" type=\"hidden\" value=\"1\" />\n"
            "<input name=\"frimoid\" type=\"hidden\" value=\"" + frimoid + "\" />\n"
            "<input name=\"frimocommand\" type=\"hidden\" value=\"frimowidgethandler\" />\n"
            "<input name=\"frimowidget\" type=\"hidden\" value=\"name\" />\n"
            "<input name=\"frimogeometry\" type=\"hidden\" value=\"empty\" />\n</form>");
  std::ostringstream buttonForm;
  Find("id", "formcommand1")->Print(buttonForm);
  EXPECT_EQ(buttonForm.str(),
            "<form action=\"go\" id=\"formcommand1\" method=\"POST\">\n"
            "<input name=\"frimoid\" type=\"hidden\" value=\"" + frimoid + "\" />\n</form>");
  EXPECT_EQ(Find("name", "go")->GetAttribute("onclick", ""),
            "javascript:document.forms['formcommand1'].submit();");
  EXPECT_NE(Find("id", "formcommand2"), nullptr);
  EXPECT_EQ(context.commandFormCounter, 3u);
}

// The posted frimogeometry is "empty", yet the post succeeds, so this work function does not
// depend on parsing the geometry.
TEST_F(WidgetsTest, TheWidgetFormReportsTheValueAndAnswersThePage) {
  YRWidget_InputTextN input;
  input.Connect("name", &context);
  Exchange post("/statement_account_onchange.cmd", 1,
                {{"frimoid", context.GetFrimoID()},
                 {"frimocommand", "frimowidgethandler"},
                 {"frimowidget", "name"},
                 {"frimooption", "typed"},
                 {"frimogeometry", "empty"}});
  post.AnswerBy(context);
  // The answer has status 265 and the page's text as its body; the report holds one entry, keyed
  // by the input's address, with the typed value.
  EXPECT_EQ(post.out.status, 265);
  EXPECT_EQ(post.out.Body(), context.PageText());
  ASSERT_EQ(context.reported.size(), 1u);
  EXPECT_EQ(context.reported.begin()->first, reinterpret_cast<uintptr_t>(&input));
  EXPECT_EQ(context.reported.begin()->second, "typed");

  context.reported.clear();
  // An unknown or empty widget name still answers with the page, but reports nothing.
  for (const char* widget : {"unknown", ""}) {
    Exchange other("/x.cmd", 1, {{"frimocommand", "frimowidgethandler"}, {"frimowidget", widget}});
    other.AnswerBy(context);
    EXPECT_EQ(other.out.Body(), context.PageText());
  }
  EXPECT_TRUE(context.reported.empty());
}

TEST_F(WidgetsTest, ConnectingNeedsAnIdAndAContext) {
  YRWidget_SelectN select;
  // An empty id and a null context each throw, and neither registers the widget or uses a command
  // form.
  for (const auto& [id, target] : {std::pair<std::string, YRHTMLStartKontextN*>{"", &context},
                                   {"fruit", nullptr}}) {
    try {
      select.Connect(id, target);
      ADD_FAILURE() << "connected";
    } catch (const YRException& failure) {
      EXPECT_STREQ(failure.what(), "widget can't connect; missing reference");
    }
  }
  EXPECT_TRUE(context.widgets.empty());
  EXPECT_EQ(context.commandFormCounter, 0u);
}

TEST_F(WidgetsTest, AWidgetWithoutItsControlChangesOnlyItself) {
  YRWidget_SelectN select;
  // "vegetable" has no control on the page: the widget is registered but gets no command form, and
  // Select finds no option to mark.
  select.Connect("vegetable", &context);
  select.AddOption("leek", "1");
  EXPECT_EQ(select.Select("leek"), "");
  EXPECT_EQ(context.commandFormCounter, 0u);
  EXPECT_EQ(context.widgets.at("vegetable"), &select);
}

TEST_F(WidgetsTest, WidgetsLeaveTheRegistryWhenDestroyedOrConnectedElsewhere) {
  auto input = std::make_unique<YRWidget_InputTextN>();
  input->Connect("name", &context);
  // One widget connected under two names on the same context takes two entries.
  input->Connect("fruit", &context);
  EXPECT_EQ(context.widgets.size(), 2u);
  RecordingPage other(&app.application, app.configuration);
  // Connecting to another context removes both entries from the first; destroying the widget then
  // empties the other registry.
  input->Connect("name", &other);
  EXPECT_TRUE(context.widgets.empty());
  input.reset();
  EXPECT_TRUE(other.widgets.empty());
}

TEST_F(WidgetsTest, ReplacingThePageLeavesWidgetsAndBindingsSafeToUse) {
  YRWidget_SelectN select;
  select.AddOption("apple", "1");
  select.Connect("fruit", &context);
  select.Select("apple");
  YRWidget_InputTextN input("kept");
  input.Connect("name", &context);
  std::map<std::string, std::string> options;
  context.WidgetManager().BindAction(
      "fruitselect", &context, "onclick",
      [](const std::string&, YRHTMLinHeader&) { return std::string("picked();\n"); }, options);

  // The widgets and the binding stay attached to the old page's controls, which are now gone.
  context.ReplacePage(make_form_page());

  // Posting to the old widgets: the registry still knows them, their controls are gone.
  Exchange widgetPost("/x.cmd", 1,
                      {{"frimocommand", "frimowidgethandler"}, {"frimowidget", "fruit"},
                       {"frimooption", "1"}});
  // The widget registry outlives the page, so the post is still reported, but the action binding
  // is gone and its post gets the not-found answer.
  widgetPost.AnswerBy(context);
  EXPECT_EQ(context.reported.size(), 1u);
  Exchange actionPost("/frimowidget.handler", 1,
                      {{"frimoaction", "onclick"}, {"frimoactionelement", "fruitselect"}});
  actionPost.AnswerBy(context);
  EXPECT_NE(actionPost.out.Body().find("was not found"), std::string::npos);

  // Changes made without a control affect only the widget; SetText leaves the new page's input
  // empty.
  select.AddOption("pear", "2");
  EXPECT_EQ(select.Select("pear"), "apple");
  select.ClearOptions();
  input.SetText("new");
  EXPECT_EQ(Find("name", "name")->GetAttribute("value", ""), "");

  // Drawn again, they take the new page's controls.
  input.Render();
  EXPECT_EQ(Find("name", "name")->GetAttribute("value", ""), "new");
}

}  // namespace
