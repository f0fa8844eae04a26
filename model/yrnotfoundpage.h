#pragma once
// The page the server answers with when a request finds nothing to serve.

#include <string>

#include "model/yrhtmlpage.h"

/// A page with a title, one unescaped text, a line break and one link.
class YRHTML_ErrorMsg404 : public YRHTML_Document2 {
 public:
  YRHTML_ErrorMsg404(const std::string& title, const std::string& text, const std::string& href,
                     const std::string& linkText);
};
