/*
 * Wraps TCP sockets for IPv4 and IPv6 through POSIX calls: a listener holds up to two descriptors,
 * one per address family, while a connected or accepted socket uses only the first. Bind resolves
 * the address and fills both slots, and Accept polls each listener in turn and hands a new
 * descriptor to the client object through AcceptFrom. Reads, blocking writes and non-blocking
 * writes or file sends report progress through out-parameters, and each new connection gets the
 * stored send time-out. Poll sets the readable flag that Accept and IsReadable read, so that flag
 * reflects only the latest poll.
 */
#include "net/yrsocket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iostream>
#include <memory>

#include "foundation/yrlog.h"
#include "foundation/yrscheduler.h"

namespace {

using AddressList = std::unique_ptr<addrinfo, decltype(&freeaddrinfo)>;

// Resolves host and port; on failure reports the resolver's text and gives null.
AddressList resolve(const char* host, const std::string& port, const addrinfo& hints) {
  addrinfo* found = nullptr;
  const int rc = getaddrinfo(host, port.c_str(), &hints, &found);
  if (rc != 0) {
    std::cerr << "getaddrinfo: " << gai_strerror(rc) << std::endl;
    // A null list tells the caller that resolution failed; Bind turns it into 1, Connect into 2.
    return AddressList(nullptr, freeaddrinfo);
  }
  return AddressList(found, freeaddrinfo);
}

void close_descriptor(int32_t& descriptor) {
  if (descriptor < 0) return;
  // Shutdown ends both directions before the descriptor is released; setting -1 afterwards makes a
  // second call return at once, as in the destructor.
  shutdown(descriptor, SHUT_RDWR);
  close(descriptor);
  descriptor = -1;
}

void set_send_timeout(int32_t descriptor, int32_t milliseconds) {
  timeval limit{};
  // For example, 1500 ms gives tv_sec 1 and tv_usec 500000.
  limit.tv_sec = milliseconds / 1000;
  limit.tv_usec = (milliseconds % 1000) * 1000;
  setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
}

uint16_t bound_port(int32_t descriptor) {
  sockaddr_storage address{};
  socklen_t length = sizeof(address);
  // Gives 0 when the name cannot be read; Bind then reports port 0.
  if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  // sockaddr_storage fits either family, and its family field picks the layout that holds the
  // port.
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
  return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

// Connects within the connect time-out; a job that is to end gives up at
// once instead.
bool connect_within(int32_t descriptor, const sockaddr* address, socklen_t length) {
  const int flags = fcntl(descriptor, F_GETFL);
  // Non-blocking, so connect returns at once with EINPROGRESS instead of waiting on the system's
  // own time-out; the flags are restored at the end whatever the outcome.
  if (flags < 0 || fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) < 0) return false;
  bool connected = connect(descriptor, address, length) == 0;
  if (!connected && errno == EINPROGRESS) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(yrnet::kConnectTimeoutMs);
    for (auto now = Clock::now(); now < deadline && !yr_job_stopping(); now = Clock::now()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
      pollfd entry{descriptor, POLLOUT, 0};
      // The wait is at most kWritablePollMs, so a stopping job is noticed soon, and the time left
      // plus one: 0.4 ms left truncates to 0, which would poll without waiting, and becomes 1.
      const int ready = poll(&entry, 1, static_cast<int>(std::min<int64_t>(
                                            left.count() + 1, yrnet::kWritablePollMs)));
      if (ready < 0 && errno != EINTR) break;
      // Time-out or interruption: the loop checks the deadline and the stop flag again.
      if (ready <= 0) continue;
      int error = 0;
      socklen_t size = sizeof(error);
      // Writable means the attempt has finished; SO_ERROR tells whether it succeeded or was, say,
      // refused.
      connected = getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
      break;
    }
  }
  fcntl(descriptor, F_SETFL, flags);
  return connected;
}

// Opens, binds and listens on the first address of the family that allows it.
int32_t listen_on_family(const addrinfo* addresses, int family, int32_t backlog) {
  for (const addrinfo* a = addresses; a != nullptr; a = a->ai_next) {
    if (a->ai_family != family) continue;
    // SOCK_CLOEXEC keeps the descriptor out of programs started through exec.
    int32_t descriptor = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (descriptor < 0) continue;
    const int on = 1;
    const int off = 0;
    // Lets a restart bind the port while old connections still linger in TIME_WAIT.
    setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    // With IPV6_V6ONLY off the IPv6 socket also takes IPv4 peers; a later AF_INET bind that
    // collides with it fails, leaving that slot -1 without failing Bind.
    if (family == AF_INET6) setsockopt(descriptor, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof(off));
    // A failed bind tries the next address of this family, but a failed listen gives up on the
    // family.
    if (bind(descriptor, a->ai_addr, a->ai_addrlen) != 0) {
      close(descriptor);
      continue;
    }
    if (listen(descriptor, backlog) != 0) {
      close(descriptor);
      return -1;
    }
    return descriptor;
  }
  return -1;
}

}  // namespace

