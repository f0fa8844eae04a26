/*
 * Tests YRSocketIPvx over real loopback connections: binding and the port it writes back,
 * close-on-exec flags, a port already held, accept timeouts, refused connects, reads, peer close
 * and reset, and writes that cannot finish. Most tests build a LoopbackPair, which gives a
 * listener, a client and the accepted end. Two helpers read raw descriptors through fcntl and
 * getsockname, so results are checked against the kernel and not only against the class's own
 * accessors. Failure paths are checked by the status code returned and by the text caught from
 * stderr, stdout or the log channel.
 */
#include <fcntl.h>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/yrlog.h"
#include "net/yrsocket.h"
#include "net/support/loopback.h"
#include "net/support/refusing_port.h"

namespace {

using Clock = std::chrono::steady_clock;

bool is_close_on_exec(int32_t descriptor) {
  // F_GETFD returns the descriptor flags, and FD_CLOEXEC set there means an exec in a child
  // process closes the descriptor.
  return (fcntl(descriptor, F_GETFD) & FD_CLOEXEC) != 0;
}

// The numeric address and port a listening descriptor is bound to.
std::string bound_address(int32_t descriptor) {
  sockaddr_storage address{};
  socklen_t length = sizeof(address);
  // Returns an empty string on failure, so any comparison with an expected address fails instead
  // of reading an unfilled buffer.
  if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0) return "";
  char host[NI_MAXHOST];
  char port[NI_MAXSERV];
  getnameinfo(reinterpret_cast<sockaddr*>(&address), length, host, sizeof(host), port,
              sizeof(port), NI_NUMERICHOST | NI_NUMERICSERV);
  return std::string(host) + " " + port;
}

TEST(Socket, BindsLoopbackAndWritesBackThePort) {
  LoopbackPair pair;
  EXPECT_GT(pair.port, 0);
  EXPECT_EQ(pair.listener->Port(), pair.port);
  EXPECT_TRUE(pair.listener->IsBound());
  // Only the IPv4 loopback address is listened on.
  EXPECT_LT(pair.listener->Descriptor1(), 0);
  // The second descriptor must hold the IPv4 bind, on the port the pair recorded.
  EXPECT_EQ(bound_address(pair.listener->Descriptor2()), "127.0.0.1 " + std::to_string(pair.port));

  EXPECT_EQ(pair.accepted->Host(), "127.0.0.1");
  // The accepted end reports the client's ephemeral port as decimal text, which means it names the
  // remote end and not the listener's port.
  EXPECT_EQ(pair.accepted->Service(), std::to_string(LocalPort(pair.client->Descriptor1())));
  EXPECT_FALSE(pair.client->IsClosed());
}

TEST(Socket, ListenerWithoutAddressBindsLoopbackOnly) {
  YRSocketIPvx listener;
  int32_t port = 0;
  // An empty address and port 0; the test expects status 0.
  ASSERT_EQ(listener.Bind("", port, 16), 0);
  for (int32_t descriptor : {listener.Descriptor1(), listener.Descriptor2()}) {
    // A descriptor below 0 was never opened, so only the ones in use are checked.
    if (descriptor < 0) continue;
    const std::string address = bound_address(descriptor);
    SCOPED_TRACE(address);
    EXPECT_TRUE(address.rfind("127.0.0.1 ", 0) == 0 || address.rfind("::1 ", 0) == 0);
  }
}

TEST(Socket, EveryDescriptorIsCloseOnExec) {
  LoopbackPair pair;
  EXPECT_TRUE(is_close_on_exec(pair.listener->Descriptor2()));
  EXPECT_TRUE(is_close_on_exec(pair.client->Descriptor1()));
  EXPECT_TRUE(is_close_on_exec(pair.accepted->Descriptor1()));
}

