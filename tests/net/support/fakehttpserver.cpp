/*
 * Runs a scripted HTTP server on a loopback port in its own thread. The constructor binds and
 * starts _serve. For each FakeAnswer in turn, _serve accepts one connection, reads the request up
 * to its blank line and records it under _mutex. It then sends the pieces with pauses between
 * them, and either closes the socket or keeps it in _openClients. The eventfd _wake, together with
 * the atomic _stop, lets End break any wait, join the thread and close every kept or
 * never-accepted connection. Play calls End, clears the recorded requests and restarts on the same
 * listener, and _start drains _wake so the new script is not woken at once.
 */
#include "tests/net/support/fakehttpserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace {

// Between the pieces of a trickled answer: most reach the client apart.
constexpr std::chrono::milliseconds kPauseBetweenPieces{2};

void send_all(int32_t client, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE that
    // would end the test process.
    const ssize_t count = send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    // Stops at the first error, so a peer that has gone just receives less.
    if (count <= 0) return;
    sent += static_cast<size_t>(count);
  }
}

// Waits until the descriptor is readable (or closed); false when the time
// passed (-1 ms: never) or `wake` (when not -1) became readable first.
bool first_readable(int32_t descriptor, int32_t wake, int32_t timeoutMs) {
  // poll skips an entry whose descriptor is negative, so a wake of -1 is never reported.
  pollfd entries[2] = {{descriptor, POLLIN, 0}, {wake, POLLIN, 0}};
  int ready;
  do {
    ready = poll(entries, 2, timeoutMs);
  } while (ready < 0 && errno == EINTR);
  // When wake and descriptor are ready together, wake wins and the result is false.
  return ready > 0 && entries[1].revents == 0 && entries[0].revents != 0;
}

// One pass: replacing in place would move the rest of the text each time.
std::string with_port(const std::string& text, int32_t port) {
  const std::string_view placeholder = "{PORT}";
  const std::string number = std::to_string(port);
  std::string result;
  size_t from = 0;
  for (size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, from)) {
    result.append(text, from, at - from).append(number);
    from = at + placeholder.size();
  }
  return result.append(text, from, std::string::npos);
}

}  // namespace

FakeAnswer Answer(std::vector<std::string> pieces) { return FakeAnswer{std::move(pieces), false}; }

FakeAnswer ClosingAnswer(std::vector<std::string> pieces) {
  return FakeAnswer{std::move(pieces), true};
}

std::string Chunk(const std::string& data) {
  char size[20];
  // The size is in hex, so 26 bytes of data give "1a\r\n" before the data.
  std::snprintf(size, sizeof(size), "%zx\r\n", data.size());
  return size + data + "\r\n";
}

FakeAnswer Trickled(const FakeAnswer& answer, size_t pieceBytes) {
  // Keeps closeAfter but replaces the pause with the short one between pieces.
  FakeAnswer trickled{{}, answer.closeAfter, kPauseBetweenPieces};
  const std::string placeholder = "{PORT}";
  for (const std::string& piece : answer.pieces) {
    for (size_t at = 0; at < piece.size();) {
      // The port is put in piece by piece: its placeholder stays whole.
      const size_t length = piece.compare(at, placeholder.size(), placeholder) == 0
                          ? placeholder.size()
                          : std::min(pieceBytes, piece.find(placeholder, at) - at);
      trickled.pieces.push_back(piece.substr(at, length));
      at += length;
    }
  }
  return trickled;
}

FakeHttpServer::FakeHttpServer(std::vector<FakeAnswer> answers) : _answers(std::move(answers)) {
  _listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Non-blocking, so the draining read in _start returns at once when the counter is already 0.
  _wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // The port stays 0, so the kernel picks a free one, which getsockname then reports.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  if (_listener < 0 || _wake < 0 ||
      bind(_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(_listener, 16) != 0 ||
      getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // errno is saved before close can change it.
    const std::string reason = std::strerror(errno);
    if (_listener >= 0) close(_listener);
    if (_wake >= 0) close(_wake);
    throw std::runtime_error("fake server cannot listen: " + reason);
  }
  _port = ntohs(address.sin_port);
  _start();
}

