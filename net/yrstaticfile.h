#pragma once
// Which file under a context's document root (or cgi-bin path) answers a
// request that no work function takes.

#include <cstdint>
#include <string>

#include "net/yrinheader.h"
#include "net/yroutheader.h"

/// The decisions of yr_serve_file.
enum YRServeDecision : int32_t {
  YR_SERVE_CGI = 1,    // a program under the cgi-bin path
  YR_SERVE_PHP = 2,    // a PHP page, run with "php-cgi"
  YR_SERVE_FILE = 200, // a plain file; the header is built
  YR_SERVE_NONE = 404, // nothing; the response stays at 404
};

/// Records the chosen file in the request (resolved file) and the response
/// (served path); for a plain file also builds the whole response header.
/// Paths with a ".." segment find nothing.
int32_t yr_serve_file(YRHTMLinHeader& request, YRHTMLoutHeader& response,
                      const std::string& documentRoot, const std::string& cgiBinPath);
