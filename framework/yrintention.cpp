/*
 * Opens an address in a local browser from a scheduler job. A forked child execs each listed
 * browser under each search-path directory in turn. Everything the child uses is built before the
 * fork. A close-on-exec pipe tells the parent the outcome: it closes empty when an exec succeeds,
 * or carries one byte when all of them fail. The parent then waits for the child to end, and when
 * no browser started, the address is printed for the user.
 */
#include "framework/yrintention.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>

#include "foundation/yrexception.h"
#include "foundation/yrpath.h"
#include "foundation/yrscheduler.h"

// The process environment, read by the parent and passed to execve, so the child needs no lookup
// of its own.
extern char** environ;

namespace {

// Highest descriptor closed one by one where close_range is missing.
constexpr long kMaxDescriptorsToClose = 65536;

/// Everything the child process needs, made before the fork: after a fork in
/// a threaded process the child may only make async-signal-safe calls.
struct BrowserAttempt {
  // Written to standard output just before this browser is tried.
  std::string testing_line;
  std::vector<std::string> program_paths;  // the name under each search-path directory
  std::vector<std::string> arguments;
  // Points into arguments and ends with a null, the form execve takes; arguments must not change
  // after these pointers are taken.
  std::vector<char*> argv;
};

// The attempts vector gets its full size first, so no attempt is moved once its argv points into
// it. With directories /usr/bin and /bin and the name "firefox", program_paths are
// /usr/bin/firefox and /bin/firefox, and argv is {"firefox", url, null}; "google-chrome" also gets
// "--incognito" before the url.
std::vector<BrowserAttempt> plan_attempts(const std::vector<std::string>& browsers,
                                          const std::string& url) {
  const std::vector<std::string> directories = search_path_directories();
  std::vector<BrowserAttempt> attempts(browsers.size());
  for (size_t i = 0; i < browsers.size(); ++i) {
    BrowserAttempt& attempt = attempts[i];
    const std::string& name = browsers[i];
    attempt.testing_line = "testing: " + name + "  " + url + "\n";
    for (const std::string& directory : directories) {
      attempt.program_paths.push_back(directory + "/" + name);
    }
    attempt.arguments.push_back(name);
    if (name == "google-chrome") attempt.arguments.push_back("--incognito");
    attempt.arguments.push_back(url);
    for (std::string& argument : attempt.arguments) attempt.argv.push_back(argument.data());
    attempt.argv.push_back(nullptr);
  }
  return attempts;
}

// Uses only write, so the child can call it after the fork. Short writes resume where they stopped
// and EINTR retries; any other failure gives up silently.
void write_all(int fd, const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    written += static_cast<size_t>(n);
  }
}

/// Closes every descriptor from 3 up except `keep`, so that the browser holds
/// none of the server's sockets or files.
void close_inherited_descriptors(int keep, long maxDescriptor) {
  // Closes the two ranges around keep: with keep 5 these are 3 to 4, then 6 up to the highest
  // possible; with keep 3 the first range is empty. If either call fails, the loop below closes
  // each descriptor under maxDescriptor but keep.
  bool closed = keep > 3 ? close_range(3, static_cast<unsigned>(keep - 1), 0) == 0 : true;
  closed = closed && close_range(static_cast<unsigned>(keep + 1), ~0U, 0) == 0;
  if (closed) return;
  for (long fd = 3; fd < maxDescriptor; ++fd) {
    if (fd != keep) close(static_cast<int>(fd));
  }
}

/// The child: announces and tries each browser in turn. Reaching the end means
/// none started; the status pipe tells the parent so (a successful exec closes
/// it without a byte).
[[noreturn]] void run_child(std::vector<BrowserAttempt>& attempts, int statusWrite,
                            long maxDescriptor, char** environment) {
  // Done before any exec, so no browser inherits the parent's descriptors.
  close_inherited_descriptors(statusWrite, maxDescriptor);
  for (BrowserAttempt& attempt : attempts) {
    write_all(STDOUT_FILENO, attempt.testing_line);
    for (const std::string& path : attempt.program_paths) {
      // execve returns only on failure, so the loop goes on to the next directory, then to the
      // next browser.
      execve(path.c_str(), attempt.argv.data(), environment);
    }
  }
  // Reached only when every exec failed; this byte makes the parent's read return 1 instead of 0.
  // _exit skips the exit handlers and stdio buffers copied from the parent.
  const char noBrowser = 'n';
  ssize_t ignored = write(statusWrite, &noBrowser, 1);
  (void)ignored;
  _exit(127);
}

}  // namespace

YRIntention::YRIntention(YRSorvekScheduler2* scheduler) : _scheduler(scheduler) {}

std::vector<std::string> YRIntention::Browsers() {
  return {"google-chrome", "firefox", "konqueror", "epiphany"};
}

bool YRIntention::RunApplication(const std::string& url, const std::string& mimeType) {
  // The job runs later on the scheduler, so this returns at once; url is captured by value because
  // the job outlives the call.
  if (mimeType != "text/html") return false;
  YRSorvekJobAtttributes attributes;
  attributes._jo_name = "intention";
  _scheduler->AddJob(
      [url](YRSorvekJobParametersAndResult* parameters) {
        if (!_start_browser(Browsers(), url)) print_open_document_notice(url);
        return parameters;
      },
      nullptr, attributes);
  return true;
}

bool YRIntention::_start_browser(const std::vector<std::string>& browsers,
                                 const std::string& url) {
  std::vector<BrowserAttempt> attempts = plan_attempts(browsers, url);
  // Bounds the fallback loop in close_inherited_descriptors.
  const long maxDescriptor = std::min(sysconf(_SC_OPEN_MAX), kMaxDescriptorsToClose);
  char** environment = environ;

  int status[2];
  // Close-on-exec makes a successful execve close the child's write end, which is how the parent
  // learns of the start.
  if (pipe2(status, O_CLOEXEC) != 0) {
    throw YRException("fork failed, cant call external process", __LINE__, __FILE__);
  }
  // Flushed before fork so buffered output is not copied into the child and printed twice.
  std::cout.flush();
  std::fflush(stdout);
  const pid_t child = fork();
  if (child < 0) {
    close(status[0]);
    close(status[1]);
    throw YRException("fork failed, cant call external process", __LINE__, __FILE__);
  }
  if (child == 0) {
    close(status[0]);
    run_child(attempts, status[1], maxDescriptor, environment);
  }

  // The parent's own write end must be closed, or read would never see end of file.
  close(status[1]);
  char byte = 0;
  ssize_t n;
  // 0 means every write end closed without a byte, so an exec succeeded; 1 means the child ran out
  // of browsers. An error other than EINTR also counts as not started.
  do {
    n = read(status[0], &byte, 1);
  } while (n < 0 && errno == EINTR);
  close(status[0]);
  const bool started = n == 0;
  // The child became the browser, so this waits until the browser exits; EINTR retries.
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  return started;
}

void print_open_document_notice(const std::string& url) {
  std::cout << std::endl;
  std::cout << "please, open document at " << url << std::endl << std::endl;
}