YRSocketIPvx::~YRSocketIPvx() {
  close_descriptor(_descriptor1);
  close_descriptor(_descriptor2);
}

int32_t YRSocketIPvx::Bind(const std::string& address, int32_t& port, int32_t backlog) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  // Only the listener's own address: with no address the resolver gives
  // loopback, never the wildcard, so the server is not open to the network.
  const AddressList addresses = resolve(address.empty() ? nullptr : address.c_str(),
                                        std::to_string(static_cast<uint32_t>(port)), hints);
  if (!addresses) return 1;

  // IPv6 is tried first, then IPv4, each filling its own slot.
  int32_t* slots[] = {&_descriptor1, &_descriptor2};
  const int families[] = {AF_INET6, AF_INET};
  for (int i = 0; i < 2; ++i) {
    *slots[i] = listen_on_family(addresses.get(), families[i], backlog);
    if (*slots[i] < 0) continue;
    // With port 0 the number the system chose is read back and returned through port.
    if (port == 0) port = bound_port(*slots[i]);
    yrlog.Channel(1) << "bound at port number " << port << std::endl;
    _port = port;
  }
  // One listening family is enough for success.
  if (_descriptor1 >= 0 || _descriptor2 >= 0) {
    _bound = true;
    return 0;
  }
  std::cerr << "Could not bind" << std::endl;
  return 1;
}

int32_t YRSocketIPvx::Connect(const std::string& host, int32_t port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  const AddressList addresses = resolve(host.c_str(), std::to_string(port), hints);
  if (!addresses) return 2;

  // Any earlier connection is closed first; if every address fails, the object is left with no
  // descriptor.
  close_descriptor(_descriptor1);
  for (const addrinfo* a = addresses.get(); a != nullptr; a = a->ai_next) {
    const int32_t descriptor = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (descriptor < 0) continue;
    if (!connect_within(descriptor, a->ai_addr, a->ai_addrlen)) {
      close(descriptor);
      // A stop abandons the rest of the address list, so Connect returns 2 promptly.
      if (yr_job_stopping()) break;
      continue;
    }
    _descriptor1 = descriptor;
    // The stored time-out is applied to each new descriptor, as SetSendTimeout may have run before
    // it existed.
    _apply_send_timeout();
    _closed = false;
    return 0;
  }
  std::cerr << "Could not connect" << std::endl;
  return 2;
}

int32_t YRSocketIPvx::Accept(YRSocketIPvx& client, int32_t timeoutMs) {
  // Listeners are polled one after the other, so with two listeners and no connection a 500 ms
  // time-out can take up to 1000 ms.
  for (int32_t listening : {_descriptor1, _descriptor2}) {
    if (listening < 0) continue;
    Poll(timeoutMs, listening);
    if (!_readable) continue;
    const int32_t accepted = client.AcceptFrom(listening);
    // If accepting on the first listener fails, the second is still tried; -1 means no connection
    // this round.
    if (accepted >= 0) return accepted;
  }
  return -1;
}

