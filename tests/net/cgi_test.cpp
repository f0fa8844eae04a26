// CGI programs run as real child processes: shell scripts under a cgi-bin
// folder, and PHP pages through a stand-in "php-cgi" placed first on PATH.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "net/support/worker_driver.h"
#include "net/yrcgi.h"
#include "net/yrstaticfile.h"

namespace {

namespace fs = std::filesystem;

class CgiPrograms : public ::testing::Test {
 protected:
  // The folder name carries the process id, so test processes running at once each get their own
  // tree.
  CgiPrograms() : base(fs::path(YR_TEST_BINARY_DIR) / ("cgi" + std::to_string(getpid()))) {
    // Clears what an earlier run with the same process id may have left.
    fs::remove_all(base);
    fs::create_directories(base / "bin");
    fs::create_directories(base / "nix");
    fs::create_directories(base / "cgi");
    // The stand-in interpreter runs the page as a shell script.
    Script("bin/php-cgi", ". \"$SCRIPT_FILENAME\"\n");
    oldPath = getenv("PATH");
    setenv("PATH", ((base / "bin").string() + ":" + oldPath).c_str(), 1);
  }
  ~CgiPrograms() override {
    setenv("PATH", oldPath.c_str(), 1);
    fs::remove_all(base);
  }

  // The name is relative to base. owner_all makes the file executable, which running it as a
  // program requires.
  void Script(const std::string& name, const std::string& body) {
    const fs::path file = base / name;
    std::ofstream(file) << "#!/bin/sh\n" << body;
    fs::permissions(file, fs::perms::owner_all);
  }

  // The request read through a worker, resolved and run as the context does.
  int32_t Run(const std::string& request, const YRCgiLimits& limits = {}) {
    // A fresh driver for every run, so Out() and the request always belong to the latest Run.
    driver = std::make_unique<WorkerDriver>(nullptr);
    driver->peer.Send(request);
    bool complete = false;
    while (!complete) {
      // ReadRequest is only called after Receive returns nonzero, and the loop keeps polling until
      // a whole request, body included, has been read.
      if (driver->worker->Receive() != 0) driver->worker->ReadRequest(complete, nullptr);
    }
    YRHTMLinHeader& in = driver->worker->Request();
    // POST maps to 1 and every other method to 0; the CGI run reads methodCode rather than the
    // method text.
    in.methodCode = in.method == "POST" ? 1 : 0;
    const int32_t decision =
        yr_serve_file(in, Out(), (base / "nix").string(), (base / "cgi").string() + "/");
    return yr_run_cgi(in, Out(), decision, limits);
  }
  YRHTMLoutHeader& Out() { return driver->worker->Response(); }
  bool HeaderHas(const std::string& line) {
    // Matching the whole line with its CRLF keeps "Content-Length: 5" from also matching a longer
    // value such as 50.
    return Out().headerText.find(line + "\r\n") != std::string::npos;
  }

