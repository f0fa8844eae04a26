#include "net/support/socketpair_connection.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "foundation/yrexception.h"

namespace {

bool wait_for(int32_t descriptor, short events, int32_t timeoutMs) {
  pollfd watched{descriptor, events, 0};
  return poll(&watched, 1, timeoutMs) > 0;
}

}  // namespace

SocketPairConnection::SocketPairConnection(int32_t serverEnd)
    : YRStandardIOBuffer(8192, 8192), _serverEnd(serverEnd) {
  deadline = 2000000000;
}

SocketPairConnection::~SocketPairConnection() { close(_serverEnd); }

int32_t SocketPairConnection::Receive() {
  if (!wait_for(_serverEnd, POLLIN, 50)) return 0;
  char bytes[4096];
  const ssize_t got = read(_serverEnd, bytes, sizeof(bytes));
  if (got <= 0) throw YRException("peer closed", __LINE__, "test");
  std::lock_guard<std::mutex> lock(inputMutex);
  input.Write(bytes, static_cast<uint32_t>(got));
  return 1;
}

void SocketPairConnection::Flush() {
  std::lock_guard<std::mutex> lock(outputMutex);
  largestOutput = std::max(largestOutput, output.Length());
  while (output.Length() > 0) {
    if (!wait_for(_serverEnd, POLLOUT, 5000)) {
      closed = true;
      return;
    }
    const ssize_t sent = send(_serverEnd, output.Data(), output.Length(), MSG_NOSIGNAL);
    if (sent <= 0) {
      closed = true;
      return;
    }
    output.Consume(static_cast<uint32_t>(sent));
  }
}

PeerEnd::PeerEnd(int32_t& serverEnd) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    throw std::runtime_error("socketpair");
  }
  serverEnd = ends[0];
  descriptor = ends[1];
}

PeerEnd::~PeerEnd() { close(descriptor); }

void PeerEnd::Send(const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(descriptor, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) throw std::runtime_error("peer write");
    sent += static_cast<size_t>(n);
  }
}

std::string PeerEnd::Read(int32_t quietMs) {
  std::string text;
  char bytes[65536];
  while (wait_for(descriptor, POLLIN, quietMs)) {
    const ssize_t got = read(descriptor, bytes, sizeof(bytes));
    if (got <= 0) break;
    text.append(bytes, static_cast<size_t>(got));
  }
  return text;
}

bool PeerEnd::SeesClose(int32_t timeoutMs) {
  char bytes[4096];
  while (wait_for(descriptor, POLLIN, timeoutMs)) {
    if (read(descriptor, bytes, sizeof(bytes)) <= 0) return true;
  }
  return false;
}
