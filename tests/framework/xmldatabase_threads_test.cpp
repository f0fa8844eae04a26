/*
 * Checks YRXMLDatabase under threads. A reader polling the file while one store rewrites it must
 * only ever see whole files. Locked reads and writes from several threads on one store must keep
 * each thread's values. Several stores writing one file must leave just that file behind.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "framework/support/fake_programs.h"
#include "framework/support/scratch_directory.h"
#include "framework/yrxmldatabase.h"

namespace {

TEST(XMLDatabaseThreads, AReaderSeesOnlyWholeFiles) {
  ScratchDirectory scratch;
  YRXMLDatabase small("frimo");
  small.SetValue("kolvey.value", std::string(1000, 'a'));
  YRXMLDatabase big("frimo");
  // 2 << 20 is 2,097,152 bytes of 'b', large enough that a write takes time in which the reader
  // could catch a partial file.
  big.SetValue("kolvey.value", std::string(2 << 20, 'b'));
  ASSERT_TRUE(small.DBWriteToDisk("small.xml"));
  ASSERT_TRUE(big.DBWriteToDisk("big.xml"));
  const std::string smallFile = read_file("small.xml");
  const std::string bigFile = read_file("big.xml");
  ASSERT_TRUE(small.DBWriteToDisk("store.xml"));

  std::atomic<bool> writing{true};
  std::atomic<int> reads{0};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    // The reader polls until the writer loop ends. Any text matching neither whole file counts as
    // torn.
    while (writing) {
      const std::string seen = read_file("store.xml");
      if (seen != smallFile && seen != bigFile) ++torn;
      ++reads;
    }
  });
  // The store file alternates between the big and small contents ten times each while the reader
  // polls.
  for (int i = 0; i < 10; ++i) {
    EXPECT_TRUE(big.DBWriteToDisk("store.xml"));
    EXPECT_TRUE(small.DBWriteToDisk("store.xml"));
  }
  writing = false;
  reader.join();
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
}

TEST(XMLDatabaseThreads, LockedOperationsFromManyThreads) {
  ScratchDirectory scratch;
  YRXMLDatabase store("frimo");
  ASSERT_TRUE(store.DBWriteToDisk("store.xml"));
  constexpr int kThreads = 4;
  constexpr int kRounds = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread works on its own element "kolvey.t<n>" but also reads thread 0's element and
    // writes the shared file every tenth round. This mixes locked access with disk writes.
    threads.emplace_back([&store, t] {
      const std::string element = "kolvey.t" + std::to_string(t);
      for (int i = 0; i < kRounds; ++i) {
        store.SetValueLocked(element + ".round", std::to_string(i));
        EXPECT_EQ(store.GetValueLocked(element + ".round", ""), std::to_string(i));
        store.EnsureValue(element + ".first", std::to_string(i));
        YRXMLElementList list;
        store.CollectByPath("kolvey.t0", list);
        store.HasStringVariable("x");
        if (i % 10 == 0) {
          EXPECT_TRUE(store.DBWriteToDisk("store.xml"));
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    const std::string element = "kolvey.t" + std::to_string(t);
    // "round" is overwritten each round, so it ends at kRounds - 1 = 49. "first" is set only by
    // the first EnsureValue, so it stays "0".
    EXPECT_EQ(store.GetValue(element + ".round", ""), std::to_string(kRounds - 1));
    EXPECT_EQ(store.GetValue(element + ".first", ""), "0");
  }
}

TEST(XMLDatabaseThreads, WritersOfOneFileLeaveEachOthersTemporaryFilesAlone) {
  // Each write first clears away the temporary files of writers that died;
  // those of writers still at work must stay.
  ScratchDirectory scratch;
  constexpr int kWriters = 4;
  constexpr int kRounds = 10;
  std::vector<std::thread> threads;
  for (int t = 0; t < kWriters; ++t) {
    // Each thread has its own store, so only the file is shared.
    threads.emplace_back([t] {
      YRXMLDatabase store("frimo");
      store.SetValue("kolvey.writer", std::to_string(t));
      for (int i = 0; i < kRounds; ++i) EXPECT_TRUE(store.DBWriteToDisk("store.xml"));
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Which writer finished last is not fixed, so only the attribute's presence is checked. The
  // directory must hold nothing but store.xml.
  EXPECT_NE(read_file("store.xml").find("writer="), std::string::npos);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
