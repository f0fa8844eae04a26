#pragma once
// A listener on 127.0.0.1 port 0 with one connection made to it, for tests
// that need two real connected sockets.

#include <cstdint>
#include <memory>
#include <string>

#include "net/yrsocket.h"

struct LoopbackPair {
  LoopbackPair();

  /// Hands the accepted end over (for a connection that takes ownership).
  YRSocketIPvx* ReleaseAccepted() { return accepted.release(); }
  /// Writes the whole text through the client end.
  void SendFromClient(const std::string& bytes);

  std::unique_ptr<YRSocketIPvx> listener;
  std::unique_ptr<YRSocketIPvx> client;
  std::unique_ptr<YRSocketIPvx> accepted;
  int32_t port = 0;
};

/// The local port of a connected descriptor.
int32_t LocalPort(int32_t descriptor);
