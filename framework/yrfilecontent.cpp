#include "framework/yrfilecontent.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>

#include "foundation/yrpath.h"
#include "foundation/yrstring.h"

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

// A temporary file is the file's name, this mark and random hexadecimal digits.
constexpr char kTemporaryMark[] = ".tmp";
constexpr size_t kTemporaryDigits = 16;
constexpr int kCreateAttempts = 16;

std::string temporary_name(const std::string& path, uint64_t number) {
  char digits[kTemporaryDigits + 1];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(number));
  return path + kTemporaryMark + digits;
}

bool is_temporary_of(const std::string& name, const std::string& fileName) {
  const std::string prefix = fileName + kTemporaryMark;
  return name.size() == prefix.size() + kTemporaryDigits &&
         name.compare(0, prefix.size(), prefix) == 0 &&
         std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return hex_value(c) >= 0; });
}

// A writer holds a lock on its temporary file until the file is renamed or
// removed; one that nobody holds was left by a writer that died half way.
// Its lock is taken first, and it is removed only while the name still
// stands for the file locked, so a writer's file is never taken from it.
void remove_left_overs(const std::string& path) {
  const std::string directory = directory_of(path);
  const std::string fileName = last_path_component(path);
  YRStringList names;
  list_directory(directory, names, kListFiles);
  for (const std::string& name : names) {
    if (!is_temporary_of(name, fileName)) continue;
    const std::string candidate = directory + "/" + name;
    int fd = ::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) fd = ::open(candidate.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened;
    struct stat named;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
        ::lstat(candidate.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
        opened.st_ino == named.st_ino) {
      ::unlink(candidate.c_str());
    }
    ::close(fd);
  }
}

// A new temporary file beside the path, locked; -1 with errno set when none
// can be made. A name in use is passed over for another.
int create_temporary(const std::string& path, std::string& temporary) {
  thread_local std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    temporary = temporary_name(path, random());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    // A writer clearing left-overs may have taken the file between its
    // creation and this lock; it is gone then, and another name is tried.
    // Where the file system has no locks, nobody clears anything away.
    ::flock(fd, LOCK_EX);
    struct stat status;
    if (::fstat(fd, &status) != 0 || status.st_nlink > 0) return fd;
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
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
  remove_left_overs(path);
  std::string temporary;
  const int fd = create_temporary(path, temporary);
  if (fd < 0) {
    failure = system_failure("cannot create", temporary);
    return false;
  }
  bool done = (old == nullptr || ::fchmod(fd, old->st_mode & 07777) == 0) && write_all(fd, bytes) &&
              ::fsync(fd) == 0;
  if (!done) {
    failure = system_failure("cannot write", temporary);
  } else if (::rename(temporary.c_str(), path.c_str()) != 0) {
    failure = system_failure("cannot replace", path);
    done = false;
  }
  // Closed only now: the lock marks the file as in use up to its rename. The
  // bytes are on disk already, so closing cannot lose them.
  if (!done) ::unlink(temporary.c_str());
  ::close(fd);
  if (!done) return false;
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

bool fits_name_limits(const std::string& path, std::string& failure) {
  const std::string temporary = temporary_name(path, 0);
  const long limit = ::pathconf(directory_of(path).c_str(), _PC_NAME_MAX);
  const size_t nameMax = limit > 0 ? static_cast<size_t>(limit) : NAME_MAX;
  if (last_path_component(temporary).size() <= nameMax && temporary.size() < PATH_MAX) return true;
  failure = "file name too long: " + path;
  return false;
}
