#include "net/yrcgi.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <vector>

#include "foundation/yrexception.h"
#include "foundation/yrlog.h"
#include "foundation/yrpath.h"
#include "foundation/yrstring.h"
#include "net/yrhttpsyntax.h"
#include "net/yrstaticfile.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

void close_end(int32_t& descriptor) {
  if (descriptor >= 0) close(descriptor);
  descriptor = -1;
}

// "User-Agent" becomes "HTTP_USER_AGENT", the name every CGI program looks for.
std::string cgi_variable_name(const std::string& headerName) {
  std::string name = "HTTP_" + headerName;
  for (char& c : name) {
    c = c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return name;
}

// The executable a program name stands for: itself when it holds a "/",
// else the first match along PATH. Empty when there is none.
std::string find_executable(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  for (const std::string& directory : search_path_directories()) {
    const std::string candidate = directory + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// The child's whole environment, made before the fork: the server's own
// variables with the program's ones in their place. "HTTP_PROXY" never passes:
// a request's "Proxy" header must not redirect the program's own requests.
std::vector<std::string> child_environment(const std::map<std::string, std::string>& variables) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    if (variables.count(name) == 0 && name != "HTTP_PROXY") entries.push_back(text);
  }
  for (const auto& [name, value] : variables) {
    if (name != "HTTP_PROXY") entries.push_back(name + "=" + value);
  }
  return entries;
}

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Between fork and exec only async-signal-safe calls: the server has other
// threads whose locks the child copies in whatever state they are.
[[noreturn]] void run_child(YRPipePair& pipes, const char* executable, char* const* argv,
                            char* const* envp) {
  setpgid(0, 0);
  pipes.MakeStandardStreams();
  close_range(3, ~0U, 0);  // no server descriptor reaches the program
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &action, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execve(executable, argv, envp);
  _exit(127);
}

// Blocks SIGPIPE on this thread while it writes to a program that may have
// ended, and drops one raised meanwhile.
class SigpipeBlock {
 public:
  SigpipeBlock() {
    sigemptyset(&_pipe);
    sigaddset(&_pipe, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    _wasPending = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &_pipe, &_previous);
  }
  ~SigpipeBlock() {
    sigset_t pending;
    sigpending(&pending);
    if (!_wasPending && sigismember(&pending, SIGPIPE) == 1) {
      const struct timespec zero {};
      sigtimedwait(&_pipe, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &_previous, nullptr);
  }

 private:
  sigset_t _pipe;
  sigset_t _previous;
  bool _wasPending = false;
};

bool stopping(const YRCgiLimits& limits) { return limits.stop != nullptr && *limits.stop; }

// Feeds the input and collects the output at the same time, so neither side
// waits on a full pipe. Gives false when the limits were hit.
bool exchange(YRPipePair& pipes, const std::string& input, YRByteBuffer& output,
              const YRCgiLimits& limits, Clock::time_point deadline) {
  SigpipeBlock sigpipe;
  fcntl(pipes.inputWrite, F_SETFL, fcntl(pipes.inputWrite, F_GETFL) | O_NONBLOCK);
  size_t written = 0;
  if (input.empty()) pipes.CloseInputWriteEnd();
  std::vector<char> piece(yrhttp::kCgiReadBytes);
  for (;;) {
    if (Clock::now() >= deadline) {
      yrlog.Channel(1) << "CGI program over its time limit" << std::endl;
      return false;
    }
    if (stopping(limits)) {
      yrlog.Channel(1) << "CGI program ended: the server stops" << std::endl;
      return false;
    }
    pollfd watched[2] = {{pipes.outputRead, POLLIN, 0}, {pipes.inputWrite, POLLOUT, 0}};
    const nfds_t count = pipes.inputWrite >= 0 ? 2 : 1;
    if (poll(watched, count, yrhttp::kCgiPollMs) < 0 && errno != EINTR) return true;

    if (count == 2 && watched[1].revents != 0) {
      const ssize_t sent = write(pipes.inputWrite, input.data() + written, input.size() - written);
      if (sent > 0) written += static_cast<size_t>(sent);
      // All written, or the program stopped reading: its input ends here.
      if (written == input.size() || (sent < 0 && errno != EAGAIN && errno != EINTR)) {
        pipes.CloseInputWriteEnd();
      }
    }
    if (watched[0].revents == 0) continue;
    const ssize_t got = read(pipes.outputRead, piece.data(), piece.size());
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) return true;
    const uint32_t room = limits.maxOutputBytes - output.Length();
    output.Write(piece.data(), std::min<uint32_t>(room, static_cast<uint32_t>(got)));
    if (static_cast<uint32_t>(got) >= room) {
      yrlog.Channel(1) << "CGI output cut off at " << limits.maxOutputBytes << " bytes" << std::endl;
      return false;
    }
  }
}

// Waits for the program; one that does not end by the deadline is killed
// with everything it started.
void reap(pid_t child, bool killNow, Clock::time_point deadline) {
  for (;;) {
    if (killNow || Clock::now() >= deadline) {
      kill(-child, SIGKILL);
      kill(child, SIGKILL);
      while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
      }
      return;
    }
    const pid_t ended = waitpid(child, nullptr, WNOHANG);
    if (ended == child || (ended < 0 && errno != EINTR)) return;
    poll(nullptr, 0, 5);
  }
}

}  // namespace

