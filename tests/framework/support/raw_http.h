#pragma once
// A plain loopback HTTP/1.1 client for the server tests: raw bytes out, one
// response at a time in, the connection kept open between requests.

#include <chrono>
#include <cstdint>
#include <functional>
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
  /// The default bounds a hang: tens of MiB may take a minute on a busy machine.
  RawResponse Receive(int timeoutMs = 180000);
  RawResponse Get(const std::string& target);
  RawResponse Post(const std::string& target, const std::string& form);
  /// Shuts down the sending side only, as some HTTP/1.0 clients do.
  void FinishSending();
  /// True when the server closes the connection within the time (bytes that
  /// arrive meanwhile are dropped).
  bool SeesClose(int timeoutMs);
  void Close();

 private:
  bool _fill(int timeoutMs);
  int _fd = -1;
  std::string _pending;
};

/// A socket connected to 127.0.0.1 at the port, with the receive buffer
/// made that small when it is not 0; throws std::runtime_error when it cannot.
int connect_loopback(uint16_t port, int receiveBuffer = 0);

/// Waits, in short steps, until the condition holds; false when it did not
/// within the limit.
bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds limit);

/// Runs a shell command and gives its standard output.
std::string run_command(const std::string& command);
