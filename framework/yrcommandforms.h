#pragma once
// The hidden forms that page controls submit: a widget's form posts the
// command "frimowidgethandler" with the widget's new value, a command
// button's form posts to the button's name.

#include <string>

#include "model/yrhtmlbase.h"

/// A widget's form; the browser fills "frimogeometry" when it submits.
class YRHTML_CommandFormN : public YRHTML_BaseElement2 {
 public:
  YRHTML_CommandFormN(const std::string& id, const std::string& action,
                      const std::string& frimoid, const std::string& widget);
};

/// A command button's form.
class YRHTML_CommandFormN1 : public YRHTML_BaseElement2 {
 public:
  YRHTML_CommandFormN1(const std::string& id, const std::string& action,
                       const std::string& frimoid);
};
