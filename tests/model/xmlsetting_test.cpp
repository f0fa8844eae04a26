// The settings reader, each case a small file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "model/yrxmlsetting.h"

namespace {

// Each test gets a fresh temporary folder. `path` names a file in it that may or may not exist at
// any moment.
class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/yrsettingXXXXXX";
    // mkdtemp replaces the X's in place, so `pattern` then holds the name of the folder it
    // created.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    path = folder + "/kolvey.xml";
  }
  void TearDown() override {
    // The file goes first because rmdir only removes an empty folder. If there is no file, unlink
    // just fails.
    unlink(path.c_str());
    rmdir(folder.c_str());
  }
  // The two settings of the checker's start-up, read from a file of this content.
  std::pair<std::string, std::string> Read(const std::optional<std::string>& content) {
    // The old content is removed first so that a missing `content` really means a missing file.
    unlink(path.c_str());
    // The temporary stream is destroyed at the end of the statement, so the bytes are on disk
    // before the reads.
    if (content) std::ofstream(path, std::ios::binary) << *content;
    // Anything the reader prints is captured and discarded.
    testing::internal::CaptureStdout();
    // The last argument of each call is the value returned when the attribute is not found.
    auto settings = std::make_pair(
        readxmlsetting(path, "kolvey", "kolvey", "kolveyserverssl", "cacert", "cacert.pem"),
        readxmlsetting(path, "kolvey", "kolvey", "kolveyserverssl", "privkey", "privkey.pem"));
    testing::internal::GetCapturedStdout();
    return settings;
  }

  std::string folder;
  std::string path;
};

// kDefaults equals the fallbacks that Read passes. kGiven is what the good files hold.
const std::pair<std::string, std::string> kDefaults{"cacert.pem", "privkey.pem"};
const std::pair<std::string, std::string> kGiven{"c.pem", "k.pem"};

// The values come from the first kolveyserverssl element anywhere below the root, in single or
// double quotes. Bare attributes give empty strings, not the defaults. A missing, empty,
// malformed, cut-off or binary file gives the defaults, and so does a misnested or duplicated
// element.
TEST_F(SettingsFile, ReadsTheTwoAttributesOrGivesTheDefaults) {
  struct Case {
    const char* what;
    std::optional<std::string> content;
    std::pair<std::string, std::string> expected;
  } cases[] = {
      {"minimal", "<kolvey><kolveyserverssl cacert=\"c.pem\" privkey='k.pem'/></kolvey>", kGiven},
      {"declaration, comments, whitespace, deeper settings element",
       "<?xml version=\"1.0\"?>\n<!-- settings -->\n<kolvey>\n <x><kolveyserverssl\n"
       "  cacert=\"c.pem\" privkey=\"k.pem\"></kolveyserverssl></x>\n</kolvey>\n",
       kGiven},
      {"two settings elements: the first",
       "<kolvey><kolveyserverssl cacert=\"c.pem\" privkey=\"k.pem\"/>"
       "<kolveyserverssl cacert=\"x\" privkey=\"y\"/></kolvey>",
       kGiven},
      {"comments, processing instructions and whitespace after the root",
       "<kolvey><kolveyserverssl cacert=\"c.pem\" privkey=\"k.pem\"/></kolvey>\n"
       "<!-- end -->\n<?pi data?>\n",
       kGiven},
      {"bare attributes", "<kolvey><kolveyserverssl cacert privkey/></kolvey>", {"", ""}},
      {"missing file", std::nullopt, kDefaults},
      {"empty file", "", kDefaults},
      {"kolvey inside kolvey",
       "<kolvey><kolvey/><kolveyserverssl cacert=\"c.pem\" privkey=\"k.pem\"/></kolvey>",
       kDefaults},
      {"no settings element", "<kolvey><other cacert=\"c.pem\"/></kolvey>", kDefaults},
      {"no kolvey element", "<kolveyserverssl cacert=\"c.pem\" privkey=\"k.pem\"/>", kDefaults},
      {"no attributes", "<kolvey><kolveyserverssl/></kolvey>", kDefaults},
      {"malformed", "<kolvey><kolveyserverssl cacert=\"c.pem\" privkey=\"k.pem\"/>< /kolvey>",
       kDefaults},
      {"cut off", "<kolvey><kolveyserverssl cacert=\"c.pem\" privkey=\"k.pem\"/>", kDefaults},
      {"cut off in a tag", "<kolvey><kolveyserverssl cacert=\"c.pem\" privkey=\"k.p", kDefaults},
      {"surplus close tag",
       "<kolvey><kolveyserverssl cacert=\"c.pem\" privkey=\"k.pem\"/></kolvey></kolvey>",
       kDefaults},
      {"wrong nesting",
       "<kolvey><kolveyserverssl cacert=\"c.pem\" privkey=\"k.pem\"></kolvey></kolveyserverssl>",
       kDefaults},
      {"an attribute twice (the model refuses the element)",
       "<kolvey><kolveyserverssl cacert privkey cacert/></kolvey>", kDefaults},
      {"binary", std::string("\0\1<kolvey>\xff", 11), kDefaults},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Read(c.content), c.expected);
  }
}

// Files that read as good while part of them went unseen: the settings of
// the first root would be taken, so the reader gives the defaults instead.
TEST_F(SettingsFile, ContentThatWouldGoUnseenGivesTheDefaults) {
  // This text alone would read as kGiven. Each case adds something to it, and that makes the whole
  // file give the defaults.
  const std::string settings =
      "<kolvey><kolveyserverssl cacert=\"c.pem\" privkey=\"k.pem\"/></kolvey>";
  struct Case {
    const char* what;
    std::string content;
  } cases[] = {
      {"two kolvey elements in a row",
       settings + "<kolvey><kolveyserverssl cacert=\"x\" privkey=\"y\"/></kolvey>"},
      {"a second root of another name", settings + "\n<other/>\n"},
      {"text after the root", settings + "\ntail\n"},
      {"text after a comment after the root", settings + "<!-- c -->tail"},
      {"text before the root", "head" + settings},
      {"an attribute twice",
       "<kolvey><kolveyserverssl cacert=\"x\" cacert=\"c.pem\" privkey=\"k.pem\"/></kolvey>"},
      {"a bare attribute, then with a value",
       "<kolvey><kolveyserverssl cacert cacert=\"c.pem\" privkey=\"k.pem\"/></kolvey>"},
      {"an attribute twice elsewhere in the file",
       "<kolvey><kolveyserverssl cacert=\"c.pem\" privkey=\"k.pem\"/>"
       "<x a=\"1\" a=\"2\"/></kolvey>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Read(c.content), kDefaults);
    // Reading must not change the file: its bytes are compared with what was written.
    std::ifstream file(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), c.content)
        << "the file is left as it was";
  }
}

// A folder given as the path yields the fallback rather than a value.
TEST_F(SettingsFile, ADirectoryGivesTheDefault) {
  EXPECT_EQ(readxmlsetting(folder, "kolvey", "kolvey", "kolveyserverssl", "cacert", "cacert.pem"),
            "cacert.pem");
}

}  // namespace
