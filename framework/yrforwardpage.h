#pragma once
// The page that sends the browser on to another context: a form that posts
// the new frimoid to the target, clicked by its own script at once.

#include <string>

#include "model/yrhtmlpage.h"

class YRHTMLForwardPost : public YRHTML_Document2 {
 public:
  /// Without a frimoid the form carries no hidden "frimoid" input.
  YRHTMLForwardPost(const std::string& target, const std::string& frimoid,
                    const std::string& title);
};
