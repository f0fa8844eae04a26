#pragma once
// A simple modal message box with OK and Cancel, shown over a page as its
// dialog; either button returns to the page.

#include <map>
#include <string>

#include "framework/yrpagekontext.h"

class YRHTMLMessageBoxN : public YRHTMLKontextN {
 public:
  /// The configuration is kept by reference and must outlive the context.
  YRHTMLMessageBoxN(YRFrimoApplication* application, uint32_t kind, const std::string& name,
                    std::map<std::string, std::string>& configuration,
                    YRHTMLStartKontextN* parent);
  ~YRHTMLMessageBoxN() override;
};
