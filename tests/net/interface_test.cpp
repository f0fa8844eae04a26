#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "net/yrinterface.h"
#include "net/yrsocket.h"
#include "net/yrworker.h"

namespace {

TEST(ListenerDevice, BindsOnceOnAPortTheSystemChooses) {
  YRFrimoInterfaceDeviceHTTP device("127.0.0.1", 0, nullptr);
  EXPECT_EQ(device.IsBound(), 0);
  device.Bind();
  ASSERT_EQ(device.IsBound(), 1);
  const uint32_t port = device.Port();
  EXPECT_NE(port, 0u);
  device.Bind();
  EXPECT_EQ(device.Port(), port);
  EXPECT_EQ(device.Scheme(), "http");
}

TEST(ListenerDevice, AcceptGivesNothingAfterItsWaitAndAWorkerForAConnection) {
  YRFrimoInterfaceDeviceHTTP device("127.0.0.1", 0, nullptr);
  device.Bind();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(device.Accept(200), nullptr);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(150));
  EXPECT_LT(waited, std::chrono::seconds(60));

  YRSocketIPvx client;
  ASSERT_EQ(client.Connect("127.0.0.1", static_cast<int32_t>(device.Port())), 0);
  std::unique_ptr<YRStandardWorkerObject> worker(device.Accept(60000));
  EXPECT_NE(dynamic_cast<YRStandardWorkerObjectHTTP*>(worker.get()), nullptr);
}

TEST(ListenerRecord, OnlyHttpMakesADeviceHere) {
  for (uint32_t kind : {0u, 1u, 5u}) {
    EXPECT_EQ(make_interface_device(YRInterfaceRecord("127.0.0.1", 0, kind), nullptr), nullptr);
  }
  std::unique_ptr<YRFrimoInterfaceDevice> device(
      make_interface_device(YRInterfaceRecord("127.0.0.1", 0, YR_INTERFACE_HTTP), nullptr));
  EXPECT_NE(device, nullptr);
}

}  // namespace
