#include "net/support/refusing_port.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

RefusingPort::RefusingPort() {
  // Neither SO_REUSEADDR nor SO_REUSEPORT: with either one set here, a
  // listener that sets the same option (ours set SO_REUSEADDR) may bind this
  // port and listen on it. Without them every other bind of the port fails,
  // on 127.0.0.1 or a wildcard address, IPv4 or IPv6.
  _descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  if (_descriptor < 0 || bind(_descriptor, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      getsockname(_descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    const std::string reason = std::strerror(errno);
    if (_descriptor >= 0) close(_descriptor);
    throw std::runtime_error("cannot hold a loopback port: " + reason);
  }
  _port = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() { close(_descriptor); }

std::string RefusingPort::HostAndPort() const { return "127.0.0.1:" + std::to_string(_port); }
