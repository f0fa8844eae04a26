#pragma once
// Whole-file reading and writing for the files the framework keeps for the
// user (settings, projects, generated pages).

#include <string>

/// Reads every byte of the file; false when it cannot be opened or read.
bool read_file_bytes(const std::string& path, std::string& bytes);

/// Replaces the contents of the file so that a reader sees either the old or
/// the new bytes, never a mix: a regular file (or a new one) is written to a
/// temporary file beside it, flushed to disk and renamed over it, keeping the
/// old file's permission bits; a symbolic link is followed. Anything else (a
/// device such as /dev/null) is written in place. On failure the old file
/// stays as it was, `failure` tells why, and the result is false. The
/// temporary files of writers that died half way are removed first.
bool replace_file_contents(const std::string& path, const std::string& bytes,
                           std::string& failure);

/// Whether the names of the file and of the temporary file that replacing
/// its contents makes are short enough for its directory (which exists);
/// `failure` tells why not.
bool fits_name_limits(const std::string& path, std::string& failure);