FakeHttpServer::~FakeHttpServer() {
  // The thread is stopped before the descriptors it polls are closed.
  End();
  close(_listener);
  close(_wake);
}

void FakeHttpServer::Play(std::vector<FakeAnswer> answers) {
  // The thread must have ended before _answers is replaced, since _serve walks it.
  End();
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _requests.clear();
  }
  _answers = std::move(answers);
  _start();
}

void FakeHttpServer::End() {
  // Without a running thread there is nothing to stop, so End can be called again, for example by
  // the destructor after a test's own call.
  if (!_thread.joinable()) return;
  _stop = true;
  // Makes _wake readable, which ends any poll in _readable or in a pause of _play.
  eventfd_write(_wake, 1);
  _thread.join();
  // Only after the join, so the serving thread no longer touches _openClients.
  for (int32_t client : _openClients) close(client);
  _openClients.clear();
  // Connections that were never accepted.
  while (first_readable(_listener, -1, 0)) {
    const int32_t waiting = accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (waiting < 0) break;
    close(waiting);
  }
}

void FakeHttpServer::_start() {
  eventfd_t ignored;
  // Clears the count that the last End wrote, so the new thread's first wait is not woken by it.
  eventfd_read(_wake, &ignored);
  _stop = false;
  // The thread uses this; End joins it before the object goes away.
  _thread = std::thread([this] { _serve(); });
}

std::string FakeHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(_port) + path;
}

std::vector<std::string> FakeHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _requests;
}

// One request is recorded per accepted connection, so the counts match.
size_t FakeHttpServer::Connections() const { return Requests().size(); }

void FakeHttpServer::_serve() {
  for (const FakeAnswer& answer : _answers) {
    int32_t client = -1;
    // false means the script is to end, so the remaining answers are skipped.
    if (!_accept_one(client)) return;
    const std::string request = _read_request(client);
    {
      std::lock_guard<std::mutex> lock(_mutex);
      _requests.push_back(request);
    }
    _play(client, answer);
    if (answer.closeAfter) {
      close(client);
    } else {
      _openClients.push_back(client);
    }
  }
}

bool FakeHttpServer::_readable(int32_t descriptor) const {
  // false on a wake, and also when _stop is already set even though the descriptor became
  // readable.
  return first_readable(descriptor, _wake, -1) && !_stop;
}

bool FakeHttpServer::_accept_one(int32_t& client) {
  while (_readable(_listener)) {
    client = accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
    // A failed accept goes back to waiting.
    if (client < 0) continue;
    // Once the server has closed and its end is acknowledged, the connection
    // is gone at once (the peer's later end is reset): it never waits in
    // TIME_WAIT, so many scripts in a row leave no ports behind.
    const int32_t orphanSeconds = -1;
    setsockopt(client, IPPROTO_TCP, TCP_LINGER2, &orphanSeconds, sizeof(orphanSeconds));
    // Each piece leaves at once, however small.
    const int32_t noDelay = 1;
    // Without this, small pieces could be held back and merged before sending.
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof(noDelay));
    return true;
  }
  return false;
}

std::string FakeHttpServer::_read_request(int32_t client) {
  std::string request;
  // Stops at the blank line, on peer close or error, or when the script ends, so the request may
  // be incomplete. Bytes after the blank line that came in the same read are kept.
  while (request.find("\r\n\r\n") == std::string::npos && _readable(client)) {
    char area[1024];
    const ssize_t count = read(client, area, sizeof(area));
    if (count <= 0) break;
    request.append(area, static_cast<size_t>(count));
  }
  return request;
}

void FakeHttpServer::_play(int32_t client, const FakeAnswer& answer) {
  for (size_t i = 0; i < answer.pieces.size() && !_stop; ++i) {
    // The first piece goes out without a pause. A pause that _wake interrupts means End was
    // called, so the rest of the answer is dropped.
    if (i > 0 && first_readable(_wake, -1, static_cast<int32_t>(answer.pause.count()))) {
      return;
    }
    // The placeholder is replaced when the piece is sent, so a trickled "{PORT}" goes out as the
    // full number.
    send_all(client, with_port(answer.pieces[i], _port));
  }
}
