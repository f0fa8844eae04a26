/*
 * Starts a server-only application on a loopback port that the system picks, serving files and CGI
 * programs from a fresh temporary root, with user contexts from a given or default factory. The
 * constructor blocks until the interface reports a nonzero port, and Url builds addresses from
 * that port. Stop halts the scheduler before destroying the application and returns how long
 * shutting down took; the destructor stops the server, then removes the root. frimoid_in finds the
 * first well-formed frimo ID in a page.
 */
#include "framework/support/test_server.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "framework/yrstartkontext.h"
#include "net/yroutheader.h"

namespace {

/// The user's own context, as an application's page context would be.
class UserContext : public YRHTMLStartKontextN {
 public:
  UserContext(YRFrimoApplication* application, uint32_t timeOut)
      : YRHTMLStartKontextN(application, 1, "kolvey", application->Options(), nullptr, "",
                            [](YRHTMLStartKontextN*, YRFrimoApplication*) { return nullptr; }) {
    // Each user context gets the time-out that the server was built with.
    SetTimeOut(timeOut);
    workFunctions["/kolvey"] = [](YRHTMLStartKontextN* context, YRHTMLinHeader&,
                                  YRHTMLoutHeader& out, std::string) {
      // Answers with the context's own ID, so tests can tell which context served a request.
      out.SetContent("<p>user " + context->GetFrimoID() + "</p>");
    };
    workFunctions["/slow"] = [](YRHTMLStartKontextN*, YRHTMLinHeader&, YRHTMLoutHeader& out,
                                std::string) {
      // Sleeps 300 ms before answering, which keeps a request in progress for a while.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      out.SetContent("<p>slow</p>");
    };
  }
};

std::string make_root() {
  char pattern[] = "/tmp/yrserverXXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  const std::string root = pattern;
  // docs holds the served files and cgi-bin the programs; _start passes both as options.
  mkdir((root + "/docs").c_str(), 0755);
  mkdir((root + "/cgi-bin").c_str(), 0755);
  return root;
}

}  // namespace

TestServer::TestServer(uint32_t contextTimeOut) : _root(make_root()) {
  _start([contextTimeOut](YRHTMLStartKontextN*, YRFrimoApplication* application) {
    return new UserContext(application, contextTimeOut);
  });
}

TestServer::TestServer(YRContextFactory factory) : _root(make_root()) {
  _start(std::move(factory));
}

void TestServer::_start(YRContextFactory factory) {
  // The options live in a member because the application gets their address and keeps running
  // after _start returns.
  _options = {{"startpath", _root + "/docs"}, {"cgibinpath", _root + "/cgi-bin/"}};
  // Port 0 lets the system choose a free port, which is read back below.
  std::vector<YRInterfaceRecord> records{YRInterfaceRecord("127.0.0.1", 0, YR_INTERFACE_HTTP)};
  _application = std::make_unique<YRFrimoApplicationServerOnly>(nullptr, &records,
                                                                 std::move(factory), &_options);
  _application->Run();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  // Polls every 5 ms, for up to two minutes, until interface 0 reports the port it is bound to.
  while ((_port = static_cast<uint16_t>(_application->GetInterfacePort(0))) == 0) {
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("server not bound");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TestServer::~TestServer() {
  Stop();
  std::error_code ignored;  // left behind in /tmp at worst
  std::filesystem::remove_all(_root, ignored);
}

double TestServer::Stop() {
  const auto start = std::chrono::steady_clock::now();
  // Jobs still running call the application's virtual operations: stop them
  // before its destructors begin, as the program's owner does.
  if (_application) _application->GetScheduler()->Stop();
  // After reset, a second Stop, as from the destructor, finds no application and only measures an
  // empty shutdown.
  _application.reset();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string TestServer::Url(const std::string& target) const {
  return "http://127.0.0.1:" + std::to_string(_port) + target;
}

void TestServer::AddFile(const std::string& name, const std::string& content) {
  // The stream is a temporary, so the file is closed when the statement ends.
  std::ofstream(_root + "/docs/" + name, std::ios::binary) << content;
}

void TestServer::AddProgram(const std::string& name, const std::string& script) {
  const std::string path = _root + "/cgi-bin/" + name;
  // The temporary stream closes and flushes the script before chmod makes it executable.
  std::ofstream(path) << script;
  chmod(path.c_str(), 0755);
}

std::string frimoid_in(const std::string& page) {
  static const std::string kPrefix = "frimoid0x";
  static const std::string kSuffix = "wumrb";
  constexpr size_t kDigits = 32;
  // An ID is "frimoid0x", 32 lowercase hex digits and "wumrb"; each occurrence of the prefix is
  // tried in turn, so a prefix followed by a malformed ID is skipped.
  for (size_t at = page.find(kPrefix); at != std::string::npos; at = page.find(kPrefix, at + 1)) {
    const size_t digits = at + kPrefix.size();
    // A prefix too near the end cannot hold 32 digits, and neither can any later one, so the
    // search stops.
    if (digits + kDigits > page.size()) break;
    if (page.compare(digits + kDigits, kSuffix.size(), kSuffix) != 0) continue;
    const std::string hex = page.substr(digits, kDigits);
    if (hex.find_first_not_of("0123456789abcdef") == std::string::npos) {
      return page.substr(at, kPrefix.size() + kDigits + kSuffix.size());
    }
  }
  // "" when no well-formed ID appears in the page.
  return "";
}
