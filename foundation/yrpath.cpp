/*
 * Takes path texts apart and builds them with "/", and wraps the POSIX calls for directories,
 * files, PATH and copying. The join, append and directory helpers all go through
 * with_trailing_slash, so a name is always added after exactly one separator. Listing reads
 * entries with readdir, types each through entry_type and filters it with is_listed. copy_file
 * streams the file in 1024-byte blocks and reports one of the kCopy results.
 */
#include "foundation/yrpath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

bool is_separator(char byte) { return byte == '/' || byte == '\\'; }

bool can_open_directory(const std::string& path) {
  DIR* directory = opendir(path.c_str());
  if (directory == nullptr) return false;
  closedir(directory);
  return true;
}

// Entry type as the directory reports it; file systems that report no type
// get a status query instead (without following links).
unsigned char entry_type(DIR* directory, const dirent& entry) {
  if (entry.d_type != DT_UNKNOWN) return entry.d_type;
  struct stat status;
  // AT_SYMLINK_NOFOLLOW makes a link report itself, so it falls through to DT_UNKNOWN and is never
  // listed.
  if (fstatat(dirfd(directory), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) return DT_UNKNOWN;
  if (S_ISREG(status.st_mode)) return DT_REG;
  if (S_ISDIR(status.st_mode)) return DT_DIR;
  return DT_UNKNOWN;
}

// Regular files appear only in kListFiles; directories appear in every other mode, with "." and
// ".." dropped only in kListSubdirectories, so mode 1 lists them too.
bool is_listed(unsigned char type, const std::string& name, int32_t mode) {
  if (type == DT_REG) return mode == kListFiles;
  if (type != DT_DIR || mode == kListFiles) return false;
  if (mode == kListSubdirectories) return name != "." && name != "..";
  return true;
}

}  // namespace

std::string base_directory(std::string) { return "."; }

std::string base_directory_of(std::string) { return "."; }

std::string to_slash_path(std::string path, int32_t mode) {
  if (mode <= 0) std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string with_trailing_slash(std::string directory) {
  if (!directory.empty() && !is_separator(directory.back())) directory += '/';
  return to_slash_path(directory, -1);
}

std::string last_path_component(std::string path) {
  const size_t last = path.find_last_of("/\\");
  if (last == std::string::npos) return path;
  if (last + 1 < path.size()) return path.substr(last + 1);
  // A path whose only separator is the leading one and comes last, "/", has no component.
  if (last == 0) return "";
  // For a trailing separator the component sits between the two last separators: "a/b/" has last 3
  // and before 1, giving substr(2, 1), which is "b".
  const size_t before = path.find_last_of("/\\", last - 1);
  if (before == std::string::npos) return "";
  return path.substr(before + 1, last - before - 1);
}

std::string as_directory(std::string directory) { return with_trailing_slash(directory); }

void set_directory(std::string& target, std::string directory) {
  target = with_trailing_slash(directory);
}

std::string join_path(std::string directory, std::string name) {
  return with_trailing_slash(directory) + name;
}

void append_path(std::string& path, std::string name) { path = with_trailing_slash(path) + name; }

std::string join_directories(std::string first, std::string second) {
  return with_trailing_slash(with_trailing_slash(first) + second);
}

std::string parent_levels(uint32_t count) {
  std::string levels;
  for (uint32_t i = 0; i < count; ++i) levels += "../";
  return levels;
}

std::string path_text(std::string path) { return path; }

bool ensure_directory(std::string path, bool create) {
  if (can_open_directory(path)) return true;
  if (!create) return false;
  // The result of mkdir is ignored; success is judged by opening again, so a directory made
  // meanwhile by another process also counts.
  mkdir(path.c_str(), 0775);
  return can_open_directory(path);
}

bool file_exists(std::string path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

bool remove_file(std::string path) { return std::remove(path.c_str()) == 0; }

std::string current_directory() {
  char* name = get_current_dir_name();
  if (name == nullptr) return "";
  std::string directory(name);
  // get_current_dir_name returns a malloc'd buffer, which is released with free after copying.
  free(name);
  return directory;
}

YRStringList search_path_directories() {
  const char* path = std::getenv("PATH");
  YRStringList directories = split_string(path != nullptr ? path : "/bin:/usr/bin", ":");
  for (std::string& directory : directories) {
    if (directory.empty()) directory = ".";
  }
  return directories;
}

void list_directory(std::string path, YRStringList& names, int32_t mode) {
  names.clear();
  if (path.empty()) return;
  DIR* directory = opendir(path.c_str());
  if (directory == nullptr) return;
  struct stat status;
  // Entries are read only when the opened directory can be queried; otherwise `names` stays empty.
  if (fstat(dirfd(directory), &status) == 0) {
    while (const dirent* entry = readdir(directory)) {
      if (is_listed(entry_type(directory, *entry), entry->d_name, mode)) {
        names.push_back(entry->d_name);
      }
    }
  }
  closedir(directory);
}

int32_t copy_file(std::string name, std::string sourceDirectory, std::string targetDirectory,
                  std::string& targetName) {
  // targetName also serves as an output, so the caller learns the name actually written.
  if (targetName.empty()) targetName = name;
  try {
    std::ifstream source(with_trailing_slash(sourceDirectory) + name, std::ios::binary);
    if (!source.is_open()) return kCopySourceMissing;
    std::ofstream target(with_trailing_slash(targetDirectory) + targetName,
                         std::ios::binary | std::ios::trunc);
    if (!target.is_open()) return kCopyTargetUnwritable;
    char block[1024];
    while (source && target) {
      source.read(block, sizeof block);
      // gcount is the byte count of the last read, so a short final block is written whole; the
      // loop ends once a read reaches the end or a write fails.
      target.write(block, source.gcount());
    }
    // A short read that is not the end of the file was a read error.
    const bool readAll = source.eof() && !source.bad();
    // Closing flushes the buffer, so a write error at close still shows in target.fail().
    target.close();
    return readAll && !target.fail() ? kCopyDone : kCopyFailed;
  } catch (...) {
    // Any exception, such as a failed allocation while the paths are built, ends as kCopyFailed.
    return kCopyFailed;
  }
}
