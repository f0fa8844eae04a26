#pragma once
// The browser launcher: opens the server's start page in a local web browser,
// trying a fixed list of programs on the executable search path.

#include <string>
#include <vector>

class YRSorvekScheduler2;

class YRIntention {
 public:
  explicit YRIntention(YRSorvekScheduler2* scheduler);

  /// For "text/html" adds an "intention" job that starts a browser on the
  /// address and returns true; for any other type does nothing and returns false.
  bool RunApplication(const std::string& url, const std::string& mimeType);

  /// Starts the first of the programs that can be run, with the address, and
  /// waits until that process ends. Returns false when none could be started.
  /// Throws YRException when the process cannot be forked.
  static bool _start_browser(const std::vector<std::string>& browsers, const std::string& url);

  /// The browsers tried, in order.
  static std::vector<std::string> Browsers();

 private:
  YRSorvekScheduler2* _scheduler;
};

/// Tells the user on standard output where the start page is, for when no
/// browser could be opened on it.
void print_open_document_notice(const std::string& url);
