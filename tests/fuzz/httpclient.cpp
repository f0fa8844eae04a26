// The HTTP client reading what a fake peer on loopback answers: the input is
// the peer's answers, one per connection, separated by "{NEXT}"; "{PORT}" in
// an answer becomes the peer's port, so redirects can lead back to it. The
// client can reach nothing else: the resolver only knows "127.0.0.1", and a
// connection only goes to the peer's port. One peer serves the whole run and
// no end of a connection waits in TIME_WAIT: a listener for every input and
// the connections waiting there used up the loopback ports within a minute.

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/yrbytebuffer.h"
#include "foundation/yrexception.h"
#include "net/support/fakehttpserver.h"
#include "net/yrdatasource.h"

namespace {

std::atomic<int32_t> peerPort{0};
std::unique_ptr<FakeHttpServer> peer;
// Standard error as it was before libFuzzer closed it for the target
// (-close_fd_mask).
int reportTo = STDERR_FILENO;

// More connections than the client makes (a request and three redirects).
constexpr size_t kMostAnswers = 5;

// The input's answers; the connections after them are closed at once, as a
// silent peer would only wait for the client's time limit.
std::vector<FakeAnswer> answers_of(const std::string& input) {
  const std::string separator = "{NEXT}";
  std::vector<FakeAnswer> answers;
  size_t from = 0;
  while (from != std::string::npos && answers.size() < kMostAnswers) {
    const size_t end = input.find(separator, from);
    answers.push_back(ClosingAnswer({input.substr(from, end - from)}));
    from = end == std::string::npos ? end : end + separator.size();
  }
  while (answers.size() < kMostAnswers) answers.push_back(ClosingAnswer({""}));
  return answers;
}

// The client's fetch of "/doc" through every redirect; the client's sockets
// are closed when it returns.
void fetch_from_peer() {
  YRDataSourceRegistry registry;
  YRByteBuffer buffer(16384);
  try {
    const YRDataSourceID id = registry.Create(peer->Url("/doc"), YR_PROTOCOL_IN, "", "");
    int32_t result = YRDataSourceDescriptor::kProgress;
    while (result <= YRDataSourceDescriptor::kMultipartProgress) {
      if (result == YRDataSourceDescriptor::kRedirected) buffer.Clear();
      result = registry.Fetch(id, buffer);
    }
    registry.Result(id);
  } catch (const YRException&) {
    // Refused redirects and failed connections.
  } catch (int) {
    // A redirect to https.
  } catch (const std::invalid_argument&) {
    // A chunk size line without a size.
  }
}

// A harness that cannot run has found nothing in the client: it says so and
// ends without a crash report or a crash input.
[[noreturn]] void harness_failed(const char* reason) {
  dprintf(reportTo, "httpclient fuzz target: the harness cannot run: %s\n", reason);
  std::_Exit(EXIT_FAILURE);
}

}  // namespace

// The link wraps these two (-Wl,--wrap), so the client's sockets pass here.
extern "C" int __real_getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                                  addrinfo** found);
extern "C" int __wrap_getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                                  addrinfo** found) {
  if (node == nullptr || std::strcmp(node, "127.0.0.1") != 0) return EAI_NONAME;
  return __real_getaddrinfo(node, service, hints, found);
}

extern "C" int __real_connect(int descriptor, const sockaddr* address, socklen_t length);
extern "C" int __wrap_connect(int descriptor, const sockaddr* address, socklen_t length) {
  const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(address);
  if (address->sa_family != AF_INET || length < sizeof(sockaddr_in) ||
      ipv4->sin_addr.s_addr != htonl(INADDR_LOOPBACK) || ntohs(ipv4->sin_port) != peerPort) {
    errno = ECONNREFUSED;
    return -1;
  }
  // The client may close before the peer does: with a reset, its end never
  // waits in TIME_WAIT either.
  const linger reset{1, 0};
  setsockopt(descriptor, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
  return __real_connect(descriptor, address, length);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const int copy = dup(STDERR_FILENO);
  if (copy >= 0) reportTo = copy;
  try {
    peer = std::make_unique<FakeHttpServer>(std::vector<FakeAnswer>{});
  } catch (const std::exception& failure) {
    harness_failed(failure.what());
  }
  peerPort = peer->Port();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    peer->Play(answers_of(std::string(reinterpret_cast<const char*>(data), size)));
  } catch (const std::exception& failure) {
    harness_failed(failure.what());
  }
  fetch_from_peer();
  // The peer's thread ends with the input: libFuzzer looks for leaks between
  // inputs, and a request the thread was still reading would count as one.
  peer->End();
  return 0;
}