  fs::path base;
  std::string oldPath;
  std::unique_ptr<WorkerDriver> driver;
};

TEST_F(CgiPrograms, PhpPageAnswersWithItsHeaderAndBody) {
  Script("nix/hello.php", "printf 'Content-type: text/html\\r\\n\\r\\nhello'\n");
  EXPECT_EQ(Run("GET /hello.php HTTP/1.1\r\n\r\n"), 1);
  EXPECT_EQ(Out().status, 264);
  EXPECT_EQ(Out().headerText.substr(0, 17), "HTTP/1.1 200 OK\r\n");
  EXPECT_TRUE(HeaderHas("Content-Type: text/html"));
  EXPECT_TRUE(HeaderHas("Content-Length: 5"));
  EXPECT_EQ(Out().Body(), "hello");
}

TEST_F(CgiPrograms, ProgramFieldsCookiesStatusAndBareLineEnds) {
  Script("cgi/cookies",
         "printf 'Set-Cookie: a=1\\r\\nSet-Cookie: b=2\\r\\nX-Extra: e\\r\\n\\r\\nbody'\n");
  Run("GET /cgi-bin/cookies HTTP/1.1\r\n\r\n");
  EXPECT_TRUE(HeaderHas("Set-Cookie: a=1"));
  EXPECT_TRUE(HeaderHas("Set-Cookie: b=2"));
  EXPECT_TRUE(HeaderHas("X-Extra: e"));

  // A Status field replaces the 200 status line with the given code and its text.
  Script("cgi/missing", "printf 'Status: 404\\r\\n\\r\\nnot here'\n");
  Run("GET /cgi-bin/missing HTTP/1.1\r\n\r\n");
  EXPECT_EQ(Out().headerText.substr(0, 24), "HTTP/1.1 404 not found\r\n");
  EXPECT_EQ(Out().Body(), "not here");

  // A program that ends its lines with a bare LF is still read correctly.
  Script("cgi/lf", "printf 'Content-type: text/plain\\n\\nplain'\n");
  Run("GET /cgi-bin/lf HTTP/1.1\r\n\r\n");
  EXPECT_TRUE(HeaderHas("Content-Type: text/plain"));
  EXPECT_EQ(Out().Body(), "plain");
}

TEST_F(CgiPrograms, OutputThatIsNoAnswerLeavesTheResponseAt404) {
  // Output that is empty, has no blank line, or has an empty header block before the body counts
  // as no answer. Run still returns 1, but the status stays 404 and no header text is written.
  const std::string outputs[] = {"", "ab", "\\r\\n\\r\\nbody", "\\n\\nbody"};
  for (const std::string& output : outputs) {
    SCOPED_TRACE(output);
    Script("cgi/poor", "printf '" + output + "'\n");
    EXPECT_EQ(Run("GET /cgi-bin/poor HTTP/1.1\r\n\r\n"), 1);
    EXPECT_EQ(Out().status, 404);
    EXPECT_EQ(Out().headerText, "");
  }
}

TEST_F(CgiPrograms, Environment) {
  // The environment as the program received it: a shell drops names it cannot use.
  Script("cgi/env", "printf 'Content-type: text/plain\\r\\n\\r\\n'\ntr '\\0' '\\n' < /proc/$$/environ\n");
  // A server-side HTTP_PROXY must not reach the child, and neither may the request's Proxy header,
  // which would otherwise map to the same name.
  setenv("HTTP_PROXY", "http://inherited/", 1);
  Run("GET /cgi-bin/env?a=1&b=2 HTTP/1.1\r\nProxy: http://evil/\r\nUser-Agent: probe\r\n"
      "Accept-Language: de\r\nBad=Name: x\r\nX-Checked: dash\r\nX_Checked: underscore\r\n\r\n");
  unsetenv("HTTP_PROXY");
  // The leading newline lets each search for "\nNAME=value\n" match whole lines, including the
  // first one.
  std::string env = "\n" + Out().Body();
  EXPECT_NE(env.find("\nQUERY_STRING=a=1&b=2\n"), std::string::npos) << env;
  EXPECT_NE(env.find("\nREQUEST_METHOD=GET\n"), std::string::npos);
  EXPECT_NE(env.find("\nREDIRECT_STATUS=CGI\n"), std::string::npos);
  EXPECT_NE(env.find("\nSCRIPT_FILENAME=" + (base / "cgi").string() + "/env\n"), std::string::npos);
  EXPECT_NE(env.find("\nHTTP_USER_AGENT=probe\n"), std::string::npos);
  EXPECT_NE(env.find("\nHTTP_ACCEPT_LANGUAGE=de\n"), std::string::npos);
  EXPECT_EQ(env.find("HTTP_PROXY"), std::string::npos);
  EXPECT_EQ(env.find("BAD=NAME"), std::string::npos);
  // Guards: "X_Checked" passed for "X-Checked", which a proxy may have vetted.
  EXPECT_NE(env.find("\nHTTP_X_CHECKED=dash\n"), std::string::npos);
  EXPECT_EQ(env.find("underscore"), std::string::npos);
  // A GET without a body gets no CONTENT_LENGTH at all.
  EXPECT_EQ(env.find("CONTENT_LENGTH"), std::string::npos);

  Run("GET /cgi-bin/env HTTP/1.1\r\n\r\n");
  EXPECT_NE(("\n" + Out().Body()).find("\nQUERY_STRING=\n"), std::string::npos);

  Run("POST /cgi-bin/env HTTP/1.1\r\nContent-Type: text/plain\r\nContent-Length: 3\r\n\r\nabc");
  env = "\n" + Out().Body();
  EXPECT_NE(env.find("\nCONTENT_LENGTH=3\n"), std::string::npos) << env;
  EXPECT_NE(env.find("\nCONTENT_TYPE=text/plain\n"), std::string::npos);
  EXPECT_NE(env.find("\nREQUEST_METHOD=POST\n"), std::string::npos);
  // A POST gets CONTENT_LENGTH and CONTENT_TYPE but no QUERY_STRING, while a GET without a query
  // gets an empty QUERY_STRING.
  EXPECT_EQ(env.find("QUERY_STRING"), std::string::npos);
}

TEST_F(CgiPrograms, LargePostIsEchoedBack) {
  Script("cgi/echo", "printf 'Content-type: application/octet-stream\\r\\n\\r\\n'\nexec cat\n");
  std::string body(200 * 1024, '\0');
  // The repeating pattern of i % 23 letters makes lost, repeated or reordered chunks change the
  // echoed content.
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 23);
  Run("POST /cgi-bin/echo HTTP/1.1\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n\r\n" + body);
  // EXPECT_TRUE on the comparison keeps a failure from printing 200 KiB twice; the message gives
  // only the size.
  EXPECT_TRUE(Out().Body() == body) << "echo of " << Out().Body().size() << " bytes differs";
}

