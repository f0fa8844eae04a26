#pragma once
// A buffered connection over one end of a socketpair, and the other end,
// which the test writes and reads as the browser would.

#include <cstdint>
#include <string>

#include "net/yriobuffer.h"

class SocketPairConnection : public YRStandardIOBuffer {
 public:
  /// Owns the descriptor and closes it when deleted.
  explicit SocketPairConnection(int32_t serverEnd);
  ~SocketPairConnection() override;

  /// Waits up to 50 ms for bytes; throws once the peer has closed.
  int32_t Receive() override;
  /// Writes the whole output, however slowly the peer reads.
  void Flush() override;

  /// The most bytes the output held at a flush.
  uint32_t largestOutput = 0;

 private:
  int32_t _serverEnd;
};

/// The browser's end.
class PeerEnd {
 public:
  /// Makes the pair; `serverEnd` receives the other descriptor.
  explicit PeerEnd(int32_t& serverEnd);
  ~PeerEnd();

  void Send(const std::string& bytes);
  /// What arrives until `quietMs` pass without bytes or the server closes.
  std::string Read(int32_t quietMs = 300);
  /// True when the server's end closes within `timeoutMs` (other bytes are dropped).
  bool SeesClose(int32_t timeoutMs = 30000);

  int32_t descriptor = -1;
};
