/*
 * Checks that YRHTMLForwardPost renders a page whose form posts the given frimoid to the given
 * address and clicks its own button from script. It also checks that an empty frimoid leaves the
 * hidden input out.
 */
#include <gtest/gtest.h>

#include "framework/yrforwardpage.h"

namespace {

TEST(ForwardPage, PrintsTheSelfSubmittingForm) {
  YRHTMLForwardPost page("kolvey", "frimoid0x1wumrb", "Forward");
  const std::string text = page.ToString();
  for (const std::string& piece :
       {std::string("<title>Forward</title>"),
        std::string("Forwarding to address kolvey. If the process doesn't proceed automatically, "
                    "please press the button below.<br />"),
        std::string("<form action=\"kolvey\" method=\"POST\">"),
        std::string("id=\"frimoforwardbutton\""), std::string("name=\"frimoid\""),
        std::string("value=\"frimoid0x1wumrb\""),
        std::string("document.getElementById('frimoforwardbutton').click();")}) {
    EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
  }
}

TEST(ForwardPage, WithoutFrimoidHasNoHiddenInput) {
  // The search for frimoid followed by a quote matches only a name="frimoid" attribute, because
  // the button id frimoforwardbutton has no quote after frimoid.
  EXPECT_EQ(YRHTMLForwardPost("x", "", "T").ToString().find("frimoid\""), std::string::npos);
}

}  // namespace
