#include "tests/net/support/fakehttpserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace {

constexpr int32_t kStopCheckMs = 50;
// Long enough that the client has taken the previous piece in its own read.
constexpr std::chrono::milliseconds kPauseBetweenPieces{60};

void send_all(int32_t client, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t count = send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (count <= 0) return;
    sent += static_cast<size_t>(count);
  }
}

std::string with_port(std::string text, int32_t port) {
  const std::string placeholder = "{PORT}";
  for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder)) {
    text.replace(at, placeholder.size(), std::to_string(port));
  }
  return text;
}

}  // namespace

FakeAnswer Answer(std::vector<std::string> pieces) { return FakeAnswer{std::move(pieces), false}; }

FakeAnswer ClosingAnswer(std::vector<std::string> pieces) {
  return FakeAnswer{std::move(pieces), true};
}

FakeHttpServer::FakeHttpServer(std::vector<FakeAnswer> answers) : _answers(std::move(answers)) {
  _listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  if (_listener < 0 || bind(_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(_listener, 16) != 0 ||
      getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("fake server cannot listen");
  }
  _port = ntohs(address.sin_port);
  _thread = std::thread([this] { _serve(); });
}

FakeHttpServer::~FakeHttpServer() {
  _stop = true;
  // Wakes a wait for a connection that is not coming.
  shutdown(_listener, SHUT_RDWR);
  _thread.join();
  for (int32_t client : _openClients) close(client);
  close(_listener);
}

std::string FakeHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(_port) + path;
}

std::vector<std::string> FakeHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _requests;
}

size_t FakeHttpServer::Connections() const { return Requests().size(); }

void FakeHttpServer::_serve() {
  for (const FakeAnswer& answer : _answers) {
    int32_t client = -1;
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

bool FakeHttpServer::_accept_one(int32_t& client) {
  while (!_stop) {
    pollfd entry{_listener, POLLIN, 0};
    if (poll(&entry, 1, kStopCheckMs) <= 0) continue;
    client = accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client >= 0) return true;
  }
  return false;
}

std::string FakeHttpServer::_read_request(int32_t client) {
  std::string request;
  while (!_stop && request.find("\r\n\r\n") == std::string::npos) {
    pollfd entry{client, POLLIN, 0};
    if (poll(&entry, 1, kStopCheckMs) <= 0) continue;
    char area[1024];
    const ssize_t count = read(client, area, sizeof(area));
    if (count <= 0) break;
    request.append(area, static_cast<size_t>(count));
  }
  return request;
}

void FakeHttpServer::_play(int32_t client, const FakeAnswer& answer) {
  for (size_t i = 0; i < answer.pieces.size() && !_stop; ++i) {
    if (i > 0) std::this_thread::sleep_for(kPauseBetweenPieces);
    send_all(client, with_port(answer.pieces[i], _port));
  }
}
