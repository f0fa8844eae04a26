#pragma once
// Where the build put the checker programs, and what they print as they start.

#include <string>

/// The console program of this build (kolvey or kolvey_ssl).
std::string console_program();
/// The window program of this build (XKolvey or XKolvey_ssl); X11 builds only.
std::string window_program();

/// The banner and "going to run", as the programs print them first.
std::string start_lines();
/// What the programs write to standard error when started in a folder
/// without the TLS certificate and key: the HTTPS listener says why it is missing.
std::string start_errors_without_certificate();
/// The launcher's line for each browser tried, up to and including `last`.
std::string testing_lines(const std::string& last, const std::string& url);
/// What the launcher prints when no browser could be started.
std::string no_browser_lines(const std::string& url);
