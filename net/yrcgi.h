#pragma once
// CGI programs: a program under the cgi-bin path, or "php-cgi" for a PHP
// page, runs in a child process with the request in its environment and on
// its standard input; its output becomes the response.

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "foundation/yrbytebuffer.h"
#include "net/yrhttplimits.h"
#include "net/yrinheader.h"
#include "net/yroutheader.h"

/// The two pipes between the server and a child: the child reads the input
/// pipe and writes the output pipe. Every end is close-on-exec until it
/// becomes the child's standard input or output.
class YRPipePair {
 public:
  /// Throws YRException "problem with pipes" when a pipe cannot be made.
  YRPipePair();
  YRPipePair(const YRPipePair&) = delete;
  YRPipePair& operator=(const YRPipePair&) = delete;
  ~YRPipePair() { CloseAll(); }

  void CloseAll();
  void CloseChildEnds();
  void CloseServerEnds();
  void CloseInputWriteEnd();
  /// In the child: the input read end becomes 0, the output write end 1.
  /// Uses only calls that are safe after a fork.
  void MakeStandardStreams();

  int32_t inputRead = -1;
  int32_t inputWrite = -1;
  int32_t outputRead = -1;
  int32_t outputWrite = -1;
};

/// How long a program may run and how much of its output is kept.
struct YRCgiLimits {
  int32_t timeLimitMs = yrhttp::kCgiTimeLimitMs;
  uint32_t maxOutputBytes = yrhttp::kCgiMaxOutputBytes;
  /// Once this turns true (the server is stopping), no program starts and a
  /// running one is killed with its process group.
  const std::atomic<bool>* stop = nullptr;
};

/// Runs the program (a path, or a name looked up in PATH) without a shell,
/// with the server's environment plus `environment`. On entry the buffer
/// holds the program's input, on return its output. 1 when the program was
/// started, 0 when it could not be.
int32_t runcgi(const std::string& program, const std::map<std::string, std::string>& environment,
               YRByteBuffer& buffer, const YRCgiLimits& limits = {});

/// Runs the request's resolved file (decision 1) or "php-cgi" on it
/// (decision 2) and turns the output into the response. A program without
/// usable output leaves the response as it was (404). Gives 1, or -1 for
/// another decision.
int32_t yr_run_cgi(YRHTMLinHeader& request, YRHTMLoutHeader& response, int32_t decision,
                   const YRCgiLimits& limits = {});
