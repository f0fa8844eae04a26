#pragma once
// A complete run of an application: a viewport made from the names and the
// factory, run by a front end until the user quits. The front end is the
// build's own unless the caller names another.

#include <string>
#include <utility>

#include "framework/yrappviewport.h"
#include "framework/yrfrimoclappaddon.h"
#if YR_WITH_X11
#include "framework/yrfrimoxappaddon.h"
using YRBuildFrontEnd = YRFrimoXAppAddOn;
#else
using YRBuildFrontEnd = YRFrimoCLAppAddOn;
#endif

/// Returns 0 once the user has quit; exceptions of the run pass to the caller.
/// The front end goes first (its window closes), then the viewport (the server stops).
template <class FrontEnd = YRBuildFrontEnd>
int RunWithFrontEnd(const std::string& windowName, const std::string& consoleName,
                    YRAppFactory factory, int argumentCount, char** argumentVector) {
  YRAppViewportBase viewport(windowName, consoleName, std::move(factory));
  FrontEnd frontEnd(&viewport, argumentCount, argumentVector);
  frontEnd.Prepare();
  frontEnd.Run();
  frontEnd.Finish();
  return 0;
}
