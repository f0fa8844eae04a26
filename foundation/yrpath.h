#pragma once
// Path texts and thin file-system wrappers. "/" and backslash both separate
// when a path is taken apart; built paths always use "/". Nothing here
// resolves ".." or symbolic links.

#include <cstdint>
#include <string>

#include "foundation/yrstring.h"

/// Always ".".
std::string base_directory(std::string name);
std::string base_directory_of(std::string path);
/// Mode 0 or below: every backslash becomes "/"; a positive mode keeps the path.
std::string to_slash_path(std::string path, int32_t mode);
/// Appends "/" unless the text is empty or already ends in a separator; then to_slash_path(-1).
std::string with_trailing_slash(std::string directory);
/// The last component; for a path ending in a separator, the one before it.
std::string last_path_component(std::string path);

std::string as_directory(std::string directory);
void set_directory(std::string& target, std::string directory);
std::string join_path(std::string directory, std::string name);
void append_path(std::string& path, std::string name);
std::string join_directories(std::string first, std::string second);
/// "../" repeated `count` times.
std::string parent_levels(uint32_t count);
std::string path_text(std::string path);

/// True when the directory can be opened; with `create`, makes the last
/// component (mode 0775) when missing. Parents are never made.
bool ensure_directory(std::string path, bool create);
bool file_exists(std::string path);
bool remove_file(std::string path);
/// The working directory, or "" when it cannot be read.
std::string current_directory();

/// The directories of PATH in order, "." for an empty entry; "/bin:/usr/bin"
/// when PATH is not set, as execvp does.
YRStringList search_path_directories();

/// Modes of list_directory.
constexpr int32_t kListFiles = 0;                // regular files only
constexpr int32_t kListSubdirectories = 2;       // directories except "." and ".."
/// Fills `names` (emptied first) in directory order: mode 0 lists regular
/// files, mode 2 directories without "." and "..", any other mode all
/// directories. Symbolic links and other kinds are never listed.
void list_directory(std::string path, YRStringList& names, int32_t mode);

/// Results of copy_file.
constexpr int32_t kCopyDone = 0;
constexpr int32_t kCopySourceMissing = 1;
constexpr int32_t kCopyTargetUnwritable = 2;
constexpr int32_t kCopyFailed = 3;  // a read or write failed on the way
/// Copies source/name to target/targetName; an empty targetName is set to `name`.
int32_t copy_file(std::string name, std::string sourceDirectory, std::string targetDirectory,
                  std::string& targetName);
