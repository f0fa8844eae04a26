/*
 * Chooses how a request is answered from disk: a program under the cgi-bin path, a PHP page, a
 * plain file, or nothing. yr_serve_file first rejects unsafe paths, then takes the cgi-bin branch
 * by request target, then for a directory tries index.html before index.php, and otherwise uses
 * the named file. Each branch that finds something records the file in the request and the served
 * path in the response. Only a plain file has its header built here, with a content kind taken
 * from _file_kind.
 */
#include "net/yrstaticfile.h"

#include <sys/stat.h>

#include "foundation/yrpath.h"
#include "foundation/yrstring.h"
#include "net/yrworker.h"

namespace {

const std::string kCgiPrefix = "/cgi-bin/";

// A regular file with content; a symbolic link is not followed.
bool is_servable_file(const std::string& path, off_t& size) {
  struct stat status {};
  // Empty files count as missing, so a zero-length index.html falls through to index.php.
  if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0) {
    return false;
  }
  size = status.st_size;
  return true;
}

// Nothing outside the root: a ".." segment (backslashes count as slashes) or
// a zero byte, which would cut the name the file system sees.
bool is_safe_path(const std::string& path) {
  if (path.find('\0') != std::string::npos) return false;
  for (const std::string& segment : split_string(to_slash_path(path, 0), "/")) {
    if (segment == "..") return false;
  }
  return true;
}

bool ends_with(const std::string& text, const std::string& tail) {
  // The text must be strictly longer than the tail, so a bare ".php" does not match.
  return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

int32_t serve_plain_file(YRHTMLinHeader& request, YRHTMLoutHeader& response,
                         const std::string& servedPath, const std::string& file, off_t size) {
  // Both paths are recorded before the size check, so an oversized file still leaves them set
  // while returning YR_SERVE_NONE.
  response.servedPath = servedPath;
  request.resolvedFile = file;
  // Content-Length is 32 bits wide.
  if (size > INT32_MAX) return YR_SERVE_NONE;
  response.status = 200;
  response.BuildHeader(response.status, "OK", static_cast<int32_t>(size),
                       YRStandardWorkerObjectHTTP::_file_kind(servedPath), 0);
  return YR_SERVE_FILE;
}

}  // namespace

// The kind comes from the last dot in the whole path. Example: "/a/app.min.js" gives ".js", so 2;
// ".html" and ".htm" both pass the four-character compare and give 1; a path with no dot gives 0.
int32_t YRStandardWorkerObjectHTTP::_file_kind(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return 0;
  const std::string extension = path.substr(dot);
  if (extension == ".js") return 2;
  if (extension == ".css") return 3;
  if (extension.compare(0, 4, ".htm") == 0) return 1;
  return 0;
}

int32_t yr_serve_file(YRHTMLinHeader& request, YRHTMLoutHeader& response,
                      const std::string& documentRoot, const std::string& cgiBinPath) {
  response.status = 404;
  const std::string path = request.GetPath();
  if (!is_safe_path(path)) return YR_SERVE_NONE;
  off_t size = 0;

  // The prefix is checked on the request target, and then the same number of characters is cut
  // from the path. Example: "/cgi-bin/run" with cgiBinPath "/srv/cgi/" gives "/srv/cgi/run".
  if (request.requestTarget.compare(0, kCgiPrefix.size(), kCgiPrefix) == 0) {
    if (cgiBinPath.empty() || request.fileName.empty()) return YR_SERVE_NONE;
    const std::string program = to_slash_path(cgiBinPath + path.substr(kCgiPrefix.size()), 0);
    if (!is_servable_file(program, size)) return YR_SERVE_NONE;
    response.servedPath = path;
    request.resolvedFile = program;
    return YR_SERVE_CGI;
  }

  // An empty file name means a directory request, which is answered by its index.
  if (request.fileName.empty()) {
    const std::string index = to_slash_path(documentRoot + request.directory + "/index.html", 0);
    if (is_servable_file(index, size)) {
      return serve_plain_file(request, response, path + "index.html", index, size);
    }
    const std::string php = to_slash_path(documentRoot + request.directory + "/index.php", 0);
    if (!is_servable_file(php, size)) return YR_SERVE_NONE;
    response.servedPath = path + "index.php";
    request.resolvedFile = php;
    return YR_SERVE_PHP;
  }

  const std::string file = to_slash_path(documentRoot + path, 0);
  if (!is_servable_file(file, size)) return YR_SERVE_NONE;
  // A PHP file is only handed on to be run; no header is built for it here.
  if (ends_with(path, ".php")) {
    response.servedPath = path;
    request.resolvedFile = file;
    return YR_SERVE_PHP;
  }
  return serve_plain_file(request, response, path, file, size);
}
