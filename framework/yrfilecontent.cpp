#include "framework/yrfilecontent.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

std::string system_failure(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

bool write_all(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(written);
  }
  return true;
}

// The directory of the file, for the temporary file and the directory sync.
std::string directory_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Unique among the threads and processes that write beside the same file.
std::string temporary_name(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

// A link is followed, so that the link itself survives the rename. A link
// whose target cannot be resolved is written through as it is.
std::string resolved_target(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

bool write_in_place(const std::string& path, const std::string& bytes, std::string& failure) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    failure = system_failure("cannot open", path);
    return false;
  }
  const bool written = write_all(fd, bytes);
  if (!written) failure = system_failure("cannot write", path);
  if (::close(fd) != 0 && written) {
    failure = system_failure("cannot write", path);
    return false;
  }
  return written;
}

// The rename is durable only once the directory entry is on disk; a
// directory that cannot be synced leaves the new file in place all the same.
void sync_directory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool write_and_rename(const std::string& path, const struct stat* old, const std::string& bytes,
                      std::string& failure) {
  const std::string temporary = temporary_name(path);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    failure = system_failure("cannot create", temporary);
    return false;
  }
  bool done = (old == nullptr || ::fchmod(fd, old->st_mode & 07777) == 0) && write_all(fd, bytes) &&
              ::fsync(fd) == 0;
  if (!done) failure = system_failure("cannot write", temporary);
  if (::close(fd) != 0 && done) {
    failure = system_failure("cannot write", temporary);
    done = false;
  }
  if (done && ::rename(temporary.c_str(), path.c_str()) != 0) {
    failure = system_failure("cannot replace", path);
    done = false;
  }
  if (!done) {
    ::unlink(temporary.c_str());
    return false;
  }
  sync_directory(directory_of(path));
  return true;
}

}  // namespace

bool read_file_bytes(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string content;
  char piece[65536];
  ssize_t got;
  while ((got = ::read(fd, piece, sizeof piece)) != 0) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    content.append(piece, static_cast<size_t>(got));
  }
  ::close(fd);
  if (got < 0) return false;
  bytes = std::move(content);
  return true;
}

bool replace_file_contents(const std::string& path, const std::string& bytes,
                           std::string& failure) {
  const std::string target = resolved_target(path);
  struct stat status;
  if (::stat(target.c_str(), &status) == 0) {
    if (S_ISREG(status.st_mode)) return write_and_rename(target, &status, bytes, failure);
    return write_in_place(target, bytes, failure);
  }
  if (errno != ENOENT) {
    failure = system_failure("cannot look at", target);
    return false;
  }
  // A dangling link: writing through it creates the file it names.
  if (::lstat(target.c_str(), &status) == 0) return write_in_place(target, bytes, failure);
  return write_and_rename(target, nullptr, bytes, failure);
}
