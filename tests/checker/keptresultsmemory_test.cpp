// Forty users check a page of 4 MiB each, on pages of their own: what the
// pages keep of their results stays within its bound, the memory of the
// results dropped goes back to the system, the last page shows its result and
// the first says that its result is gone. Heavy: GB move through the server
// and the checks take a minute; best run alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "checker/support/checker_visit.h"
#include "checker/yrcheckerlimits.h"
#include "checker/yrcheckerpageresults.h"
#include "foundation/yrmemoryreuse.h"
#include "framework/support/resident_memory.h"
#include "framework/support/test_server.h"
#include "framework/support/text_search.h"
#include "parser/support/site_page.h"

namespace {

constexpr int kPages = 40;
constexpr size_t kPageBytes = 4 << 20;
// The server's own memory, the page being checked and what the heap keeps for
// reuse. How much of the freed memory the heap can hand back depends on how
// the four users' checks overlapped: on a busy machine 690 to 750 MB were held
// in all, against the 2.6 GB that the unbounded pages held.
constexpr int64_t kBeyondTheBound = 300 * 1000 * 1000;
constexpr int kUsersAtOnce = 4;

std::string file_name(int page) { return "page" + std::to_string(page) + ".html"; }

// Guards: each page kept its result (about 17 times its document) until it
// expired, with no bound: these forty pages held 2.6 GB.
TEST(KeptResultsMemory, FortyLargeChecksLeaveAtMostTheBoundHeld) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__GLIBC__)
  GTEST_SKIP() << "measures the memory that the C library hands back";
#endif
  keep_freed_memory_for_reuse();  // as the checker program does
  TestServer server(lasting_checker_pages());
  const std::string document = site_like_page(kPageBytes);
  std::vector<std::unique_ptr<CheckerVisit>> visits;
  for (int i = 0; i < kPages; ++i) visits.push_back(std::make_unique<CheckerVisit>(server.Port()));
  const auto check = [&](int i) {
    const RawResponse answer = visits[i]->Upload(file_name(i), document);
    return holds(result_line(answer.body), "(" + file_name(i) + ")") &&
           holds(answer.body, "frimolinenbr");
  };

  ASSERT_TRUE(check(0));
  std::vector<std::thread> users;
  std::vector<char> shown(kPages, 0);
  for (int user = 0; user < kUsersAtOnce; ++user) {
    users.emplace_back([&, user] {
      for (int i = 1 + user; i < kPages - 1; i += kUsersAtOnce) shown[i] = check(i);
    });
  }
  for (std::thread& each : users) each.join();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), 1), kPages - 2);
  // The result of the check just made is shown whole.
  EXPECT_TRUE(check(kPages - 1));

  const int64_t held = resident_bytes();
  EXPECT_LE(kept_checker_results().Bytes(), yrchecker::kMaxKeptResultBytes);
  EXPECT_LE(held, int64_t{yrchecker::kMaxKeptResultBytes} + kBeyondTheBound)
      << held / 1000000 << " MB held";

  const std::string last = result_line(visits.back()->View().body);
  EXPECT_TRUE(holds(last, "(" + file_name(kPages - 1) + ")")) << last;
  const std::string first = result_line(visits.front()->View().body);
  EXPECT_TRUE(holds(first, "no longer held")) << first;
  EXPECT_TRUE(holds(first, "check the document again")) << first;
  EXPECT_EQ(visits.front()->Frame().body, "");
  EXPECT_EQ(visits.back()->Frame().body, document);

  // Pages that go take their results with them.
  server.Stop();
  EXPECT_EQ(kept_checker_results().Bytes(), 0u);
  EXPECT_LE(resident_bytes(), kBeyondTheBound) << resident_bytes() / 1000000 << " MB held";
}

}  // namespace
