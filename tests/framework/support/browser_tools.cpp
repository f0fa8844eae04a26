/*
 * Finds the tools that the browser tests need: the path of node is asked of the shell once at
 * construction, and Missing checks on each call whether chromium and playwright-core exist at
 * fixed paths.
 */
#include "framework/support/browser_tools.h"

#include <filesystem>

#include "foundation/yrstring.h"
#include "framework/support/raw_http.h"

namespace {
// Both the framework's and the checker's tests name the folder this way.
const char kPackageFolder[] = YR_TEST_SOURCE_DIR "/../checker/e2e";
const char kBrowser[] = "/usr/bin/chromium";
}  // namespace

BrowserTools::BrowserTools()
    : node(trim(run_command("command -v node"), "\n")),
      playwrightPackage(std::string(kPackageFolder) + "/package.json") {}

std::string BrowserTools::Missing() const {
  std::string missing;
  if (node.empty()) missing += "node ";
  if (!std::filesystem::exists(kBrowser)) missing += "chromium ";
  if (!std::filesystem::exists(std::string(kPackageFolder) + "/node_modules/playwright-core")) {
    missing += "playwright-core ";
  }
  // Each missing item ends with a space, so for example "node chromium " is followed directly by
  // the remedy.
  return missing.empty() ? "" : missing + "missing: run scripts/install-deps.sh";
}
