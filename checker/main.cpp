// The checker program. The front end holds the main thread until the user
// quits; the server runs in the application's scheduler meanwhile.

#include <iostream>
#include <memory>

#include "checker/yrstartup.h"
#include "foundation/yrmemoryreuse.h"

#if YR_PROGRAM_WITH_WINDOW
#include "framework/yrfrimoxappaddon.h"
using YRProgramFrontEnd = YRFrimoXAppAddOn;
#else
#include "framework/yrfrimoclappaddon.h"
using YRProgramFrontEnd = YRFrimoCLAppAddOn;
#endif

int main(int argc, char** argv) {
  keep_freed_memory_for_reuse();
  try {
    std::unique_ptr<YRAppViewportBase> viewport(frimomain(argc, argv, YR_PROGRAM_WITH_WINDOW));
    if (!viewport) return 0;
    YRProgramFrontEnd frontEnd(viewport.get(), argc, argv);
    frontEnd.Prepare();
    frontEnd.Run();
    frontEnd.Finish();
    // The server stops before the window closes.
    viewport.reset();
  } catch (const std::exception& failure) {
    std::cerr << failure.what() << std::endl;
    return 1;
  }
  return 0;
}
