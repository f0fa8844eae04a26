// The application shell: what it creates, says and deletes around a run.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "foundation/yrexception.h"
#include "framework/support/fake_programs.h"
#include "framework/support/scratch_directory.h"
#include "framework/yrappviewport.h"
#include "framework/yrfrimoclappaddon.h"
#include "framework/yrpersistentappstorage.h"
#include "framework/yrrunwithfrontend.h"
#include "net/yrapplication.h"

namespace {

// The storage initialiser runs while the viewport is built, and Run calls the factory once with
// its window flag and prints "going to run".
TEST(AppViewport, RunCreatesTheApplicationOnceAndSaysGoingToRun) {
  int factoryCalls = 0;
  bool flagSeen = false;
  YRPersistentAppStorage* initialised = nullptr;
  StdoutCapture capture;
  {
    // The viewport is scoped so that it is destroyed before the captured output is read.
    YRAppViewportBase viewport(
        "XName", "name",
        [&](YRAppViewportBase* shell, bool withWindow) {
          ++factoryCalls;
          flagSeen = withWindow;
          // No listener records: nothing is bound and no browser starts.
          return new YRFrimoApplication(shell->Storage(), nullptr, YRContextFactory(), nullptr);
        },
        [&](YRPersistentAppStorage& storage) { initialised = &storage; });
    // The initialiser has already run by this point, and it was given the viewport's own storage.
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

// A factory that returns null makes Run throw before it prints anything. Stop is still called
// afterwards.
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

/// What happened during a run, in order.
std::vector<std::string> events;

/// An application without listeners that notes when it is deleted.
class NotedApplication : public YRFrimoApplication {
 public:
  explicit NotedApplication(YRAppViewportBase* viewport)
      : YRFrimoApplication(viewport->Storage(), nullptr, YRContextFactory(), nullptr) {}
  // Recording the deletion lets the order against the front end's destruction be checked.
  ~NotedApplication() override { events.push_back("application deleted"); }
};

YRFrimoApplication* make_noted_application(YRAppViewportBase* viewport, bool withWindow) {
  events.push_back(withWindow ? "made for a window" : "made for a console");
  return new NotedApplication(viewport);
}

/// A front end that notes its steps and quits at once.
class NotedFrontEnd {
 public:
  // The arguments reach the viewport when the front end is built, so ArgumentCount gives 1 inside
  // Run.
  NotedFrontEnd(YRAppViewportBase* viewport, int argumentCount, char** argumentVector)
      : _viewport(viewport) {
    _viewport->SetArguments(argumentCount, argumentVector);
  }
  ~NotedFrontEnd() { events.push_back("front end destroyed"); }
  void Prepare() { events.push_back("prepare"); }
  void Run() {
    _viewport->Run(true);
    _viewport->Stop();
    events.push_back("run by " + _viewport->AppName(true) + " " +
                     std::to_string(_viewport->ArgumentCount()));
  }
  void Finish() { events.push_back("finish"); }

 private:
  YRAppViewportBase* _viewport;
};

// The factory is called inside the viewport's Run, between prepare and finish. The front end is
// destroyed before the application is deleted.
TEST(RunWithFrontEnd, RunsTheViewportWithTheFrontEndItIsGivenAndEndsItFirst) {
  events.clear();
  char program[] = "program";
  // The argument vector ends with a null, as a program's arguments do.
  char* arguments[] = {program, nullptr};
  StdoutCapture capture;
  EXPECT_EQ(RunWithFrontEnd<NotedFrontEnd>("XName", "name", make_noted_application, 1, arguments),
            0);
  EXPECT_EQ(capture.Finish(), "going to run\n");
  EXPECT_EQ(events, (std::vector<std::string>{"prepare", "made for a window", "run by XName 1",
                                              "finish", "front end destroyed",
                                              "application deleted"}));
}

/// Standard input read from a file while the object lives.
class StdinFrom {
 public:
  // dup keeps the real standard input so the destructor can put it back. The file's own descriptor
  // is closed once it has been copied onto descriptor 0.
  explicit StdinFrom(const std::string& path) : _saved(dup(STDIN_FILENO)) {
    const int file = open(path.c_str(), O_RDONLY);
    dup2(file, STDIN_FILENO);
    close(file);
    std::cin.clear();
  }
  // Clearing both the C++ and the C stream flags lets later reads of standard input work after the
  // redirected file reached its end.
  ~StdinFrom() {
    dup2(_saved, STDIN_FILENO);
    close(_saved);
    std::cin.clear();
    clearerr(stdin);
  }
  // Copying is deleted so that the saved descriptor is restored and closed only once.
  StdinFrom(const StdinFrom&) = delete;
  StdinFrom& operator=(const StdinFrom&) = delete;

 private:
  int _saved;
};

// The console front end asks the factory with the window flag false and reads standard input until
// the line "quit".
TEST(RunWithFrontEnd, TheConsoleFrontEndRunsUntilQuit) {
  events.clear();
  ScratchDirectory work;
  write_file(work.Path() + "/input", "some words\nquit\nnot read\n");
  StdinFrom input(work.Path() + "/input");
  StdoutCapture capture;
  EXPECT_EQ(RunWithFrontEnd<YRFrimoCLAppAddOn>("XName", "name", make_noted_application, 0,
                                               nullptr),
            0);
  EXPECT_EQ(capture.Finish(), "going to run\n");
  EXPECT_EQ(events, (std::vector<std::string>{"made for a console", "application deleted"}));
  // The two reads after the run show where the console stopped. It left the newline after "quit"
  // and the following line unread.
  std::string rest;
  std::getline(std::cin, rest);
  EXPECT_EQ(rest, "");  // the rest of the line that held "quit"
  std::getline(std::cin, rest);
  EXPECT_EQ(rest, "not read");
}

}  // namespace
