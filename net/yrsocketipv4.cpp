/*
 * Implements the IPv4 socket base: binding to a dotted or loopback address, with optional waiting
 * while the address is in use, accepting connections, connecting through name resolution, and
 * short polls for readability and writability. Every method works on the one descriptor a kind
 * makes in Open, plus the port Bind records. Failures come back as status or error numbers and log
 * lines.
 */
#include "net/yrsocketipv4.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <iostream>
#include <system_error>
#include <thread>

#include "foundation/yrlog.h"

namespace {

/// An address in use is usually one a closed socket still holds for a while.
constexpr std::chrono::seconds kBindRetryWait{1};
/// WaitReadable only looks whether input is there, it does not wait for it.
constexpr int kReadableWaitMs = 10;
/// WaitWritable asks whether a write (or a connect in progress) can go on now.
const timespec kWritableWait{0, 1000};

// Turns an errno value into its message text for the connect error log line.
std::string error_text(int error) { return std::error_code(error, std::generic_category()).message(); }

// Datagram sockets cannot listen, so Bind checks the descriptor's kind before calling listen.
bool is_stream_socket(int32_t descriptor) {
  int type = 0;
  socklen_t length = sizeof(type);
  return getsockopt(descriptor, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_STREAM;
}

// Reads back the port the system picked after a bind to port 0; gives 0 when the local name cannot
// be read.
int32_t bound_port(int32_t descriptor) {
  sockaddr_in address{};
  socklen_t length = sizeof(address);
  if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  return ntohs(address.sin_port);
}

}  // namespace

YRSocket::YRSocket() { std::cout << "Socket created" << std::endl; }

// Only a descriptor that Open actually made is shut down; -1 means there is none.
YRSocket::~YRSocket() {
  if (_descriptor >= 0) {
    shutdown(_descriptor, SHUT_RDWR);
    close(_descriptor);
  }
  yrlog.Channel(1) << "socket closed, port " << _port << std::endl;
}

std::string YRSocket::Host() const { return std::string(); }

std::string YRSocket::Service() const { return std::string(); }

int32_t YRSocket::Bind(const std::string& address, int32_t port, int32_t backlog, bool retry) {
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(static_cast<uint16_t>(port));
  // Nothing here is meant to be reached from the network: no address means
  // loopback, not every address.
  if (address.empty()) {
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  } else if (inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1) {
    return EINVAL;
  }
  // With retry set, this loop sleeps one second per round for as long as the address stays in use,
  // with no limit on the number of rounds.
  while (bind(_descriptor, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) {
    const int error = errno;
    // Only an address in use can become free by waiting; any other error stays.
    if (!retry || error != EADDRINUSE) return error;
    yrlog.Channel(1) << "address in use" << std::endl;
    yrlog.Channel(1) << "waiting..." << std::endl;
    std::this_thread::sleep_for(kBindRetryWait);
  }
  // Example: Bind("", 0, 5, false) lets the system choose a loopback port, say 40123, and that
  // number, not 0, is logged and kept in _port.
  if (port == 0) port = bound_port(_descriptor);
  _port = port;
  yrlog.Channel(1) << "bound at port number " << _port << std::endl;
  // _port is already set when listen fails, and the errno of that failure is returned.
  if (is_stream_socket(_descriptor) && listen(_descriptor, backlog) != 0) return errno;
  return 0;
}

int32_t YRSocket::Accept() {
  sockaddr_in peer{};
  socklen_t length = sizeof(peer);
  // The accepted descriptor is non-blocking and close-on-exec from the start, so no separate fcntl
  // calls are needed; the caller owns it and must close it.
  const int32_t accepted = accept4(_descriptor, reinterpret_cast<sockaddr*>(&peer), &length,
                                   SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (accepted < 0) return -1;
  char peerHost[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &peer.sin_addr, peerHost, sizeof(peerHost));
  yrlog.Channel(1) << "connected with " << peerHost << " on port " << _port << std::endl;
  const int on = 1;
  // A failed keep-alive setting is only logged; the connection is still handed back.
  if (setsockopt(accepted, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof(on)) != 0) {
    yrlog.Channel(1) << "setsockopt() keepalive  failed" << std::endl;
  }
  return accepted;
}

int32_t YRSocket::Connect(const std::string& host, int32_t port) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int resolved = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (resolved != 0) {
    std::cerr << "getaddrinfo: " << gai_strerror(resolved) << std::endl;
    return 2;
  }
  // Only the first resolved address is tried.
  const int connected = connect(_descriptor, found->ai_addr, found->ai_addrlen);
  // errno is saved before freeaddrinfo can change it. EINPROGRESS from a non-blocking descriptor
  // counts as success, and WaitWritable later tells whether the connection was really made.
  const int error = errno;
  freeaddrinfo(found);
  if (connected == 0 || error == EINPROGRESS) return 0;
  yrlog.Channel(0) << "connect error (" << connected << ", " << error << ":" << error_text(error)
                   << ")" << std::endl;
  return 2;
}

int32_t YRSocket::WaitWritable() {
  pollfd entry{_descriptor, POLLOUT, 0};
  // kWritableWait is one microsecond, so this checks the present state rather than waiting.
  if (ppoll(&entry, 1, &kWritableWait, nullptr) <= 0 || (entry.revents & POLLOUT) == 0) return 0;
  int error = 0;
  socklen_t length = sizeof(error);
  if (getsockopt(_descriptor, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return 0;
  // A connect that failed leaves the socket writable too.
  return error == 0 ? 1 : 0;
}

int32_t YRSocket::WaitReadable() {
  pollfd entry{_descriptor, POLLIN, 0};
  return poll(&entry, 1, kReadableWaitMs);
}

int32_t YRSocket::Poll(int32_t timeoutMs) {
  pollfd entry{_descriptor, POLLIN | POLLPRI, 0};
  const int32_t result = poll(&entry, 1, timeoutMs);
  if (result <= 0) return result;
  static const struct {
    short event;
    const char* text;
  } kReported[] = {{POLLIN, " poll() POLLIN"},   {POLLHUP, " poll() POLLHUP"},
                   {POLLOUT, " poll() POLLOUT"}, {POLLPRI, " poll() POLLPRI"},
                   {POLLERR, " poll() POLLERR"}};
  // One write, so that lines of several threads do not mix.
  std::string events;
  // Example: revents of POLLIN|POLLHUP prints " poll() POLLIN poll() POLLHUP", always in table
  // order.
  for (const auto& reported : kReported) {
    if ((entry.revents & reported.event) != 0) events += reported.text;
  }
  std::cout << events + "\n" << std::flush;
  return result;
}
