// Which file answers a request under the document root and the cgi-bin path.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "net/support/worker_driver.h"
#include "net/yrstaticfile.h"

namespace {

namespace fs = std::filesystem;

class StaticFiles : public ::testing::Test {
 protected:
  // The process id in the folder name keeps test binaries that run at the same time from sharing
  // one tree.
  StaticFiles() : base(fs::path(YR_TEST_BINARY_DIR) / ("files" + std::to_string(getpid()))) {
    // Clears anything left by an earlier run that did not reach the destructor.
    fs::remove_all(base);
    fs::create_directories(base / "nix" / "docs");
    fs::create_directories(base / "nix" / "sub");
    fs::create_directories(base / "cgi");
    Write("nix/index.html", "<html>start</html>");
    Write("nix/docs/index.php", "<?php ?>");
    Write("nix/ab", "ab");
    Write("nix/a.PHP", "plain");
    Write("nix/page.php", "<?php ?>");
    Write("nix/style.css", "p{}");
    Write("nix/logo.png", "png");
    Write("nix/empty.html", "");
    Write("secret.txt", "outside the root");
    Write("cgi/x", "#!/bin/sh\n");
    // link.txt lies inside the root but points outside it; the escape test expects it to be
    // refused.
    fs::create_symlink(base / "secret.txt", base / "nix" / "link.txt");
    root = (base / "nix").string();
    // The trailing slash matters: the expected resolved file is cgi + "x", a plain concatenation.
    cgi = (base / "cgi").string() + "/";
  }
  ~StaticFiles() override { fs::remove_all(base); }

  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(base / name, std::ios::binary) << bytes;
  }

  // Reads the target through a worker, as the server does, then resolves it.
  int32_t Resolve(const std::string& target, const std::string& cgiPath) {
    // A fresh driver on each call, so In() and Out() always refer to the last request resolved.
    driver = std::make_unique<WorkerDriver>(nullptr);
    driver->peer.Send("GET " + target + " HTTP/1.1\r\n\r\n");
    // Spins while Receive returns 0, that is, until it reports something other than 0.
    while (driver->worker->Receive() == 0) {
    }
    bool complete = false;
    driver->worker->ReadRequest(complete, nullptr);
    EXPECT_TRUE(complete);
    // The result is one of the YR_SERVE_* decisions; the request and response are filled as a side
    // effect.
    return yr_serve_file(driver->worker->Request(), driver->worker->Response(), root, cgiPath);
  }
  YRHTMLinHeader& In() { return driver->worker->Request(); }
  YRHTMLoutHeader& Out() { return driver->worker->Response(); }

  fs::path base;
  std::string root;
  std::string cgi;
  std::unique_ptr<WorkerDriver> driver;
};

TEST_F(StaticFiles, IndexHtmlAnswersTheRoot) {
  EXPECT_EQ(Resolve("/", ""), YR_SERVE_FILE);
  EXPECT_EQ(Out().status, 200);
  EXPECT_EQ(Out().servedPath, "/index.html");
  EXPECT_EQ(In().resolvedFile, root + "/index.html");
  // 18 is the length of "<html>start</html>".
  EXPECT_EQ(Out().contentLength, 18);
  EXPECT_EQ(Out().bodyInMemory, 0);
  EXPECT_NE(Out().headerText.find("Content-Type: text/html\r\n"), std::string::npos);
  // The status line "HTTP/1.1 200 OK\r\n" is exactly 17 characters.
  EXPECT_EQ(Out().headerText.substr(0, 17), "HTTP/1.1 200 OK\r\n");
}

TEST_F(StaticFiles, FolderWithOnlyIndexPhpIsAPhpPage) {
  EXPECT_EQ(Resolve("/docs/", ""), YR_SERVE_PHP);
  EXPECT_EQ(In().resolvedFile, root + "/docs/index.php");
  EXPECT_EQ(Out().servedPath, "/docs/index.php");
  // Status stays 404 here even though the file was found; only the plain-file case above expects
  // 200.
  EXPECT_EQ(Out().status, 404);
}

TEST_F(StaticFiles, KindsByExtension) {
  struct Case {
    std::string target;
    int32_t decision;
    std::string type;
  };
  // An upper-case ".PHP" is served as a plain file; "/ab?x=1" drops its query before the lookup;
  // in "/page.php?x=.html" the extension is read before the query, so it is still PHP.
  const Case cases[] = {
      {"/a.PHP", YR_SERVE_FILE, "application/octet-stream"},
      {"/style.css", YR_SERVE_FILE, "text/css"},
      {"/logo.png", YR_SERVE_FILE, "application/octet-stream"},
      {"/ab?x=1", YR_SERVE_FILE, "application/octet-stream"},
      {"/page.php?x=.html", YR_SERVE_PHP, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(Resolve(c.target, ""), c.decision);
    if (!c.type.empty()) {
      EXPECT_NE(Out().headerText.find("Content-Type: " + c.type + "\r\n"), std::string::npos);
    }
  }
  // The static helper is checked directly, without a request.
  EXPECT_EQ(YRStandardWorkerObjectHTTP::_file_kind("/x.js"), 2);
  EXPECT_EQ(YRStandardWorkerObjectHTTP::_file_kind("/x.htmlx"), 1);
  EXPECT_EQ(YRStandardWorkerObjectHTTP::_file_kind("/x.ht"), 0);
  EXPECT_EQ(YRStandardWorkerObjectHTTP::_file_kind("/noextension"), 0);
}

TEST_F(StaticFiles, NothingOutsideTheRootAndNoEmptyFilesFoldersOrLinks) {
  // Covers an empty file, a folder, a symlink and a missing file. It also covers escapes written
  // with slashes or backslashes, a target with no leading slash, dot segments, and escapes through
  // the cgi-bin prefix. Each must give YR_SERVE_NONE with status 404, even with a cgi path set.
  const std::string targets[] = {
      "/empty.html",          "/sub",
      "/link.txt",            "/missing.html",
      "/../secret.txt",       "/sub/../../secret.txt",
      "/..\\secret.txt",      "/sub\\..\\..\\secret.txt",
      "../secret.txt",        "/./../secret.txt",
      "/sub/..",              "/cgi-bin/../secret.txt",
      "/cgi-bin/..\\..\\secret.txt",
  };
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    EXPECT_EQ(Resolve(target, cgi), YR_SERVE_NONE);
    EXPECT_EQ(Out().status, 404);
  }
}

TEST_F(StaticFiles, CgiBinPath) {
  // With an empty cgi path the cgi-bin branch is off; "/cgi-bin/" alone names no script.
  EXPECT_EQ(Resolve("/cgi-bin/x", ""), YR_SERVE_NONE);
  EXPECT_EQ(Resolve("/cgi-bin/", cgi), YR_SERVE_NONE);
  EXPECT_EQ(Resolve("/cgi-bin/x", cgi), YR_SERVE_CGI);
  EXPECT_EQ(In().resolvedFile, cgi + "x");
  EXPECT_EQ(Out().servedPath, "/cgi-bin/x");
  EXPECT_EQ(Resolve("/cgi-bin/x?q=1", cgi), YR_SERVE_CGI);
  // Only a target that begins with it takes the cgi-bin branch.
  EXPECT_EQ(Resolve("/docs/cgi-bin/x", cgi), YR_SERVE_NONE);
}

}  // namespace
