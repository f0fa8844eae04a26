/*
 * Exercises the browser launcher in YRIntention against fake programs. It covers the order in
 * which _start_browser tries browsers and the arguments each one receives, and skipping a file
 * that cannot run. It also checks that the address arrives as one argument with no shell, that no
 * server descriptor is inherited, that only the exact type text/html is accepted, and what
 * RunApplication prints and waits for. FakeProgramDirectory supplies the programs and
 * StdoutCapture collects the testing: line that each attempt prints.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "foundation/yrscheduler.h"
#include "framework/support/fake_programs.h"
#include "framework/yrintention.h"

namespace {

const std::string kUrl = "http://127.0.0.1:4711";

std::string testing_lines(const std::vector<std::string>& names, const std::string& url) {
  std::string text;
  for (const std::string& name : names) text += "testing: " + name + "  " + url + "\n";
  return text;
}

// One launch scenario: the recorders installed, the browsers expected to be tried in order, the
// one that starts, and the arguments it should record.
struct BrowserCase {
  std::vector<std::string> installed;
  std::vector<std::string> tried;
  std::string started;  // empty: none starts
  std::vector<std::string> arguments;
};

TEST(BrowserLauncher, TriesBrowsersInOrderWithTheirArguments) {
  // Each row removes browsers from the front of the list. Only google-chrome gets --incognito
  // before the address; the others get the address alone. With nothing installed, all four are
  // tried and the call returns false.
  const std::vector<BrowserCase> cases = {
      {{"google-chrome", "firefox"}, {"google-chrome"}, "google-chrome", {"--incognito", kUrl}},
      {{"firefox", "konqueror"}, {"google-chrome", "firefox"}, "firefox", {kUrl}},
      {{"konqueror"}, {"google-chrome", "firefox", "konqueror"}, "konqueror", {kUrl}},
      {{"epiphany"}, {"google-chrome", "firefox", "konqueror", "epiphany"}, "epiphany", {kUrl}},
      {{}, {"google-chrome", "firefox", "konqueror", "epiphany"}, "", {}},
  };
  for (const BrowserCase& c : cases) {
    SCOPED_TRACE(c.started.empty() ? "none" : c.started);
    // A fresh directory per case keeps one case's recorders and .args files from carrying into the
    // next.
    FakeProgramDirectory programs;
    for (const std::string& name : c.installed) programs.AddRecorder(name);
    StdoutCapture capture;
    const bool started = YRIntention::_start_browser(YRIntention::Browsers(), kUrl);
    EXPECT_EQ(capture.Finish(), testing_lines(c.tried, kUrl));
    EXPECT_EQ(started, !c.started.empty());
    // Every installed browser other than the one started must have recorded nothing, which shows
    // the launcher stops at the first success.
    for (const std::string& name : c.installed) {
      if (name == c.started) {
        EXPECT_EQ(programs.Lines(name + ".args"), c.arguments);
      } else {
        EXPECT_TRUE(programs.Lines(name + ".args").empty()) << name << " should not run";
      }
    }
  }
}

TEST(BrowserLauncher, SkipsAProgramThatCannotBeExecuted) {
  FakeProgramDirectory programs;
  programs.AddScript("google-chrome", "exit 0");
  // Mode 0644 removes the execute bits, so starting google-chrome fails and firefox is expected to
  // be used instead.
  chmod(programs.Path("google-chrome").c_str(), 0644);
  programs.AddRecorder("firefox");
  StdoutCapture capture;
  EXPECT_TRUE(YRIntention::_start_browser(YRIntention::Browsers(), kUrl));
  capture.Finish();
  EXPECT_EQ(programs.Lines("firefox.args"), std::vector<std::string>{kUrl});
}

// Guards: the address must reach the browser as one argument, never through a shell.
TEST(BrowserLauncher, PassesTheAddressWithoutAShell) {
  FakeProgramDirectory programs;
  programs.AddRecorder("firefox");
  const std::string marker = programs.Path("x");
  // The address holds ; and $(...), which a shell would run as touch commands creating marker. The
  // checks below require the recorder to see the whole string as one argument and the marker file
  // to be absent.
  const std::string url = "http://127.0.0.1:1/;$(touch " + marker + ");touch " + marker;
  StdoutCapture capture;
  ASSERT_TRUE(YRIntention::_start_browser(YRIntention::Browsers(), url));
  capture.Finish();
  EXPECT_EQ(programs.Lines("firefox.args"), std::vector<std::string>{url});
  EXPECT_NE(access(marker.c_str(), F_OK), 0);
}

TEST(BrowserLauncher, BrowserInheritsNoDescriptorsOfTheServer) {
  FakeProgramDirectory programs;
  // The fake browser writes a listing of its own open descriptors into the file fds, so the test
  // can look there for the server's file.
  programs.AddScript("google-chrome", "ls -l /proc/$$/fd > '" + programs.Path("fds") + "'");
  const std::string held = programs.Path("held-by-server");
  const int fd = open(held.c_str(), O_CREAT | O_WRONLY, 0600);  // no close-on-exec on purpose
  ASSERT_GE(fd, 0);
  StdoutCapture capture;
  ASSERT_TRUE(YRIntention::_start_browser(YRIntention::Browsers(), kUrl));
  capture.Finish();
  close(fd);
  // An empty listing would mean the script never ran, which would make the absence check below
  // prove nothing.
  const std::string listing = read_file(programs.Path("fds"));
  EXPECT_FALSE(listing.empty());
  EXPECT_EQ(listing.find("held-by-server"), std::string::npos) << listing;
}

TEST(BrowserLauncher, OnlyHtmlIsOpened) {
  FakeProgramDirectory programs;
  programs.AddRecorder("google-chrome");
  YRSorvekScheduler2 scheduler;
  YRIntention launcher(&scheduler);
  // Empty, other types, wrong case and a trailing space are all refused, so only the exact text
  // text/html opens a browser.
  for (const std::string type : {"", "text/plain", "TEXT/HTML", "text/html "}) {
    EXPECT_FALSE(launcher.RunApplication(kUrl, type)) << '"' << type << '"';
  }
  // The scheduler is stopped before the recorder's file is read, so any job it had queued has run
  // by then.
  scheduler.Stop();
  EXPECT_TRUE(programs.Lines("google-chrome.args").empty());
}

TEST(BrowserLauncher, ProgramWaitsForTheStartedBrowser) {
  FakeProgramDirectory programs;
  // The script prints started at once, sleeps 0.3 s, then writes done into closed; google-chrome
  // is absent, so firefox runs after one failed try.
  programs.AddScript("firefox", "echo started; sleep 0.3; echo done > '" + programs.Path("closed") + "'");
  StdoutCapture capture;
  {
    YRSorvekScheduler2 scheduler;
    YRIntention launcher(&scheduler);
    EXPECT_TRUE(launcher.RunApplication(kUrl, "text/html"));
    // Waiting for started makes sure the browser is running before Stop, so the check below shows
    // Stop returned only after the script wrote closed.
    ASSERT_TRUE(capture.WaitFor("started\n"));
    scheduler.Stop();
    EXPECT_EQ(programs.Lines("closed"), std::vector<std::string>{"done"});
  }
  // The capture is finished after the block, once the scheduler is destroyed, so everything
  // printed by the launch is included.
  EXPECT_EQ(capture.Finish(), testing_lines({"google-chrome", "firefox"}, kUrl) + "started\n");
}

TEST(BrowserLauncher, TellsWhereToGoWhenNoBrowserStarts) {
  FakeProgramDirectory programs;
  StdoutCapture capture;
  {
    YRSorvekScheduler2 scheduler;
    YRIntention launcher(&scheduler);
    // RunApplication still returns true with no browser installed; the failure shows only as the
    // hint printed after all four tries.
    EXPECT_TRUE(launcher.RunApplication(kUrl, "text/html"));
    EXPECT_TRUE(capture.WaitFor("please"));
    scheduler.Stop();
  }
  EXPECT_EQ(capture.Finish(), testing_lines(YRIntention::Browsers(), kUrl) +
                                  "\nplease, open document at " + kUrl + "\n\n");
}

}  // namespace
