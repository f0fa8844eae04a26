/*
 * Exercises the IPv4 socket layer through a datagram socket and through a stream subclass of
 * YRSocket. The tests check return codes, descriptor flags, kept error state and the lines the
 * sockets write to the log. The fixture points log channels 0 and 1 at string streams before each
 * test and at /dev/null afterwards, so Logged can search what that test's sockets reported.
 * Binding, accepting and connecting run over loopback. A lowered descriptor limit and a second
 * socket on a held port reach the failure paths.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "foundation/yrlog.h"
#include "net/yrsocketipv4.h"
#include "net/yrudpsocket.h"
#include "net/support/refusing_port.h"

namespace {

// The IPv4 operations on a stream descriptor, which no kind of the system opens.
class StreamSocket : public YRSocket {
 public:
  // Stores a close-on-exec TCP descriptor in the base class's _descriptor, so the Bind, Connect,
  // Accept and Wait calls it does not override act on a stream socket; a failed socket() gives -1.
  int32_t Open() override {
    _descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return _descriptor < 0 ? -1 : 0;
  }
  // Send and Receive are stubs because the stream test only sets up connections: both report
  // nothing moved, Send returning 3 and Receive 0.
  int32_t Send(const void*, uint32_t, uint32_t& sent) override {
    sent = 0;
    return 3;
  }
  int32_t Receive(void*, uint32_t, uint32_t& got) override {
    got = 0;
    return 0;
  }
};

// True when the bit flag is set in what fcntl returns for the get command, F_GETFD for FD_CLOEXEC
// or F_GETFL for O_NONBLOCK.
bool HasFlag(int32_t descriptor, int command, int flag) {
  return (fcntl(descriptor, command) & flag) != 0;
}

// Captures log channels 0 and 1, where the sockets report.
class IPv4Socket : public ::testing::Test {
 protected:
  void SetUp() override {
    yrlog.SetChannel(0, &errors);
    yrlog.SetChannel(1, &events);
  }
  void TearDown() override {
    // One static stream outlives every test, so the log is never left pointing at a destroyed
    // fixture's string streams.
    static std::ofstream discard("/dev/null");
    yrlog.SetChannel(0, &discard);
    yrlog.SetChannel(1, &discard);
  }
  // Searches channel 1's output for the text followed by a newline, so it matches the end of any
  // logged line.
  bool Logged(const std::string& line) const {
    return events.str().find(line + "\n") != std::string::npos;
  }

  std::ostringstream errors;
  std::ostringstream events;
};

TEST_F(IPv4Socket, DatagramsTravelOverLoopback) {
  testing::internal::CaptureStdout();
  auto receiver = std::make_unique<YRUDPSocket>("127.0.0.1", 9);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Socket created\n");
  ASSERT_EQ(receiver->Open(), 0);
  EXPECT_EQ(receiver->Open(), -1);  // no second descriptor
  EXPECT_TRUE(HasFlag(receiver->Descriptor(), F_GETFD, FD_CLOEXEC));
  EXPECT_TRUE(HasFlag(receiver->Descriptor(), F_GETFL, O_NONBLOCK));
  // Port 0 lets the system pick a free port; Port() then reports the chosen one, which the bound
  // line in the log must name.
  ASSERT_EQ(receiver->Bind("127.0.0.1", 0, 0, false), 0);
  const int32_t port = receiver->Port();
  EXPECT_GT(port, 0);
  EXPECT_TRUE(Logged("bound at port number " + std::to_string(port)));

  char buffer[64];
  uint32_t got = 99;
  EXPECT_EQ(receiver->Receive(buffer, sizeof(buffer), got), 0);  // nothing waits: no block
  EXPECT_EQ(got, 0u);
  // An empty non-blocking receive returns 0, resets got from 99 to 0 and keeps EAGAIN as the last
  // error; WaitReadable then gives 0 for nothing ready.
  EXPECT_EQ(receiver->LastError(), EAGAIN);
  EXPECT_EQ(receiver->WaitReadable(), 0);

  YRUDPSocket sender("127.0.0.1", port);
  ASSERT_EQ(sender.Open(), 0);
  uint32_t sent = 0;
  EXPECT_EQ(sender.Send("hello", 5, sent), 0);
  EXPECT_EQ(sent, 5u);

  testing::internal::CaptureStdout();
  // With the datagram queued, Poll with a 5000 ms timeout returns 1 and prints the event name to
  // stdout.
  EXPECT_EQ(receiver->Poll(5000), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " poll() POLLIN\n");
  EXPECT_EQ(receiver->Receive(buffer, sizeof(buffer), got), 0);
  EXPECT_EQ(std::string(buffer, got), "hello");
  EXPECT_EQ(receiver->Host(), "");
  EXPECT_FALSE(receiver->IsClosed());

  // Destroying the receiver closes its descriptor and logs the closing line with its port.
  receiver.reset();
  EXPECT_TRUE(Logged("socket closed, port " + std::to_string(port)));
  EXPECT_EQ(sender.Send("again", 5, sent), 0);  // datagrams need no listener
}

TEST_F(IPv4Socket, SendAndOpenFailuresAreKept) {
  // EDESTADDRREQ is the system's code for a missing destination, so the unparseable host leaves
  // Open working but Send failing with 3 and sent reset from 9 to 0.
  YRUDPSocket nowhere("not an address", 9);
  ASSERT_EQ(nowhere.Open(), 0);
  uint32_t sent = 9;
  EXPECT_EQ(nowhere.Send("x", 1, sent), 3);
  EXPECT_EQ(sent, 0u);
  EXPECT_EQ(nowhere.LastError(), EDESTADDRREQ);

  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  rlimit none = limit;
  none.rlim_cur = 0;  // no descriptor can be made
  YRUDPSocket starved("127.0.0.1", 9);
  // The limit is lowered only around Open and restored before any assertion, because a failing
  // ASSERT returns early and would leave the process unable to open files.
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
  const int32_t opened = starved.Open();
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
  EXPECT_EQ(opened, -1);
  EXPECT_TRUE(starved.HasError());
  EXPECT_EQ(starved.ErrorText(), "Failed to create socket");
  EXPECT_EQ(starved.LastError(), EMFILE);
  EXPECT_EQ(starved.Open(), -1);  // the error flag holds it back
  EXPECT_LT(starved.Descriptor(), 0);
}

TEST_F(IPv4Socket, BindWaitsForAnAddressInUseOnlyWhenAskedTo) {
  auto holder = std::make_unique<YRUDPSocket>("127.0.0.1", 9);
  ASSERT_EQ(holder->Open(), 0);
  ASSERT_EQ(holder->Bind("127.0.0.1", 0, 0, false), 0);
  const int32_t port = holder->Port();

  YRUDPSocket second("127.0.0.1", 9);
  ASSERT_EQ(second.Open(), 0);
  // With retry off, a port another socket holds gives EADDRINUSE at once.
  EXPECT_EQ(second.Bind("127.0.0.1", port, 0, false), EADDRINUSE);
  EXPECT_EQ(second.Bind("300.1.2.3", 0, 0, true), EINVAL);  // no endless retry

  // Another thread releases the holder after 200 ms, so the retrying Bind first sees the address
  // in use and logs its wait, then binds the same port once it frees; the 60 s bound catches a
  // retry that never ends.
  std::thread release([&holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    holder.reset();
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(second.Bind("127.0.0.1", port, 0, true), 0);
  release.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  EXPECT_EQ(second.Port(), port);
  EXPECT_TRUE(Logged("address in use"));
  EXPECT_TRUE(Logged("waiting..."));
}

TEST_F(IPv4Socket, StreamOperations) {
  StreamSocket listener;
  ASSERT_EQ(listener.Open(), 0);
  ASSERT_EQ(listener.Bind("", 0, 4, false), 0);  // loopback
  const int32_t port = listener.Port();
  // The listener has a backlog of 4; WaitReadable gives 0 before any client connects and 1 once a
  // connection is pending.
  EXPECT_EQ(listener.WaitReadable(), 0);

  StreamSocket client;
  ASSERT_EQ(client.Open(), 0);
  ASSERT_EQ(client.Connect("127.0.0.1", port), 0);
  EXPECT_EQ(client.WaitWritable(), 1);
  EXPECT_EQ(listener.WaitReadable(), 1);

  // Accept returns a raw descriptor that the test owns and closes; it must carry close-on-exec,
  // non-blocking and keep-alive, and the accept is logged with the listener's port.
  const int32_t accepted = listener.Accept();
  ASSERT_GE(accepted, 0);
  EXPECT_TRUE(HasFlag(accepted, F_GETFD, FD_CLOEXEC));
  EXPECT_TRUE(HasFlag(accepted, F_GETFL, O_NONBLOCK));
  int keepAlive = 0;
  socklen_t length = sizeof(keepAlive);
  getsockopt(accepted, SOL_SOCKET, SO_KEEPALIVE, &keepAlive, &length);
  EXPECT_NE(keepAlive, 0);
  EXPECT_TRUE(Logged("connected with 127.0.0.1 on port " + std::to_string(port)));
  close(accepted);

  // RefusingPort gives a loopback port that refuses connections, so Connect returns 2 and writes
  // ECONNREFUSED into its error line on channel 0.
  const RefusingPort refusing;
  StreamSocket refused;
  ASSERT_EQ(refused.Open(), 0);
  EXPECT_EQ(refused.Connect("127.0.0.1", refusing.Port()), 2);
  EXPECT_NE(errors.str().find("connect error (-1, " + std::to_string(ECONNREFUSED) + ":"),
            std::string::npos);
}

}  // namespace
