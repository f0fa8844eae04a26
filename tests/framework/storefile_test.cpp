// Writing the store's files: a write that fails keeps the old file whole and
// is reported; a write killed half way leaves nothing that gets in the way.

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "framework/support/fake_programs.h"
#include "framework/support/forked_check.h"
#include "framework/support/scratch_directory.h"
#include "framework/yrfilecontent.h"
#include "framework/yrxmldatabase.h"

namespace {

// The user id the read-only folder test switches to when it runs as the superuser.
constexpr uid_t kNobody = 65534;

// The order of directory_iterator is unspecified, so callers compare the whole list only when it
// holds one name, and otherwise only its size.
std::vector<std::string> names_in(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename());
  }
  return names;
}

// A store whose file is larger than `bytes`.
bool write_big_store(const std::string& path, size_t bytes) {
  // The value ends up in the file as the attribute big="..."; DBWriteToDisk returns false when the
  // write fails.
  YRXMLDatabase store("frimo");
  store.SetValue("kolvey.big", std::string(bytes, 'x'));
  return store.DBWriteToDisk(path);
}

// Each test starts with folder/store.xml holding kOld.
class StoreFile : public testing::Test {
 protected:
  void SetUp() override {
    mkdir("folder", 0755);
    write_file("folder/store.xml", kOld);
  }
  // The old content must be intact byte for byte, and no temporary file may be left beside it.
  void ExpectOldFileAlone() {
    EXPECT_EQ(read_file("folder/store.xml"), kOld);
    EXPECT_EQ(names_in("folder"), std::vector<std::string>{"store.xml"});
  }

  const std::string kOld = "<frimo old=\"1\"></frimo>";
  ScratchDirectory _scratch;
};

// The write must keep mode 0640 and leave no other file in the folder.
TEST_F(StoreFile, ReplacesContentsAndKeepsPermissions) {
  chmod("folder/store.xml", 0640);
  EXPECT_TRUE(write_big_store("folder/store.xml", 10));
  EXPECT_NE(read_file("folder/store.xml").find("big=\"xxxxxxxxxx\""), std::string::npos);
  struct stat status;
  ASSERT_EQ(stat("folder/store.xml", &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(names_in("folder"), std::vector<std::string>{"store.xml"});
}

// Writing through a link updates its target and leaves the link a link. Through a dangling link,
// the missing target is created.
TEST_F(StoreFile, FollowsALink) {
  ASSERT_EQ(symlink("folder/store.xml", "link.xml"), 0);
  EXPECT_TRUE(write_big_store("link.xml", 10));
  struct stat status;
  ASSERT_EQ(lstat("link.xml", &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_NE(read_file("folder/store.xml").find("big="), std::string::npos);

  ASSERT_EQ(symlink("folder/new.xml", "dangling.xml"), 0);
  EXPECT_TRUE(write_big_store("dangling.xml", 10));
  EXPECT_NE(read_file("folder/new.xml").find("big="), std::string::npos);
}

// /dev/null takes the write. /dev/full fails it, and the failure text names the path. /dev/full
// must still be a character device afterwards, so it was written in place rather than replaced by
// a file.
TEST_F(StoreFile, DevicesAreWrittenInPlace) {
  EXPECT_TRUE(write_big_store("/dev/null", 10));
  std::string failure;
  EXPECT_FALSE(replace_file_contents("/dev/full", "bytes", failure));
  EXPECT_NE(failure.find("/dev/full"), std::string::npos) << failure;
  EXPECT_FALSE(write_big_store("/dev/full", 10));
  struct stat status;
  ASSERT_EQ(stat("/dev/full", &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
}

TEST_F(StoreFile, AFullDiskKeepsTheOldFile) {
  // The child mounts a 64 KiB tmpfs over folder in a private mount namespace, so it first writes
  // the old file onto that. Without the mount, it limits file size to 32 KiB. The 1 MiB store
  // exceeds either, and the parent's own folder is then checked as well.
  EXPECT_TRUE(run_forked([] {
    // A tiny file system of its own where that can be had, else a file size limit.
    const bool tinyDisk = unshare(CLONE_NEWNS) == 0 &&
                          mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                          mount("tmpfs", "folder", "tmpfs", 0, "size=64k") == 0;
    if (tinyDisk) {
      write_file("folder/store.xml", "<frimo old=\"1\"></frimo>");
    } else {
      // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
      // child.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit = {32 << 10, 32 << 10};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    const bool refused = !write_big_store("folder/store.xml", 1 << 20);
    return refused && read_file("folder/store.xml") == "<frimo old=\"1\"></frimo>" &&
           names_in("folder") == std::vector<std::string>{"store.xml"};
  }).passed);
  ExpectOldFileAlone();
}

TEST_F(StoreFile, AReadOnlyFolderKeepsTheOldFile) {
  // The scratch directory stays traversable, while the folder loses write permission, so no
  // temporary file can be made in it.
  chmod(_scratch.Path().c_str(), 0755);
  chmod("folder", 0555);
  EXPECT_TRUE(run_forked([] {
    // The superuser writes anywhere; the write is tried as nobody instead.
    if (geteuid() == 0 && setuid(kNobody) != 0) return false;
    return !write_big_store("folder/store.xml", 10);
  }).passed);
  // Write permission comes back so the check and the scratch cleanup can work in the folder.
  chmod("folder", 0755);
  ExpectOldFileAlone();

  std::string failure;
  // A missing parent folder also fails, and the failure names the path.
  EXPECT_FALSE(replace_file_contents("no-such-folder/store.xml", "x", failure));
  EXPECT_NE(failure.find("no-such-folder/store.xml"), std::string::npos) << failure;
}

TEST_F(StoreFile, AWriteKilledHalfWayLeavesNothingBehindTheNextWrite) {
  // Core dumps are turned off, and SIGXFSZ keeps its default action, so the 4096-byte limit kills
  // the child in the middle of writing the 1 MiB store.
  const ForkedOutcome killed = run_forked([] {
    const rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const rlimit limit = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, SIG_DFL);  // killed in the middle of its write
    write_big_store("folder/store.xml", 1 << 20);
    return true;
  });
  ASSERT_EQ(killed.signal, SIGXFSZ);
  EXPECT_EQ(read_file("folder/store.xml"), kOld);
  ASSERT_EQ(names_in("folder").size(), 2u) << "its temporary file is left over";

  // The next write must succeed and also clear the left-over temporary file.
  EXPECT_TRUE(write_big_store("folder/store.xml", 10));
  EXPECT_EQ(names_in("folder"), std::vector<std::string>{"store.xml"});
}

TEST_F(StoreFile, FilesBesideTheStoreNeverCollideWithItsTemporaryFile) {
  // Guards: a left-over named as this process would name its temporary file
  // (as after a restart under the same process id) made every write fail.
  for (int n = 0; n < 200; ++n) {
    // 200 names made from this process's id and n = 0 to 199 are taken before the write.
    write_file("folder/store.xml.tmp" + std::to_string(getpid()) + "-" + std::to_string(n), "");
  }
  EXPECT_TRUE(write_big_store("folder/store.xml", 10));
  EXPECT_NE(read_file("folder/store.xml").find("big="), std::string::npos);
}

}  // namespace
