#pragma once
// A real server on a loopback port chosen by the system, with a document
// root, a cgi-bin folder and a context factory of the tests' own: by default
// the user's context is named "kolvey" and answers "/kolvey" and "/slow".

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/yrapplication.h"

class TestServer {
 public:
  /// contextTimeOut: seconds after which an idle user context may be dropped.
  explicit TestServer(uint32_t contextTimeOut = 600);
  /// The factory makes the user's contexts.
  explicit TestServer(YRContextFactory factory);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  uint16_t Port() const { return _port; }
  std::string Url(const std::string& target) const;
  /// Writes a file under the document root.
  void AddFile(const std::string& name, const std::string& content);
  /// Writes an executable program into the cgi-bin folder.
  void AddProgram(const std::string& name, const std::string& script);
  YRFrimoApplicationServerOnly& Application() { return *_application; }
  /// Stops the server (what "quit" does); gives the seconds it took.
  double Stop();

 private:
  void _start(YRContextFactory factory);

  std::string _root;
  std::map<std::string, std::string> _options;
  std::unique_ptr<YRFrimoApplicationServerOnly> _application;
  uint16_t _port = 0;
};

/// The frimoid that a forward page carries, or "".
std::string frimoid_in(const std::string& page);
