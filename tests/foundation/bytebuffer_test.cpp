#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

#include "foundation/yrbytebuffer.h"

namespace {

void write_text(YRByteBuffer& buffer, const std::string& text) {
  buffer.Write(text.data(), static_cast<uint32_t>(text.size()));
}

std::string held(const YRByteBuffer& buffer) { return std::string(buffer.Data(), buffer.Length()); }

}  // namespace

TEST(ByteBuffer, StepZeroActsAsStepOne) {
  YRByteBuffer buffer(0);
  EXPECT_EQ(buffer.Length(), 0u);
  EXPECT_EQ(buffer.FreeSpace(), 1u);
  EXPECT_STREQ(buffer.CStr(), "");
}

TEST(ByteBuffer, GrowsByWholeStepsWithTwoStepsSlack) {
  YRByteBuffer buffer(4);
  EXPECT_EQ(buffer.Write("abc", 3), 3u);
  EXPECT_STREQ(buffer.CStr(), "abc");
  EXPECT_EQ(buffer.FreeSpace(), 1u);

  write_text(buffer, "defghi");  // grows by 4 * ((6 - 1) / 4 + 2) = 12
  EXPECT_EQ(buffer.FreeSpace(), 7u);
  EXPECT_STREQ(buffer.CStr(), "abcdefghi");

  YRByteBuffer large(8192);
  large.Write(std::string(8192, 'x').data(), 8192);
  EXPECT_EQ(large.FreeSpace(), 0u);
  large.Write(std::string(4096, 'y').data(), 4096);
  EXPECT_EQ(large.FreeSpace(), 16384u - 4096u);
}

TEST(ByteBuffer, WriteOfNothingChangesNothing) {
  YRByteBuffer buffer(4);
  EXPECT_EQ(buffer.Write(nullptr, 0), 0u);
  EXPECT_EQ(buffer.FreeSpace(), 4u);
}

TEST(ByteBuffer, PutCharAndWriteCharsAppend) {
  YRByteBuffer buffer(2);
  buffer.PutChar('a').PutChar('b');
  buffer.WriteChars("cd", 2);
  EXPECT_STREQ(buffer.CStr(), "abcd");
}

TEST(ByteBuffer, ConsumeMovesOrShrinks) {
  YRByteBuffer buffer(16);
  write_text(buffer, "0123456789");
  EXPECT_EQ(buffer.Consume(4), 4u);
  EXPECT_STREQ(buffer.CStr(), "456789");
  EXPECT_EQ(buffer.FreeSpace(), 10u);  // 6 + 4 freed: kept in place

  YRByteBuffer big(16);
  write_text(big, std::string(100, 'z'));  // grows by 16 * (84 / 16 + 2)
  ASSERT_EQ(big.FreeSpace(), 28u);
  EXPECT_EQ(big.Consume(1000), 100u);  // more than held: everything goes
  EXPECT_EQ(big.Length(), 0u);
  EXPECT_EQ(big.FreeSpace(), 32u);  // 128 idle > 4 steps: shrunk to two steps
  EXPECT_STREQ(big.CStr(), "");
  EXPECT_EQ(big.Consume(0), 0u);

  YRByteBuffer edge(2);
  write_text(edge, "0123456789");  // free 4
  edge.Consume(4);
  EXPECT_EQ(edge.FreeSpace(), 8u);  // exactly four steps idle: kept
  edge.Consume(1);
  EXPECT_EQ(edge.FreeSpace(), 4u);  // one more: shrunk
  EXPECT_STREQ(edge.CStr(), "56789");
}

// Guards: sending a large answer moved everything not yet sent to the front
// after every socket write, which made the answer cost quadratic time.
TEST(ByteBuffer, ConsumingALargeBufferPieceByPieceLeavesTheRestInPlace) {
  YRByteBuffer buffer(8192);
  std::string model(1 << 20, '\0');
  for (size_t i = 0; i < model.size(); ++i) model[i] = static_cast<char>('a' + i % 26);
  write_text(buffer, model);
  size_t consumed = 0;
  while (buffer.Length() - 1000 > consumed + 1000) {
    const char* rest = buffer.Data() + 1000;
    ASSERT_EQ(buffer.Consume(1000), 1000u);
    consumed += 1000;
    ASSERT_EQ(buffer.Data(), rest) << "moved after " << consumed << " bytes";
  }
  // Once what is left is no more than what went, it moves once, into an
  // array that gives the rest back.
  buffer.Consume(1000);
  EXPECT_EQ(buffer.FreeSpace(), 2u * 8192u);
  EXPECT_EQ(held(buffer), model.substr(consumed + 1000));
}

TEST(ByteBuffer, AssignCopiesAndSelfAssignKeeps) {
  YRByteBuffer source(8), target(3);
  write_text(source, "payload");
  write_text(target, "old contents");
  target.Assign(source);
  EXPECT_EQ(held(target), "payload");
  EXPECT_EQ(held(source), "payload");

  target.Assign(target);
  EXPECT_EQ(held(target), "payload");
}

TEST(ByteBuffer, AppendingItsOwnBytesWhileGrowing) {
  YRByteBuffer buffer(1);
  write_text(buffer, "abc");
  buffer.Write(buffer.Data(), buffer.Length());
  EXPECT_EQ(held(buffer), "abcabc");
}