YRPipePair::YRPipePair() {
  int output[2];
  int input[2];
  if (pipe2(output, O_CLOEXEC) != 0) throw YRException("problem with pipes", __LINE__, "yrcgi");
  outputRead = output[0];
  outputWrite = output[1];
  if (pipe2(input, O_CLOEXEC) != 0) {
    CloseAll();
    throw YRException("problem with pipes", __LINE__, "yrcgi");
  }
  inputRead = input[0];
  inputWrite = input[1];
}

void YRPipePair::CloseAll() {
  CloseChildEnds();
  CloseServerEnds();
}

void YRPipePair::CloseChildEnds() {
  close_end(inputRead);
  close_end(outputWrite);
}

void YRPipePair::CloseServerEnds() {
  close_end(inputWrite);
  close_end(outputRead);
}

void YRPipePair::CloseInputWriteEnd() { close_end(inputWrite); }

void YRPipePair::MakeStandardStreams() {
  // Lift both ends above the standard numbers first, so that duplicating
  // one onto 0 or 1 never closes the other.
  if (inputRead < 3) inputRead = fcntl(inputRead, F_DUPFD_CLOEXEC, 3);
  if (outputWrite < 3) outputWrite = fcntl(outputWrite, F_DUPFD_CLOEXEC, 3);
  dup2(inputRead, 0);
  dup2(outputWrite, 1);
  CloseChildEnds();
}

int32_t runcgi(const std::string& program, const std::map<std::string, std::string>& environment,
               YRByteBuffer& buffer, const YRCgiLimits& limits) {
  const std::string input(buffer.Data(), buffer.Length());
  buffer.Clear();
  std::string executable = find_executable(program);
  if (executable.empty() || stopping(limits)) return 0;
  std::vector<std::string> argumentTexts = {program};
  std::vector<std::string> environmentTexts = child_environment(environment);
  std::vector<char*> argv = pointers_to(argumentTexts);
  std::vector<char*> envp = pointers_to(environmentTexts);

  try {
    YRPipePair pipes;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limits.timeLimitMs);
    const pid_t child = fork();
    if (child < 0) return 0;
    if (child == 0) run_child(pipes, executable.c_str(), argv.data(), envp.data());
    setpgid(child, child);  // also here, so the group exists before any kill
    pipes.CloseChildEnds();
    const bool withinLimits = exchange(pipes, input, buffer, limits, deadline);
    pipes.CloseAll();
    reap(child, !withinLimits, deadline);
    return 1;
  } catch (const YRException& failure) {
    yrlog.Channel(1) << failure.what() << std::endl;
    return 0;
  }
}

