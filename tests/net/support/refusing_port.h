#pragma once
// A loopback port that refuses every connection for as long as this object
// lives: bound, never listened on. A port merely closed again could be taken
// by any listener on the machine before the test connects to it.

#include <cstdint>
#include <string>

class RefusingPort {
 public:
  RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  ~RefusingPort();

  int32_t Port() const { return _port; }
  /// "127.0.0.1:<port>".
  std::string HostAndPort() const;

 private:
  int32_t _descriptor = -1;
  int32_t _port = 0;
};