TEST(ByteBuffer, Find) {
  struct Case {
    std::string bytes, pattern;
    int32_t start, expected;
  } cases[] = {
      {"xab", "ab", 0, 1},
      {"ab", "ab", 0, YRByteBuffer::npos},  // exactly len bytes from start: not searched
      {"abxab", "ab", 1, 3},
      {"abcX", "Xy", 0, YRByteBuffer::npos},  // a prefix at the end is no occurrence
      {"aab", "ab", 0, 1},                    // a false start is rescanned
      {"xxab", "ab", -1, YRByteBuffer::npos},
      {"xxab", "", 0, YRByteBuffer::npos},
      {"GET / HTTP/1.1\r\n\r\nbody", "\r\n\r\n", 0, 14},
      {"abc", "b", 5, YRByteBuffer::npos},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes + " / " + c.pattern);
    YRByteBuffer buffer(4);
    write_text(buffer, c.bytes);
    EXPECT_EQ(buffer.Find(c.pattern.data(), static_cast<uint32_t>(c.pattern.size()), c.start),
              c.expected);
  }
}

TEST(ByteBuffer, ReadFromFd) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  ASSERT_EQ(write(pipeEnds[1], "hello", 5), 5);
  close(pipeEnds[1]);

  YRByteBuffer buffer(4);
  write_text(buffer, "<");
  EXPECT_EQ(buffer.ReadFromFd(pipeEnds[0], 10), 5);  // room made for 10 first
  EXPECT_STREQ(buffer.CStr(), "<hello");
  EXPECT_GE(buffer.FreeSpace(), 10u - 5u);
  EXPECT_EQ(buffer.ReadFromFd(pipeEnds[0], 10), 0);  // end of file
  EXPECT_EQ(buffer.Length(), 6u);
  close(pipeEnds[0]);

  YRByteBuffer failing(4);
  EXPECT_LT(failing.ReadFromFd(-1, 4), 0);
  EXPECT_EQ(failing.Length(), 0u);
  EXPECT_EQ(failing.CStr()[0], '\0');
}

TEST(ByteBuffer, SizeThatWouldWrapThrows) {
  YRByteBuffer buffer(16);
  write_text(buffer, "abc");
  // Growing would need more than 4 GiB of held bytes.
  EXPECT_THROW(buffer.Write("x", std::numeric_limits<uint32_t>::max()), std::length_error);
  EXPECT_EQ(held(buffer), "abc");
}

// A long run of mixed operations against a std::string model.
TEST(ByteBuffer, MatchesStringModel) {
  std::mt19937 random(20240611);
  for (uint32_t step : {1u, 3u, 64u, 8192u}) {
    SCOPED_TRACE(step);
    YRByteBuffer buffer(step), other(7);
    std::string model;
    for (int round = 0; round < 4000; ++round) {
      switch (random() % 6) {
        case 0:
        case 1: {
          std::string bytes(random() % 300, '\0');
          for (char& byte : bytes) byte = static_cast<char>('a' + random() % 3);
          write_text(buffer, bytes);
          model += bytes;
          break;
        }
        case 2: {
          const uint32_t count = random() % 400;
          EXPECT_EQ(buffer.Consume(count), std::min<size_t>(count, model.size()));
          model.erase(0, count);
          break;
        }
        case 3: {
          const std::string pattern(1 + random() % 3, static_cast<char>('a' + random() % 3));
          const int32_t start = static_cast<int32_t>(random() % (model.size() + 2));
          int32_t expected = YRByteBuffer::npos;
          if (start + pattern.size() < model.size()) {
            const size_t hit = model.find(pattern, start);
            if (hit != std::string::npos) expected = static_cast<int32_t>(hit);
          }
          EXPECT_EQ(buffer.Find(pattern.data(), static_cast<uint32_t>(pattern.size()), start),
                    expected);
          break;
        }
        case 4:
          buffer.PutChar('\0');
          model += '\0';
          break;
        case 5:
          if (random() % 20 == 0) {
            other.Assign(buffer);
            buffer.Clear();
            ASSERT_EQ(held(other), model);
            model.clear();
          }
          break;
      }
      ASSERT_EQ(held(buffer), model);
      ASSERT_EQ(buffer.Data()[buffer.Length()], '\0');
    }
  }
}

// Guards: growing by a fixed step made a 16 MiB fetch, appended a read at a
// time, copy its bytes once per few steps: quadratic. Doubling copies each
// byte a few times in all; bounded by this thread's CPU time, not the clock.
TEST(ByteBuffer, ManySmallAppendsCostLinearTime) {
  const auto cpu_seconds = [] {
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) + used.tv_nsec / 1e9;
  };
  const std::string piece(64, 'p');
  const double start = cpu_seconds();
  YRByteBuffer buffer(64);
  for (uint32_t i = 0; i < (16u << 20) / 64; ++i) write_text(buffer, piece);
  EXPECT_LT(cpu_seconds() - start, 2.0);
  EXPECT_EQ(buffer.Length(), 16u << 20);
  EXPECT_EQ(buffer.CStr()[buffer.Length() - 1], 'p');
  EXPECT_EQ(buffer.CStr()[buffer.Length()], '\0');
}
