/*
 * A non-blocking IPv4 datagram socket that is tied to one peer, which is given as a dotted address
 * and a port. Open makes the descriptor once, Send addresses every datagram to that peer, and
 * Receive takes datagrams from any sender.
 */
#include "net/yrudpsocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <utility>

YRUDPSocket::YRUDPSocket(std::string peerAddress, int32_t peerPort)
    : _peerAddress(std::move(peerAddress)), _peerPort(peerPort) {}

int32_t YRUDPSocket::Open() {
  // Open refuses a second descriptor and any retry after a failed attempt.
  if (_error || _descriptor >= 0) return -1;
  _descriptor = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (_descriptor < 0) {
    _lastError = errno;
    _error = true;
    _errorText = "Failed to create socket";
    return -1;
  }
  return 0;
}

int32_t YRUDPSocket::Send(const void* bytes, uint32_t length, uint32_t& sent) {
  sent = 0;
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(static_cast<uint16_t>(_peerPort));
  // The peer is parsed again on every send and must be a dotted address; a host name fails here
  // with EDESTADDRREQ.
  if (inet_pton(AF_INET, _peerAddress.c_str(), &peer.sin_addr) != 1) {
    _lastError = EDESTADDRREQ;
    return 3;
  }
  const ssize_t count =
      sendto(_descriptor, bytes, length, 0, reinterpret_cast<const sockaddr*>(&peer), sizeof(peer));
  if (count < 0) {
    _lastError = errno;
    return 3;
  }
  sent = static_cast<uint32_t>(count);
  return sent == length ? 0 : 3;
}

int32_t YRUDPSocket::Receive(void* buffer, uint32_t length, uint32_t& got) {
  got = 0;
  // The sender's address is discarded. Because the descriptor is non-blocking, an empty queue ends
  // up in the errno branch with got left at 0.
  const ssize_t count = recvfrom(_descriptor, buffer, length, 0, nullptr, nullptr);
  if (count < 0) {
    _lastError = errno;
  } else if (count == 0) {
    _closed = true;
  } else {
    got = static_cast<uint32_t>(count);
  }
  return 0;
}
