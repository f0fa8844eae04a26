#pragma once
// What the tests that drive Debian's headless chromium need: node, the
// browser, and the playwright-core that scripts/install-deps.sh installs
// beside the checker's browser test.

#include <string>

struct BrowserTools {
  BrowserTools();
  /// What is missing, with the remedy; "" when nothing is.
  std::string Missing() const;

  /// The path of node, or "".
  std::string node;
  /// The package.json whose folder holds node_modules/playwright-core.
  std::string playwrightPackage;
};
