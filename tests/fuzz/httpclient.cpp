// The HTTP client reading what a fake peer on loopback answers: the input is
// the peer's answers, one per connection, separated by "{NEXT}"; "{PORT}" in
// an answer becomes the peer's port, so redirects can lead back to it. The
// client can reach nothing else: the resolver only knows "127.0.0.1", and a
// connection only goes to the peer's port.

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/yrbytebuffer.h"
#include "foundation/yrexception.h"
#include "net/support/fakehttpserver.h"
#include "net/yrdatasource.h"

namespace {

std::atomic<int32_t> peerPort{0};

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
  return __real_connect(descriptor, address, length);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FakeHttpServer peer(answers_of(std::string(reinterpret_cast<const char*>(data), size)));
  peerPort = peer.Port();
  YRDataSourceRegistry registry;
  YRByteBuffer buffer(16384);
  try {
    const YRDataSourceID id = registry.Create(peer.Url("/doc"), YR_PROTOCOL_IN, "", "");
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
  return 0;
}
