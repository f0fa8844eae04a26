#pragma once
// A non-blocking IPv4 datagram socket that sends to one stored address.

#include <cstdint>
#include <string>

#include "net/yrsocketipv4.h"

class YRUDPSocket : public YRSocket {
 public:
  /// Datagrams go to the dotted IPv4 address and port.
  YRUDPSocket(std::string peerAddress, int32_t peerPort);

  /// Makes the descriptor (non-blocking, close-on-exec). Gives 0; -1 when it
  /// is open already or an earlier open failed, or when this one fails
  /// ("Failed to create socket").
  int32_t Open() override;
  /// One datagram to the stored address; 3 with the error number kept when
  /// not all of it went.
  int32_t Send(const void* bytes, uint32_t length, uint32_t& sent) override;
  /// One datagram, or none: a failure (nothing waiting included) keeps the
  /// error number and gives 0 bytes, an empty datagram marks the socket closed.
  int32_t Receive(void* buffer, uint32_t length, uint32_t& got) override;

  bool HasError() const { return _error; }
  const std::string& ErrorText() const { return _errorText; }
  int32_t LastError() const { return _lastError; }
  bool IsClosed() const { return _closed; }

 private:
  std::string _peerAddress;
  int32_t _peerPort;
  bool _error = false;
  std::string _errorText;
  int32_t _lastError = 0;
  bool _closed = false;
};