int32_t YRSocketIPvx::AcceptFrom(int32_t listeningDescriptor) {
  sockaddr_storage peer{};
  socklen_t length = sizeof(peer);
  const int32_t accepted =
      accept4(listeningDescriptor, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
  if (accepted < 0) return accepted;
  // The client object takes the new descriptor, closing any it held.
  close_descriptor(_descriptor1);
  _descriptor1 = accepted;
  _apply_send_timeout();
  // Answers go out in pieces; without this, a small last piece waits for the
  // peer's delayed acknowledgement of the one before (40 ms an answer on a
  // kept-alive connection). Pieces that belong together are held back with
  // MSG_MORE instead.
  const int on = 1;
  setsockopt(accepted, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
  _closed = false;
  // Numeric forms only, so accepting never waits on a name lookup.
  getnameinfo(reinterpret_cast<sockaddr*>(&peer), length, _peerHost, sizeof(_peerHost),
              _peerService, sizeof(_peerService), NI_NUMERICHOST | NI_NUMERICSERV);
  return accepted;
}

int32_t YRSocketIPvx::Poll(int32_t timeoutMs, int32_t descriptor) {
  _readable = false;
  pollfd entry{descriptor, POLLIN | POLLPRI, 0};
  const int32_t result = poll(&entry, 1, timeoutMs);
  if (result < 0) yrlog.Channel(0) << "poll() failed" << std::endl;
  // POLLPRI or an error alone leaves the flag false even though the result is positive.
  if (result > 0 && (entry.revents & POLLIN) != 0) _readable = true;
  return result;
}

int32_t YRSocketIPvx::PollConnection(int32_t timeoutMs) { return Poll(timeoutMs, _descriptor1); }

bool YRSocketIPvx::IsReadable() {
  // A failed poll gives a non-zero result, but the flag stays false, so this yields false.
  return Poll(yrnet::kReadyPollMs, _descriptor1) != 0 && _readable;
}

int32_t YRSocketIPvx::WaitWritable(int32_t timeoutMs) {
  if (_descriptor1 < 0) return -1;
  pollfd entry{_descriptor1, POLLOUT, 0};
  const int32_t result = poll(&entry, 1, timeoutMs);
  if (result < 0) {
    // An interrupted wait counts as a time-out, so the caller simply waits again.
    if (errno == EINTR) return 0;
    yrlog.Channel(0) << "poll() failed" << std::endl;
    return -1;
  }
  if (result == 0) return 0;
  // 1 only when writable with no error or hang-up; a reset or closed peer gives -1.
  return (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 ? -1 : 1;
}

void YRSocketIPvx::ShutdownSending() {
  // Sends the end of stream while reading stays possible.
  if (_descriptor1 >= 0) shutdown(_descriptor1, SHUT_WR);
}

void YRSocketIPvx::SetSendTimeout(int32_t milliseconds) {
  // Stored so that a later Connect or AcceptFrom applies it; with no descriptor it is only stored.
  _sendTimeoutMs = milliseconds;
  _apply_send_timeout();
}

void YRSocketIPvx::_apply_send_timeout() {
  if (_descriptor1 < 0) return;
  set_send_timeout(_descriptor1, _sendTimeoutMs);
}

ssize_t YRSocketIPvx::_send(const void* bytes, uint32_t length, int flags) {
  ssize_t sent;
  do {
    // No SIGPIPE for a peer that has gone: the caller sees the failure.
    sent = send(_descriptor1, bytes, length, MSG_NOSIGNAL | flags);
  } while (sent < 0 && errno == EINTR);
  return sent;
}

int32_t YRSocketIPvx::Write(const void* bytes, uint32_t length, uint32_t& written) {
  if (_descriptor1 < 0) {
    std::cout << "no socket" << std::endl;
    return 0;
  }
  const ssize_t sent = _send(bytes, length, 0);
  // An error counts as nothing written; 0 only when all bytes went out, so 100 of 300 sent gives
  // written 100 and 3.
  written = sent < 0 ? 0 : static_cast<uint32_t>(sent);
  return written == length ? 0 : 3;
}

int32_t YRSocketIPvx::WriteAvailable(const void* bytes, uint32_t length, uint32_t& written,
                                     bool more) {
  written = 0;
  if (_descriptor1 < 0) return -1;
  // MSG_MORE lets the kernel hold this piece to join it with the next one.
  const ssize_t sent = _send(bytes, length, MSG_DONTWAIT | (more ? MSG_MORE : 0));
  // A full send buffer gives 3 with written 0, so the caller waits for writability and tries
  // again; other errors give -1.
  if (sent < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? 3 : -1;
  written = static_cast<uint32_t>(sent);
  return written == length ? 0 : 3;
}

int32_t YRSocketIPvx::SendFileAvailable(int32_t file, uint64_t offset, uint64_t count,
                                        uint64_t& written) {
  written = 0;
  if (_descriptor1 < 0) return -1;
  // sendfile has no "don't wait" flag: the socket waits for nothing only
  // for this call.
  const int flags = fcntl(_descriptor1, F_GETFL);
  // If the flags cannot be changed, nothing is sent and -1 is returned.
  if (flags < 0 || fcntl(_descriptor1, F_SETFL, flags | O_NONBLOCK) < 0) return -1;
  off_t position = static_cast<off_t>(offset);
  ssize_t sent;
  do {
    // A partial send still returns 0; callers compare written with count.
    sent = sendfile(_descriptor1, file, &position, count);
  } while (sent < 0 && errno == EINTR);
  // Saved before fcntl can overwrite errno.
  const int sendError = errno;
  fcntl(_descriptor1, F_SETFL, flags);
  if (sent < 0) return sendError == EAGAIN || sendError == EWOULDBLOCK ? 3 : -1;
  written = static_cast<uint64_t>(sent);
  return 0;
}

int32_t YRSocketIPvx::Read(void* buffer, uint32_t length, uint32_t& got) {
  ssize_t count;
  do {
    count = read(_descriptor1, buffer, length);
  } while (count < 0 && errno == EINTR);
  // Positive is data, zero is end of stream and marks the socket closed, negative is an error kept
  // in _lastError.
  if (count > 0) {
    got = static_cast<uint32_t>(count);
  } else if (count == 0) {
    got = 0;
    _closed = true;
  } else {
    _lastError = errno;
    // A peer that resets is nothing unusual: one whole line on the log, not
    // standard output, where threads would interleave it.
    yrlog.Channel(1) << "error in read (errno=" << _lastError << ")" << std::endl;
    got = 0;
  }
  // Always 0; callers tell the outcomes apart by got and the closed flag.
  return 0;
}

int32_t YRSocketIPvx::ReadIfReady(void* buffer, uint32_t length, uint32_t& got) {
  // Waits at most kReadyPollMs; no data gives got 0 without marking the socket closed, unlike a
  // Read that reaches end of stream.
  if (IsReadable()) return Read(buffer, length, got);
  got = 0;
  return 0;
}

std::string YRSocketIPvx::Host() const { return _peerHost; }

std::string YRSocketIPvx::Service() const { return _peerService; }
