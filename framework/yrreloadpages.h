#pragma once
// The two small pages of a modal dialog's return: the parent page's hidden
// reload form, and the page a returning dialog shows in its frame, which
// presses that form's button so the parent page loads again without the box.

#include <string>

#include "model/yrhtmlbase.h"
#include "model/yrhtmlelements.h"
#include "model/yrhtmlpage.h"

/// Posts the reload command to the target; hidden on the page.
class YRHTMLReloadPost : public YRHTML_form2 {
 public:
  /// Without a frimoid the form carries no hidden "frimoid" input.
  YRHTMLReloadPost(const std::string& target, const std::string& frimoid);
};

class YRHTMLReloadPostFromChild : public YRHTML_Document2 {
 public:
  YRHTMLReloadPostFromChild();
};