TEST(Socket, HeldPortCannotBeBound) {
  LoopbackPair pair;
  YRSocketIPvx second;
  int32_t port = pair.port;
  testing::internal::CaptureStderr();
  // The pair's listener already holds this port, so the bind must return 1 and report "Could not
  // bind".
  EXPECT_EQ(second.Bind("127.0.0.1", port, 16), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Could not bind\n"), std::string::npos);
  EXPECT_FALSE(second.IsBound());
  // Both descriptors must be left unset after the failed bind.
  EXPECT_LT(second.Descriptor1(), 0);
  EXPECT_LT(second.Descriptor2(), 0);
}

TEST(Socket, AcceptWithoutConnectionTimesOut) {
  YRSocketIPvx listener;
  YRSocketIPvx client;
  int32_t port = 0;
  ASSERT_EQ(listener.Bind("127.0.0.1", port, 16), 0);
  const auto start = Clock::now();
  // Nobody connects, so Accept must wait its 100 ms and return -1.
  EXPECT_EQ(listener.Accept(client, 100), -1);
  const auto waited = Clock::now() - start;
  // The lower bound of 90 ms allows for clock granularity; the 60 s upper bound only catches a
  // hang.
  EXPECT_GE(waited, std::chrono::milliseconds(90));
  EXPECT_LT(waited, std::chrono::seconds(60));
}

TEST(Socket, ConnectWithoutListenerFails) {
  const RefusingPort refusing;
  YRSocketIPvx client;
  testing::internal::CaptureStderr();
  // RefusingPort holds the port bound but never listens, so the kernel refuses the connect; the
  // test expects 2 and the "Could not connect" message.
  EXPECT_EQ(client.Connect("127.0.0.1", refusing.Port()), 2);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Could not connect\n"), std::string::npos);
  EXPECT_TRUE(client.IsClosed());
}

TEST(Socket, ReadsWhatArrivesAndSeesThePeerClose) {
  LoopbackPair pair;
  char buffer[16];
  // got starts at 99, so the test proves that ReadIfReady writes 0 when nothing is waiting, rather
  // than leaving the old value.
  uint32_t got = 99;
  EXPECT_EQ(pair.accepted->ReadIfReady(buffer, sizeof(buffer), got), 0);
  EXPECT_EQ(got, 0u);

  pair.SendFromClient("hello");
  // Data over loopback is not there at once, so the test polls for up to 60 s before reading.
  ASSERT_GT(pair.accepted->PollConnection(60000), 0);
  EXPECT_EQ(pair.accepted->ReadIfReady(buffer, sizeof(buffer), got), 0);
  EXPECT_EQ(std::string(buffer, got), "hello");

  // Destroying the client closes its socket; the accepted end must then read 0 bytes and mark
  // itself closed.
  pair.client.reset();
  ASSERT_GT(pair.accepted->PollConnection(60000), 0);
  got = 99;
  EXPECT_EQ(pair.accepted->Read(buffer, sizeof(buffer), got), 0);
  EXPECT_EQ(got, 0u);
  EXPECT_TRUE(pair.accepted->IsClosed());
}

TEST(Socket, PeerResetGoesToTheLogNotStandardOutput) {
  YRSocketIPvx listener;
  int32_t port = 0;
  ASSERT_EQ(listener.Bind("127.0.0.1", port, 16), 0);
  const int32_t client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  YRSocketIPvx accepted;
  ASSERT_GE(listener.Accept(accepted, 60000), 0);
  // l_onoff 1 with l_linger 0 makes close send RST instead of FIN, so the next read on the
  // accepted end fails with ECONNRESET.
  const linger abort{1, 0};  // a close without shutdown that resets the connection
  setsockopt(client, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
  close(client);
  ASSERT_GT(accepted.PollConnection(60000), 0);
  std::ostringstream log;
  // Log channel 1 goes to a string stream for the read, so its exact text can be compared.
  yrlog.SetChannel(1, &log);
  testing::internal::CaptureStdout();
  char buffer[16];
  uint32_t got = 99;
  accepted.Read(buffer, sizeof(buffer), got);
  const std::string printed = testing::internal::GetCapturedStdout();
  // static, so the stream handed to the log stays alive after the test returns.
  static std::ofstream discard("/dev/null");
  yrlog.SetChannel(1, &discard);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(accepted.LastError(), ECONNRESET);
  EXPECT_EQ(printed, "");
  EXPECT_EQ(log.str(), "error in read (errno=" + std::to_string(ECONNRESET) + ")\n");
}

TEST(Socket, WriteOfNothingSucceeds) {
  LoopbackPair pair;
  uint32_t written = 7;
  // written starts at 7, so the test proves an empty write sets it to 0.
  EXPECT_EQ(pair.client->Write("", 0, written), 0);
  EXPECT_EQ(written, 0u);
}

// Guards: a write to a peer that stopped reading once blocked for ever.
TEST(Socket, WriteToPeerThatDoesNotReadGivesUp) {
  LoopbackPair pair;
  // The client never reads, so once both socket buffers are full, a 64 MiB write can only stop
  // when the 200 ms send timeout ends it. The test expects status 3 and a partial count.
  pair.accepted->SetSendTimeout(200);
  const std::vector<char> block(64 * 1024 * 1024, 'x');
  uint32_t written = 0;
  const auto start = Clock::now();
  EXPECT_EQ(pair.accepted->Write(block.data(), static_cast<uint32_t>(block.size()), written), 3);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
  EXPECT_LT(written, block.size());
}

TEST(Socket, WriteToPeerThatHasGoneGivesUp) {
  LoopbackPair pair;
  // The peer is gone, so writes to it must fail.
  pair.client.reset();
  const std::vector<char> block(1024 * 1024, 'x');
  int32_t status = 0;
  // The first write may still land in the buffer before the reset arrives.
  for (int i = 0; i < 50 && status == 0; ++i) {
    uint32_t written = 0;
    status = pair.accepted->Write(block.data(), static_cast<uint32_t>(block.size()), written);
  }
  EXPECT_EQ(status, 3);
}

}  // namespace