namespace {

std::map<std::string, std::string> cgi_environment(const YRHTMLinHeader& request,
                                                   YRByteBuffer& input) {
  std::map<std::string, std::string> variables = {{"REDIRECT_STATUS", "CGI"},
                                                  {"SCRIPT_FILENAME", request.resolvedFile}};
  if (request.methodCode != 0 && request.methodCode != 1) return variables;
  for (const auto& [key, value] : request.headerFields) {
    // Only a token can stand in a variable name: it rules out "=" and
    // anything a program could misread. A name with "_" would give the same
    // variable as the one with "-", and pass for a field that a proxy in
    // front checked or removed.
    if (is_derived_entry(key) || !is_http_token(key) || key.find('_') != std::string::npos) {
      continue;
    }
    // The record keeps the line-end character; the program gets the value alone.
    variables[cgi_variable_name(key)] = value.substr(0, value.size() - 1);
  }
  if (request.methodCode == 0) {
    variables["REQUEST_METHOD"] = "GET";
    const auto query = request.headerFields.find("#allformdataget");
    variables["QUERY_STRING"] = query == request.headerFields.end() ? "" : query->second;
    return variables;
  }
  variables["REQUEST_METHOD"] = "POST";
  variables["CONTENT_TYPE"] = trim_right(request.contentType, "\r\n");
  variables["CONTENT_LENGTH"] = std::to_string(request.contentLength);
  if (request.body && request.contentLength > 0) {
    const uint32_t length = std::min(request.body->Length(), static_cast<uint32_t>(request.contentLength));
    input.Write(request.body->Data(), length);
  }
  return variables;
}

// The program's header block and body; false when the output is no answer.
bool split_output(const std::string& output, std::string& header, std::string& body) {
  if (output.size() <= 3) return false;
  const size_t crlf = output.find("\r\n\r\n");
  const size_t lf = output.find("\n\n");
  if (crlf == std::string::npos && lf == std::string::npos) {
    header = output.substr(0, output.size() - 3);
    body.clear();
    return true;
  }
  const bool crlfFirst = crlf != std::string::npos && (lf == std::string::npos || crlf < lf);
  const size_t end = crlfFirst ? crlf : lf;
  if (end == 0) return false;  // the output begins with an empty line
  header = output.substr(0, end);
  body = output.substr(end + (crlfFirst ? 4 : 2));
  return true;
}

std::map<std::string, std::string> header_fields(const std::string& header) {
  std::map<std::string, std::string> fields;
  uint32_t cookies = 0;
  for (std::string line : split_string(header, "\n")) {
    line = trim_right(line, "\r");
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    // Numbered, so that no cookie replaces another.
    if (name == "Set-Cookie") name += "@" + std::to_string(cookies++);
    fields[name] = line.substr(colon + 1);
  }
  return fields;
}

}  // namespace

int32_t yr_run_cgi(YRHTMLinHeader& request, YRHTMLoutHeader& response, int32_t decision,
                   const YRCgiLimits& limits) {
  if (decision != YR_SERVE_CGI && decision != YR_SERVE_PHP) return -1;
  // A program under the cgi-bin path is run by its path, never looked up in PATH.
  std::string program = "php-cgi";
  if (decision == YR_SERVE_CGI) {
    program = request.resolvedFile;
    if (program.find('/') == std::string::npos) program.insert(0, "./");
  }
  YRByteBuffer buffer(65536);
  const auto variables = cgi_environment(request, buffer);
  runcgi(program, variables, buffer, limits);

  std::string header;
  std::string body;
  if (!split_output(std::string(buffer.Data(), buffer.Length()), header, body)) return 1;
  response.SetBody(body.data(), static_cast<uint32_t>(body.size()));
  response.status = 264;
  response.extraHeaderFields = header_fields(header);
  response.BuildHeader(200, "OK", 0, 1, 1);
  return 1;
}
