// The real checker program driven in a headless Chromium: the start page,
// checks by address and by upload, a jump to a problem's line, and checked
// documents that try to run script. The browser's steps are in
// e2e/check_in_browser.mjs; this test starts the program and a document
// server, and leaves a screenshot in the build folder.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "checker/support/checker_programs.h"
#include "checker/support/running_program.h"
#include "framework/support/browser_tools.h"
#include "framework/support/child_process.h"
#include "framework/support/fake_programs.h"
#include "framework/support/raw_http.h"
#include "framework/support/scratch_directory.h"
#include "framework/support/test_server.h"
#include "foundation/yrstring.h"

namespace {

const char kBrowserScript[] = YR_TEST_SOURCE_DIR "/e2e/check_in_browser.mjs";
const char kScreenshot[] = YR_TEST_BINARY_DIR "/checker_in_browser.png";
const char kBeacon[] = "yrscriptran";

/// A page long enough to scroll, its one problem near the end.
std::string problem_page() {
  std::string page = "<html><head><title>problems</title></head>\n<body>\n";
  for (int line = 0; line < 150; ++line) page += "<p>line of text</p>\n";
  page += "<p style=\"color: nonsense\">the problem</p>\n";
  for (int line = 0; line < 20; ++line) page += "<p>line of text</p>\n";
  return page + "</body></html>\n";
}

/// Script in every place a document can hide it; each would call `beacon`.
std::string hostile_page(const std::string& beacon) {
  const auto call = [&](const std::string& where) {
    return "fetch('" + beacon + "-" + where + "');top.yrPwned=1;top.document.title='pwned'";
  };
  return "<html><head><title>hostile</title>\n<script>" + call("markup") + "</script>\n"
         "</head><body onload=\"" + call("onload") + "\">\n"
         "<img src=\"missing.png\" onerror=\"" + call("attribute") + "\">\n"
         "<p title=\"</pre></div><script>" + call("inattribute") + "</script>\">x</p>\n"
         "<!-- --></pre><script>" + call("comment") + "</script><!-- -->\n"
         "<!-- <script>" + call("incomment") + "</script> -->\n"
         "<p>x</p onclick=\"" + call("closeattribute") + "\">\n"
         "</pre></div></span></body><script>" + call("closetag") + "</script>\n"
         "</textarea></title></style></script><script>" + call("endscript") + "</script>\n"
         "<svg><script>" + call("svg") + "</script></svg>\n"
         "<style>p { color: red; }</style><script>" + call("afterstyle") + "</script>\n"
         "</body></html>\n";
}

std::string json_text(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

/// The address that the program asked the browser to open, or "".
std::string opened_address(const FakeProgramDirectory& browsers) {
  for (const std::string& argument : browsers.Lines("google-chrome.args")) {
    if (argument.rfind("http://", 0) == 0) return argument;
  }
  return "";
}

TEST(CheckerInBrowser, AUserChecksDocumentsByAddressAndByUpload) {
  const BrowserTools tools;
  ASSERT_EQ(tools.Missing(), "");

  TestServer documents;
  const std::string beacon = documents.Url("/") + kBeacon;
  documents.AddFile("problems.html", problem_page());
  documents.AddFile("hostile.html", hostile_page(beacon));

  ScratchDirectory work;
  write_file(work.Path() + "/problems.html", problem_page());
  write_file(work.Path() + "/hostile.html", hostile_page(beacon));
  std::filesystem::create_directory(work.Path() + "/profile");

  std::unique_ptr<RunningProgram> program;
  std::string checker;
  {
    // The program finds only the fake browser; node and chromium need the real PATH.
    FakeProgramDirectory browsers;
    browsers.AddRecorder("google-chrome");
    program = std::make_unique<RunningProgram>(std::vector<std::string>{console_program()},
                                               work.Path());
    ASSERT_TRUE(wait_until([&] { return !opened_address(browsers).empty(); },
                           std::chrono::seconds(120)))
        << program->Output() << program->Errors();
    checker = opened_address(browsers);
  }

  const std::string settings = work.Path() + "/settings.json";
  const std::string typedBase = documents.Url("/").substr(7);
  write_file(settings, "{\"checker\": " + json_text(checker) +
                           ", \"address\": " + json_text(typedBase + "problems.html") +
                           ", \"hostileAddress\": " + json_text(typedBase + "hostile.html") +
                           ", \"upload\": " + json_text(work.Path() + "/problems.html") +
                           ", \"hostileUpload\": " + json_text(work.Path() + "/hostile.html") +
                           ", \"beacon\": " + json_text(kBeacon) +
                           ", \"profile\": " + json_text(work.Path() + "/profile") +
                           ", \"screenshot\": " + json_text(kScreenshot) + "}");
  const ChildOutcome browser = run_child({tools.node, kBrowserScript, settings});
  std::cout << browser.output;
  EXPECT_EQ(browser.exitCode, 0) << browser.output;
  EXPECT_NE(browser.output.find("browser check passed"), std::string::npos) << browser.output;
  EXPECT_TRUE(std::filesystem::exists(kScreenshot));

  program->Send("quit\n");
  EXPECT_EQ(program->Wait(std::chrono::seconds(120)), 0) << program->Output() << program->Errors();
}

}  // namespace
