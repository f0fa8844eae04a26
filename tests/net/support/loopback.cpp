#include "net/support/loopback.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

LoopbackPair::LoopbackPair()
    : listener(std::make_unique<YRSocketIPvx>()),
      client(std::make_unique<YRSocketIPvx>()),
      accepted(std::make_unique<YRSocketIPvx>()) {
  // port goes in as 0 and Bind writes the chosen port back into it before Connect uses it.
  EXPECT_EQ(listener->Bind("127.0.0.1", port, 16), 0);
  EXPECT_EQ(client->Connect("127.0.0.1", port), 0);
  EXPECT_GE(listener->Accept(*accepted, 60000), 0);
}

void LoopbackPair::SendFromClient(const std::string& bytes) {
  uint32_t written = 0;
  // An ASSERT in a void helper only returns from this helper; the calling test goes on.
  ASSERT_EQ(client->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), written), 0);
}

int32_t LocalPort(int32_t descriptor) {
  sockaddr_in address{};
  socklen_t length = sizeof(address);
  // The result is not checked; on failure address stays zeroed and 0 is returned.
  getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}
