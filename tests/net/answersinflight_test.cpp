// The bound of what answers in flight hold together.
#include <gtest/gtest.h>

#include <string>

#include "net/yranswersinflight.h"
#include "net/yrhttplimits.h"

namespace {

// One mebibyte, 1 << 20 = 1048576 bytes; the bound and every body below are whole multiples of it.
constexpr uint64_t kMiB = 1 << 20;

// Only the size of the text matters to the bound, so every body is filled with the same letter.
YRSharedText body_of(uint64_t size) { return YRSharedText(std::string(size, 'b')); }

TEST(AnswersInFlight, LargeBodiesPastTheBoundAreRefusedUntilOneGoes) {
  // With a 10 MiB bound, 6 + 4 reaches exactly 10 and is taken, while 10 + 1 = 11 is refused and
  // not counted, so Bytes stays at 10. Releasing the 4 MiB body leaves 6, and 6 + 1 = 7.
  YRAnswersInFlight inFlight(10 * kMiB);
  const YRSharedText first = body_of(6 * kMiB);
  const YRSharedText second = body_of(4 * kMiB);
  const YRSharedText third = body_of(1 * kMiB);
  EXPECT_TRUE(inFlight.Take(first));
  EXPECT_TRUE(inFlight.Take(second));  // exactly at the bound
  EXPECT_FALSE(inFlight.Take(third));
  EXPECT_EQ(inFlight.Bytes(), 10 * kMiB);

  inFlight.Release(second);
  EXPECT_TRUE(inFlight.Take(third));
  EXPECT_EQ(inFlight.Bytes(), 7 * kMiB);
}

TEST(AnswersInFlight, OneBodySentByManyConnectionsCountsOnceUntilTheLastLetsItGo) {
  YRAnswersInFlight inFlight(10 * kMiB);
  // Bodies are counted by the shared text they are, not by their bytes: 150 takes of one 8 MiB
  // text add 8 MiB once, and 8 + 4 = 12 MiB is refused.
  const YRSharedText shared = body_of(8 * kMiB);
  for (int connection = 0; connection < 150; ++connection) ASSERT_TRUE(inFlight.Take(shared));
  EXPECT_EQ(inFlight.Bytes(), 8 * kMiB);
  EXPECT_FALSE(inFlight.Take(body_of(4 * kMiB)));
  // The same bytes in a text of their own are another body.
  EXPECT_FALSE(inFlight.Take(YRSharedText(shared.Text())));

  // Takes and releases must pair up: 149 releases still leave the body counted, and only the 150th
  // brings Bytes back to 0.
  for (int connection = 0; connection < 149; ++connection) inFlight.Release(shared);
  EXPECT_EQ(inFlight.Bytes(), 8 * kMiB);
  inFlight.Release(shared);
  EXPECT_EQ(inFlight.Bytes(), 0u);
}

TEST(AnswersInFlight, SmallBodiesAndALoneLargeOneAlwaysGo) {
  YRAnswersInFlight inFlight(1 * kMiB);
  const YRSharedText huge = body_of(3 * kMiB);
  // A body larger than the whole bound is taken when nothing else is in flight. A body of exactly
  // kAnswerAlwaysSentBytes is then taken over the bound while one byte more is refused, and the
  // empty text adds nothing, so the total is the huge body plus one small one.
  EXPECT_TRUE(inFlight.Take(huge));  // nothing else in flight
  EXPECT_TRUE(inFlight.Take(body_of(yrhttp::kAnswerAlwaysSentBytes)));
  EXPECT_FALSE(inFlight.Take(body_of(yrhttp::kAnswerAlwaysSentBytes + 1)));
  EXPECT_TRUE(inFlight.Take(YRSharedText()));
  EXPECT_EQ(inFlight.Bytes(), 3 * kMiB + yrhttp::kAnswerAlwaysSentBytes);
}

}  // namespace
