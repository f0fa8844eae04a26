// The sockets that the listeners accept, as the workers get them.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <memory>

#include "net/yriobuffer.h"
#include "net/yrinterface.h"
#include "net/yrsocket.h"
#include "net/yrworker.h"
#ifdef YR_WITH_TLS
#include "net/support/tlscertificate.h"
#include "net/yrtcpserverssl.h"
#endif

namespace {

/// Whether the socket of a worker that the device accepts sends at once.
bool accepted_socket_sends_without_delay(YRFrimoInterfaceDeviceHTTP& device) {
  device.Bind();
  YRSocketIPvx client;
  if (client.Connect("127.0.0.1", static_cast<int32_t>(device.Port())) != 0) return false;
  std::unique_ptr<YRStandardWorkerObject> worker(device.Accept(10000));
  if (!worker) return false;
  auto* connection = dynamic_cast<YRStandardIOBufferTCPIP*>(worker->Connection());
  int noDelay = 0;
  socklen_t size = sizeof(noDelay);
  return connection != nullptr &&
         getsockopt(connection->Socket()->Descriptor1(), IPPROTO_TCP, TCP_NODELAY, &noDelay,
                    &size) == 0 &&
         noDelay != 0;
}

// Guards: answers go out in pieces, and a small last piece waited 40 ms for
// the peer's delayed acknowledgement on every kept-alive connection.
TEST(AcceptedSocket, HttpConnectionSendsWithoutWaitingForAcknowledgements) {
  YRFrimoInterfaceDeviceHTTP device("127.0.0.1", 0, nullptr);
  EXPECT_TRUE(accepted_socket_sends_without_delay(device));
}

#ifdef YR_WITH_TLS
TEST(AcceptedSocket, HttpsConnectionSendsWithoutWaitingForAcknowledgements) {
  const TLSCertificate& pair = TLSCertificate::Shared();
  YRFrimoInterfaceDeviceHTTPS2 device(
      "127.0.0.1", 0, {{"cacertificate", pair.certificate}, {"privatekey", pair.privateKey}},
      nullptr);
  EXPECT_TRUE(accepted_socket_sends_without_delay(device));
}
#endif

}  // namespace
