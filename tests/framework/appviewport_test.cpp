// The application shell: what it creates, says and deletes around a run.

#include <gtest/gtest.h>

#include <string>

#include "foundation/yrexception.h"
#include "framework/support/fake_programs.h"
#include "framework/yrappviewport.h"
#include "framework/yrpersistentappstorage.h"
#include "net/yrapplication.h"

namespace {

TEST(AppViewport, RunCreatesTheApplicationOnceAndSaysGoingToRun) {
  int factoryCalls = 0;
  bool flagSeen = false;
  YRPersistentAppStorage* initialised = nullptr;
  StdoutCapture capture;
  {
    YRAppViewportBase viewport(
        "XName", "name",
        [&](YRAppViewportBase* shell, bool withWindow) {
          ++factoryCalls;
          flagSeen = withWindow;
          // No listener records: nothing is bound and no browser starts.
          return new YRFrimoApplication(shell->Storage(), nullptr, YRContextFactory(), nullptr);
        },
        [&](YRPersistentAppStorage& storage) { initialised = &storage; });
    EXPECT_EQ(initialised, viewport.Storage());
    EXPECT_EQ(viewport.AppName(true), "XName");
    EXPECT_EQ(viewport.AppName(false), "name");
    viewport.Run(true);
    viewport.Stop();
  }
  EXPECT_EQ(capture.Finish(), "going to run\n");
  EXPECT_EQ(factoryCalls, 1);
  EXPECT_TRUE(flagSeen);
}

TEST(AppViewport, AFactoryWithoutApplicationFailsBeforeTheRun) {
  StdoutCapture capture;
  YRAppViewportBase viewport("XName", "name", [](YRAppViewportBase*, bool) { return nullptr; });
  try {
    viewport.Run(false);
    ADD_FAILURE() << "no exception";
  } catch (const YRException& failure) {
    EXPECT_STREQ(failure.what(), "Can't create the app.");
  }
  viewport.Stop();
  EXPECT_EQ(capture.Finish(), "");
}

}  // namespace
