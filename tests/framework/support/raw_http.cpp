/*
 * A minimal blocking HTTP/1.1 client over a loopback TCP socket, with helpers for waiting and for
 * running shell commands. Bytes read from the socket collect in _pending; Receive takes one
 * response from the front, parsing the status line and headers and then waiting for exactly
 * Content-Length body bytes, and leaves anything after it for the next call. Get and Post send a
 * request and then receive, so the requests on one connection go strictly one at a time. SeesClose
 * discards _pending and watches only for the end of the stream.
 */
#include "framework/support/raw_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

int connect_loopback(uint16_t port, int receiveBuffer) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The receive buffer is set before connect; 0 keeps the system default.
  if (fd >= 0 && receiveBuffer != 0) {
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // When either socket or connect fails, any socket made is closed and the call throws.
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (fd >= 0) close(fd);
    throw std::runtime_error("cannot connect");
  }
  return fd;
}

RawHttpConnection::RawHttpConnection(uint16_t port) : _fd(connect_loopback(port)) {}

RawHttpConnection::~RawHttpConnection() { Close(); }

void RawHttpConnection::Close() {
  if (_fd >= 0) close(_fd);
  _fd = -1;
}

void RawHttpConnection::Send(const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // With MSG_NOSIGNAL a send to a closed peer returns an error instead of raising SIGPIPE; a
    // short send continues from where it stopped.
    const ssize_t n = send(_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) throw std::runtime_error("send failed");
    sent += static_cast<size_t>(n);
  }
}

bool RawHttpConnection::_fill(int timeoutMs) {
  pollfd ready{_fd, POLLIN, 0};
  // A time-out, a poll error, a closed peer or a recv error all give false, which Receive treats
  // as a failure.
  if (poll(&ready, 1, timeoutMs) <= 0) return false;
  char buffer[65536];
  const ssize_t n = recv(_fd, buffer, sizeof buffer, 0);
  if (n <= 0) return false;
  _pending.append(buffer, static_cast<size_t>(n));
  return true;
}

RawResponse RawHttpConnection::Receive(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Gives the milliseconds left, recomputed before each read, so the whole response shares one
  // deadline.
  auto left = [&] {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                deadline - std::chrono::steady_clock::now())
                                .count());
  };
  size_t headerEnd;
  while ((headerEnd = _pending.find("\r\n\r\n")) == std::string::npos) {
    if (left() <= 0 || !_fill(left())) throw std::runtime_error("no response header");
  }
  RawResponse response;
  const std::string header = _pending.substr(0, headerEnd);
  size_t lineEnd = header.find("\r\n");
  response.statusLine = header.substr(0, lineEnd);
  // The status code starts after "HTTP/1.1 " (9 characters): "HTTP/1.1 200 OK" gives 200.
  if (response.statusLine.size() > 9) response.status = std::atoi(response.statusLine.c_str() + 9);
  // Each pass takes the line after the next CRLF; the last header line has no CRLF after it inside
  // header, so find gives npos and the line runs to the end.
  while (lineEnd != std::string::npos) {
    const size_t start = lineEnd + 2;
    lineEnd = header.find("\r\n", start);
    const std::string line = header.substr(start, lineEnd == std::string::npos ? std::string::npos
                                                                                : lineEnd - start);
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    // Names are lowercased so that lookups ignore case; a repeated header keeps its last value.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t valueStart = colon + 1;
    while (valueStart < line.size() && line[valueStart] == ' ') ++valueStart;
    response.headers[name] = line.substr(valueStart);
  }
  // Without Content-Length the body is taken as empty.
  const size_t length = std::stoul(response.headers.count("content-length")
                                       ? response.headers["content-length"]
                                       : std::string("0"));
  // Example: if the header ends at 96, the blank line fills 96 to 99, and a 10-byte body needs
  // _pending to hold 110 bytes.
  while (_pending.size() < headerEnd + 4 + length) {
    if (left() <= 0 || !_fill(left())) throw std::runtime_error("body cut short");
  }
  response.body = _pending.substr(headerEnd + 4, length);
  // Only this response's bytes are removed; anything after them stays for the next Receive.
  _pending.erase(0, headerEnd + 4 + length);
  return response;
}

RawResponse RawHttpConnection::Get(const std::string& target) {
  Send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  return Receive();
}

RawResponse RawHttpConnection::Post(const std::string& target, const std::string& form) {
  Send("POST " + target +
       " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
       "Content-Length: " +
       std::to_string(form.size()) + "\r\n\r\n" + form);
  return Receive();
}

// SHUT_WR sends the end of stream to the server, while the socket can still read the reply.
void RawHttpConnection::FinishSending() { shutdown(_fd, SHUT_WR); }

bool RawHttpConnection::SeesClose(int timeoutMs) {
  // Pending bytes are dropped, as are bytes read during the wait; only end of stream or a receive
  // error counts as a close.
  _pending.clear();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{_fd, POLLIN, 0};
    // Polling in 100 ms steps lets the loop keep checking the deadline.
    if (poll(&ready, 1, 100) <= 0) continue;
    char buffer[65536];
    if (recv(_fd, buffer, sizeof buffer, 0) <= 0) return true;
  }
  return false;
}

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition is tested before the deadline, so a condition that already holds gives true even
  // with a zero limit.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::string run_command(const std::string& command) {
  std::string output;
  // popen runs the command through the shell; only standard output is read, and pclose's exit
  // status is ignored.
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  return output;
}
