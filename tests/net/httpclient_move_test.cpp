// Handing a data source over to a new descriptor, and the connection record.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "foundation/yrbytebuffer.h"
#include "net/yrdatasource.h"
#include "net/yriobuffer.h"
#include "support/fakehttpserver.h"
#include "support/loopback.h"

namespace {

// After the move, the source steps with kNothing and yields an empty log. The moved descriptor
// finishes on the connection opened before the move, so the server counts one connection.
TEST(HTTPClientMove, TheMovedDescriptorGoesOnWithTheConnection) {
  FakeHttpServer server({Answer({"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello"})});
  YRDataSourceRegistry registry;
  YRDataSourceDescriptor source(&registry, server.Url("/a"), YR_PROTOCOL_IN, "", "");
  source.Open();

  YRDataSourceDescriptor moved(std::move(source));
  YRByteBuffer body(2048);
  EXPECT_EQ(source.Step(body), YRDataSourceDescriptor::kNothing);  // it kept no connection

  int32_t result = YRDataSourceDescriptor::kProgress;
  // A 120 s bound turns a stuck client into a failure instead of a hang.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (result == YRDataSourceDescriptor::kProgress && std::chrono::steady_clock::now() < giveUp) {
    result = moved.Step(body);
  }
  EXPECT_EQ(result, YRDataSourceDescriptor::kComplete);
  EXPECT_EQ(std::string(body.Data(), body.Length()), "hello");
  EXPECT_EQ(server.Connections(), 1u);  // the opened connection, not a new one
  EXPECT_NE(moved.TakeResult().find("GET /a HTTP/1.1"), std::string::npos);
  EXPECT_EQ(source.TakeResult(), "");
}

// Destroying the record must close the TCP buffer it holds, so the peer reads zero bytes and sees
// the connection closed.
TEST(HTTPClientMove, TheConnectionRecordClosesWhatItOwns) {
  LoopbackPair pair;
  auto record = std::make_unique<YRDataSourceConnectionRecord>();
  record->url = YRURL("http://127.0.0.1/", YR_PROTOCOL_IN);
  // ReleaseAccepted hands the accepted descriptor to the buffer, so the record holds the only end
  // on the server side.
  record->connection = std::make_unique<YRStandardIOBufferTCPIP>(8192, 8192, pair.ReleaseAccepted());
  record->receive = std::make_unique<YRByteBuffer>(16);
  record.reset();

  // The peer sees the end of the connection.
  ASSERT_GT(pair.client->PollConnection(60000), 0);
  char byte = 0;
  uint32_t got = 1;
  pair.client->Read(&byte, 1, got);
  EXPECT_EQ(got, 0u);
  EXPECT_TRUE(pair.client->IsClosed());
}

}  // namespace
