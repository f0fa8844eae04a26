#pragma once
// A plain loopback HTTP/1.1 client for the server tests: raw bytes out, one
// response at a time in, the connection kept open between requests.

#include <cstdint>
#include <map>
#include <string>

struct RawResponse {
  int status = 0;
  std::string statusLine;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

class RawHttpConnection {
 public:
  /// Connects to 127.0.0.1 at the port; throws std::runtime_error when it cannot.
  explicit RawHttpConnection(uint16_t port);
  ~RawHttpConnection();
  RawHttpConnection(const RawHttpConnection&) = delete;
  RawHttpConnection& operator=(const RawHttpConnection&) = delete;

  void Send(const std::string& bytes);
  /// Reads one response framed by Content-Length; throws on time-out or close.
  RawResponse Receive(int timeoutMs = 10000);
  RawResponse Get(const std::string& target);
  RawResponse Post(const std::string& target, const std::string& form);
  void Close();

 private:
  bool _fill(int timeoutMs);
  int _fd = -1;
  std::string _pending;
};

/// Runs a shell command and gives its standard output.
std::string run_command(const std::string& command);
