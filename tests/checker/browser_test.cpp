// The real checker program driven in a headless Chromium: the start page,
// checks by address and by upload, a jump to a problem's line, documents in
// several encodings (in the listing and in the frame), and checked documents
// that try to run script. The browser's steps are in e2e/check_in_browser.mjs;
// this test starts the program and a document server, and leaves a
// screenshot in the build folder.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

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

// Text that a browser shows garbled when it reads a page in the wrong encoding.
const char kGreeting[] = "Gr\u00fc\u00dfe";
const char kQuoted[] = "Caf\u00e9 na\u00efve \u201cquotes\u201d \u20ac";
const char kWide[] = "\u65e5\u672c \U0001F600";
/// The line of each encoded page that holds kGreeting, counted from 1.
constexpr int kGreetingLine = 3;

/// A page whose third line holds kGreeting; `meta` goes into its head.
std::string greeting_page(const std::string& meta) {
  return "<html><head>" + meta + "<title>encoding</title></head>\n<body>\n<p>" + kGreeting +
         "</p>\n<p>" + kQuoted + "</p>\n</body></html>\n";
}

/// The same page in UTF-16LE with its byte-order mark; it also holds kWide.
std::string utf16le_page() {
  const std::u16string text =
      u"<html><head><title>encoding</title></head>\n<body>\n<p>Gr\u00fc\u00dfe</p>\n"
      u"<p>Caf\u00e9 na\u00efve \u201cquotes\u201d \u20ac</p>\n</body></html>\n"
      u"<!-- \u65e5\u672c \U0001F600 -->\n";
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

/// The same page in windows-1252, as its meta element says.
std::string windows1252_page() {
  return "<html><head><meta charset=\"windows-1252\"><title>encoding</title></head>\n<body>\n"
         "<p>Gr\xFC\xDF" "e</p>\n<p>Caf\xE9 na\xEFve \x93quotes\x94 \x80</p>\n</body></html>\n";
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

/// An upload and the texts that its listing and its frame must show, for the browser's steps.
std::string encoded_upload(const std::string& path, const std::vector<std::string>& texts) {
  std::string list;
  for (const std::string& text : texts) list += (list.empty() ? "" : ", ") + json_text(text);
  return "{\"upload\": " + json_text(path) + ", \"texts\": [" + list + "]}";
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
  write_file(work.Path() + "/utf8.html", greeting_page(""));
  write_file(work.Path() + "/windows1252.html", windows1252_page());
  write_file(work.Path() + "/utf16le.html", utf16le_page());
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
                           ", \"encodings\": [" +
                           encoded_upload(work.Path() + "/utf8.html", {kGreeting, kQuoted}) + ", " +
                           encoded_upload(work.Path() + "/windows1252.html", {kGreeting, kQuoted}) +
                           ", " +
                           encoded_upload(work.Path() + "/utf16le.html", {kGreeting, kQuoted, kWide}) +
                           "]" +
                           ", \"greetingLine\": " + std::to_string(kGreetingLine) +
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
