#pragma once
// A page with the controls that widget and binding tests point at, and an
// application without listeners to hold the contexts that tests drive
// directly on their own thread.

#include <map>
#include <memory>
#include <string>

#include "model/yrhtmlpage.h"
#include "net/yrapplication.h"

/// Body: div "box" (text "box"), span "label", select "fruit" (id
/// "fruitselect"), text input "name" (id "nameinput"), button "go" (id "gobutton").
std::unique_ptr<YRHTML_Document2> make_form_page();

struct QuietApplication {
  std::map<std::string, std::string> configuration;
  YRFrimoApplication application{nullptr, nullptr, YRContextFactory(), nullptr};
};
