/*
 * Tests the path helpers in two groups. The first covers pure text functions on strings: slashes,
 * joins, parent levels, the last component and PATH splitting. The second covers wrappers around
 * the file system, run in a fresh temporary directory for each test. The FileWrappers fixture
 * makes that directory with mkdtemp in SetUp and deletes it with rm -rf in TearDown. Its write and
 * read helpers use binary streams, so byte content compares exactly.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "foundation/yrpath.h"

TEST(PathTexts, TrailingSlashAndJoins) {
  EXPECT_EQ(with_trailing_slash("dir"), "dir/");
  EXPECT_EQ(with_trailing_slash("dir/"), "dir/");
  // Backslashes become slashes, and an existing trailing separator is not doubled.
  EXPECT_EQ(with_trailing_slash("c:\\docs\\"), "c:/docs/");
  // The empty path stays empty instead of becoming /.
  EXPECT_EQ(with_trailing_slash(""), "");
  EXPECT_EQ(as_directory("a\\b"), "a/b/");
  EXPECT_EQ(join_path("web", "index.html"), "web/index.html");
  EXPECT_EQ(join_directories("a", "b"), "a/b/");
  // A nonzero second argument leaves backslashes as they are; zero converts them.
  EXPECT_EQ(to_slash_path("a\\b", 1), "a\\b");
  EXPECT_EQ(to_slash_path("a\\b", 0), "a/b");

  std::string path = "root";
  append_path(path, "file");
  EXPECT_EQ(path, "root/file");
  // set_directory replaces the whole text with the new directory, ended by a slash.
  set_directory(path, "other");
  EXPECT_EQ(path, "other/");

  EXPECT_EQ(parent_levels(3), "../../../");
  EXPECT_EQ(parent_levels(0), "");
  // Both of these inputs give the current directory.
  EXPECT_EQ(base_directory("kolvey"), ".");
  EXPECT_EQ(base_directory_of("/x/y"), ".");
  EXPECT_EQ(path_text("p"), "p");
}

TEST(PathTexts, SearchPathDirectories) {
  const char* saved = std::getenv("PATH");
  const std::string previous = saved != nullptr ? saved : "";
  // An empty entry between colons becomes ".", and the trailing empty entry adds nothing: /a, .,
  // /b.
  setenv("PATH", "/a::/b:", 1);
  EXPECT_EQ(search_path_directories(), (YRStringList{"/a", ".", "/b"}));
  unsetenv("PATH");
  // Without PATH, the list falls back to /bin and /usr/bin.
  EXPECT_EQ(search_path_directories(), (YRStringList{"/bin", "/usr/bin"}));
  // Restores the caller's PATH; if it was unset before, it stays unset.
  if (saved != nullptr) setenv("PATH", previous.c_str(), 1);
}

TEST(PathTexts, LastPathComponent) {
  // Both slash kinds separate components, and a root or empty path gives an empty component.
  struct Case {
    std::string path, expected;
  } cases[] = {
      {"a/b/c.txt", "c.txt"}, {"c.txt", "c.txt"}, {"a\\b", "b"}, {"a/b/", "b"},
      {"b/", ""},             {"/", ""},          {"", ""},      {"/a\\", "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(last_path_component(c.path), c.expected);
  }
}

class FileWrappers : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the Xs in place, so the array must be writable and the created name is read
    // back from it.
    char pattern[] = "/tmp/yrpath-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    _root = pattern;
  }
  // Removes the whole tree, including everything the tests created under it.
  void TearDown() override { std::system(("rm -rf " + _root).c_str()); }

  void write(const std::string& name, const std::string& content) {
    std::ofstream(_root + "/" + name, std::ios::binary) << content;
  }
  std::string read(const std::string& name) {
    std::ifstream in(_root + "/" + name, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }

  std::string _root;
};

TEST_F(FileWrappers, EnsureDirectory) {
  EXPECT_TRUE(ensure_directory(_root, false));
  // With false, a missing directory is reported but not created.
  EXPECT_FALSE(ensure_directory(_root + "/new", false));
  EXPECT_FALSE(file_exists(_root + "/new"));
  EXPECT_TRUE(ensure_directory(_root + "/new", true));
  struct stat status;
  ASSERT_EQ(stat((_root + "/new").c_str(), &status), 0);
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  // Only the last level is made, so a missing parent makes the call fail.
  EXPECT_FALSE(ensure_directory(_root + "/missing/child", true));  // no parents made
}

TEST_F(FileWrappers, ExistsAndRemove) {
  write("f", "x");
  EXPECT_TRUE(file_exists(_root + "/f"));
  // file_exists is true for a directory too.
  EXPECT_TRUE(file_exists(_root));
  EXPECT_TRUE(remove_file(_root + "/f"));
  EXPECT_FALSE(file_exists(_root + "/f"));
  // Removing an absent file reports false.
  EXPECT_FALSE(remove_file(_root + "/f"));
}

TEST_F(FileWrappers, CurrentDirectory) {
  char buffer[4096];
  ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
  EXPECT_EQ(current_directory(), buffer);
}

TEST_F(FileWrappers, ListDirectoryByMode) {
  write("a.txt", "");
  write("b.txt", "");
  ensure_directory(_root + "/sub", true);
  // A symbolic link to a file appears in none of the three listings below.
  symlink((_root + "/a.txt").c_str(), (_root + "/link").c_str());

  auto sorted = [this](int32_t mode) {
    // Seeding the list with "stale" shows that list_directory clears the output before filling it,
    // even for an empty or missing directory below.
    YRStringList names{"stale"};
    list_directory(_root, names, mode);
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(sorted(kListFiles), (YRStringList{"a.txt", "b.txt"}));
  EXPECT_EQ(sorted(kListSubdirectories), (YRStringList{"sub"}));
  // Mode 1 gives the subdirectory together with the . and .. entries.
  EXPECT_EQ(sorted(1), (YRStringList{".", "..", "sub"}));

  YRStringList names{"stale"};
  list_directory("", names, kListFiles);
  EXPECT_TRUE(names.empty());
  list_directory(_root + "/missing", names, kListFiles);
  EXPECT_TRUE(names.empty());
}

TEST_F(FileWrappers, CopyFile) {
  std::string content;
  for (int i = 0; i < 3000; ++i) content += static_cast<char>(i % 256);  // several blocks, NULs included
  write("source.bin", content);
  ensure_directory(_root + "/out", true);

  std::string targetName;
  // An empty target name takes the source's name and is written back into targetName.
  EXPECT_EQ(copy_file("source.bin", _root, _root + "/out", targetName), kCopyDone);
  EXPECT_EQ(targetName, "source.bin");
  EXPECT_EQ(read("out/source.bin"), content);

  targetName = "renamed.bin";
  // Trailing slashes on either directory make no difference, and a preset name renames the copy.
  EXPECT_EQ(copy_file("source.bin", _root + "/", _root + "/out/", targetName), kCopyDone);
  EXPECT_EQ(read("out/renamed.bin"), content);

  // A missing source is told apart from a target directory that cannot be written.
  EXPECT_EQ(copy_file("missing", _root, _root + "/out", targetName), kCopySourceMissing);
  targetName = "x";
  EXPECT_EQ(copy_file("source.bin", _root, _root + "/no-such-dir", targetName),
            kCopyTargetUnwritable);
}

TEST_F(FileWrappers, CopyFileReportsAFailedWrite) {
  // /dev/full opens but fails every write for lack of space, so the copy ends in kCopyFailed, not
  // kCopyTargetUnwritable.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  write("source.bin", std::string(5000, 'x'));
  std::string targetName = "full";
  EXPECT_EQ(copy_file("source.bin", _root, "/dev", targetName), kCopyFailed);
}