TEST_F(CgiPrograms, FileNamesRunOnlyThemselves) {
  // If a name reached a shell, either "touch marker" would create a marker file in the working
  // directory or in the cgi folder.
  const std::string names[] = {"x;touch marker", "my prog", "$(touch marker)"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    Script("cgi/" + name, "printf 'Content-type: text/plain\\r\\n\\r\\nran'\n");
    // The request line splits at its first and last blank, so a blank may stand in the target.
    const std::string target = "/cgi-bin/" + name;
    Run("GET " + target + " HTTP/1.1\r\n\r\n");
    EXPECT_EQ(Out().Body(), "ran");
    EXPECT_FALSE(fs::exists("marker"));
    EXPECT_FALSE(fs::exists(base / "cgi" / "marker"));
  }
}

bool Gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pidText, name, state;
  // The third field of /proc/<pid>/stat is the process state. A missing file, meaning the process
  // was reaped, counts as gone, and so does state Z.
  return !(stat >> pidText >> name >> state) || state == "Z";
}

TEST_F(CgiPrograms, ProgramOverItsTimeIsKilledWithItsChildren) {
  Script("cgi/sleepy",
         "sleep 30 &\nprintf 'Content-type: text/plain\\r\\n\\r\\n%s %s' $$ $!\nwait\n");
  // Long enough for a loaded machine to start the shell and let it print
  // before the limit; far below the 30 s that its sleeping child would take.
  YRCgiLimits limits;
  limits.timeLimitMs = 2000;
  const auto start = std::chrono::steady_clock::now();
  Run("GET /cgi-bin/sleepy HTTP/1.1\r\n\r\n", limits);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  pid_t shell = 0;
  pid_t sleeper = 0;
  ASSERT_EQ(sscanf(Out().Body().c_str(), "%d %d", &shell, &sleeper), 2) << Out().Body();
  EXPECT_TRUE(Gone(shell));
  // Waits up to 1000 × 10 ms = 10 s for the killed child to disappear.
  for (int i = 0; i < 1000 && !Gone(sleeper); ++i) usleep(10000);
  EXPECT_TRUE(Gone(sleeper));
}

TEST_F(CgiPrograms, OutputOverTheLimitIsCutOff) {
  Script("cgi/endless", "printf 'Content-type: text/plain\\r\\n\\r\\n'\nexec yes\n");
  YRCgiLimits limits;
  limits.maxOutputBytes = 100000;
  const auto start = std::chrono::steady_clock::now();
  Run("GET /cgi-bin/endless HTTP/1.1\r\n\r\n", limits);
  // Cut off, not ended by the 30 s time limit.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  // The output limit counts the program's header too: "Content-type: text/plain\r\n\r\n" is 13 + 1
  // + 10 + 4 = 28 bytes, so the body is 100000 − 28 = 99972 bytes.
  EXPECT_EQ(Out().Body().size(), 100000u - 28u);
}

TEST_F(CgiPrograms, ChildHoldsNoServerDescriptor) {
  const int leaky = open("/dev/null", O_RDONLY);  // deliberately not close-on-exec
  // Descriptor 3 or higher, so it is none of the three standard streams that the child is meant to
  // have.
  ASSERT_GE(leaky, 3);
  Script("cgi/fds", "printf 'Content-type: text/plain\\r\\n\\r\\n'\n"
                    "if [ -e /proc/self/fd/" + std::to_string(leaky) +
                        " ]; then echo leaked; else echo clean; fi\n");
  Run("GET /cgi-bin/fds HTTP/1.1\r\n\r\n");
  close(leaky);
  EXPECT_EQ(Out().Body(), "clean\n");
}

TEST_F(CgiPrograms, MissingInterpreterAndOtherDecisions) {
  // With no folder on PATH that holds php-cgi, the page is not run and the response stays at 404,
  // although Run still returns 1. The destructor restores PATH.
  setenv("PATH", "/nonexistent", 1);
  Script("nix/page.php", "printf 'Content-type: text/html\\r\\n\\r\\nhello'\n");
  EXPECT_EQ(Run("GET /page.php HTTP/1.1\r\n\r\n"), 1);
  EXPECT_EQ(Out().status, 404);
  // Called directly with decision 200, yr_run_cgi returns -1.
  EXPECT_EQ(yr_run_cgi(driver->worker->Request(), Out(), 200), -1);
  YRByteBuffer buffer(16);
  // With an empty environment and no php-cgi on PATH, runcgi returns 0.
  EXPECT_EQ(runcgi("php-cgi", {}, buffer), 0);
}

}  // namespace
