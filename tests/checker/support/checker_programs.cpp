/*
 * Gives the paths of the checker programs under the test build directory, with "_ssl" added in TLS
 * builds. It also gives the text those programs are expected to print at start and while trying
 * browsers.
 */
#include "checker/support/checker_programs.h"

#include "framework/yrintention.h"

namespace {

#ifdef YR_WITH_TLS
const char kSuffix[] = "_ssl";
#else
const char kSuffix[] = "";
#endif

}  // namespace

std::string console_program() { return YR_TEST_BINARY_DIR "/checker/kolvey" + std::string(kSuffix); }

std::string window_program() { return YR_TEST_BINARY_DIR "/checker/XKolvey" + std::string(kSuffix); }

std::string start_lines() {
  return "Kolve++ 1.2.0 based on FrimoFrame 1.13.0 release#: 63\ngoing to run\n";
}

std::string start_errors_without_certificate() {
#ifdef YR_WITH_TLS
  return "HTTPS listener not started: certificate \"cacert.pem\": No such file or directory\n";
#else
  return "";
#endif
}

std::string testing_lines(const std::string& last, const std::string& url) {
  std::string text;
  // Lines follow the order of YRIntention::Browsers() and stop after the one equal to last; an
  // empty or unknown last lists every browser.
  for (const std::string& browser : YRIntention::Browsers()) {
    text += "testing: " + browser + "  " + url + "\n";
    if (browser == last) break;
  }
  return text;
}

std::string no_browser_lines(const std::string& url) {
  // Passing "" as last lists every browser before the fallback line.
  return testing_lines("", url) + "\nplease, open document at " + url + "\n\n";
}
