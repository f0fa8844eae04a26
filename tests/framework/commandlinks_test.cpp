// Worker pages' command forms: links turned into command links, the session
// field of every form, and a select bound to a command form.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "framework/support/text_search.h"
#include "framework/support/thrown.h"
#include "framework/yrcommandforms.h"
#include "framework/yrworkercommands.h"
#include "framework/yrworkerobject.h"
#include "model/yrhtmlelements.h"

namespace {

/// A worker page with two forms and links; "/next" answers two of them.
class LinkPage : public ::testing::Test {
 protected:
  // Two links point to "next", which the "/next" handler key matches. "/unlinked" has no link, and
  // "elsewhere" has no key.
  LinkPage() : page(nullptr, "") {
    page.HtmlBody(new YRHTML_form2("a"));
    page.HtmlBody(new YRHTML_form2("b"));
    page.HtmlBody(new YRHTML_a2("next", "first"));
    page.HtmlBody(new YRHTML_a2("next", "second"));
    page.HtmlBody(new YRHTML_a2("elsewhere", "third"));
    page.handlers["/next"] = &page;
    page.handlers["/unlinked"] = &page;
  }

  YRContextWorkerObject page;
};

// Both "next" links share command form formcommand0: a click sets cf_option to 99 and submits the
// form, and the link's href is replaced by a pointer style. The "elsewhere" link keeps its href.
// The three forms are a, b and the command form, and each gets a session field.
TEST_F(LinkPage, LinksOfAHandlerShareOneCommandFormAndEveryFormGetsTheSessionField) {
  page.BindCommandLinks();
  const std::string text = page.ToString();
  const std::string click =
      "javascript:document.forms['formcommand0'].elements['cf_option'].value='99';"
      "document.forms['formcommand0'].submit();";
  EXPECT_EQ(count_of(text, click), 2u) << text;
  EXPECT_EQ(count_of(text, "cursor:pointer; text-decoration:underline; color:blue;"), 2u);
  EXPECT_EQ(count_of(text, "href=\"next\""), 0u);
  EXPECT_EQ(count_of(text, "href=\"elsewhere\""), 1u);
  // The key without links adds no form and takes no number.
  EXPECT_EQ(page.formCounter, 1u);
  EXPECT_EQ(count_of(text, "<form "), 3u);
  EXPECT_EQ(count_of(text, "value=\"37K802RTQ\""), 3u) << text;

  // A command form built alone holds a cf_option field with value 1 and a session field.
  const std::string form = YRHTML_CommandForm("formcommand0", "next").ToString();
  EXPECT_EQ(form,
            "<form action=\"next\" id=\"formcommand0\" method=\"POST\">\n"
            "<input id=\"formcommand0_text\" name=\"cf_option\" type=\"hidden\" value=\"1\" />\n"
            "<input id=\"sessionid\" name=\"sessionid\" type=\"hidden\" value=\"37K802RTQ\" />\n"
            "</form>");

  // Again: every form, the command form included, gains another one.
  page.BindCommandLinks();
  EXPECT_EQ(count_of(page.ToString(), "value=\"37K802RTQ\""), 6u);
}

// The exception comes only after the two original forms have received their session fields.
TEST_F(LinkPage, AnEmptyHandlerKeyFailsAfterTheSessionFieldsAreIn) {
  page.handlers[""] = &page;
  EXPECT_THROW(page.BindCommandLinks(), std::out_of_range);
  EXPECT_EQ(count_of(page.ToString(), "name=\"sessionid\""), 2u);
}

// The options are drawn with apple before pear, although pear was added first. Select returns the
// chosen name, and an unknown name gives "".
TEST(WorkerSelect, DrawsItsOptionsAndPostsTheChoiceThroughACommandForm) {
  YRContextWorkerObject page(nullptr, "");
  page.HtmlBody(new YRHTML_select2("", "fruit"));
  YRWidget_Select select;
  select.AddOptions({{"pear", "2"}, {"apple", "1"}});
  select.Connect("fruit", &page);
  EXPECT_EQ(select.Select("pear"), "pear");
  const std::string text = page.ToString();
  EXPECT_NE(text.find("<option value=\"1\">apple</option><option selected=\"selected\" "
                      "value=\"2\">pear</option>"),
            std::string::npos)
      << text;
  // Changing the choice copies the selected value into formcommand0's cf_option field and submits
  // that form to statement_account_onchange.cmd.
  EXPECT_NE(text.find("onchange=\"javascript:document.forms['formcommand0'].elements['cf_option']"
                      ".value=this.options[this.options.selectedIndex].value;"
                      "document.forms['formcommand0'].submit();\""),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("action=\"statement_account_onchange.cmd\""), std::string::npos);
  EXPECT_EQ(select.SelectByValue("1"), "apple");
  EXPECT_EQ(select.Select("plum"), "");

  // The page deletes the control: the widget carries on with its list only.
  page.Body()->DeleteAllChildren();
  // After the page has deleted the select element, the widget still adds options and finds them by
  // value, but GetSelected gives "".
  select.AddOption("fig", "3");
  EXPECT_EQ(select.SelectByValue("3"), "fig");
  EXPECT_EQ(select.GetSelected(), "");
}

TEST(WorkerSelect, ConnectWithoutNameOrPageFails) {
  YRContextWorkerObject page(nullptr, "");
  YRWidget_Select select;
  // An empty name or a null page throws. A name that matches no element adds no command form, so
  // formCounter stays 0.
  EXPECT_EQ(failure_of([&] { select.Connect("", &page); }),
            "widget can't connect; missing reference");
  EXPECT_EQ(failure_of([&] { select.Connect("fruit", nullptr); }),
            "widget can't connect; missing reference");
  select.Connect("absent", &page);
  EXPECT_EQ(page.formCounter, 0u);
}

}  // namespace
