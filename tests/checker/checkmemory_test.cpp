// What a check of a large page takes from the machine: at its peak, and what
// the process still holds once the next check has replaced it. A handful of
// users checking large pages at once must not exhaust the machine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "checker/support/checker_exchange.h"
#include "foundation/yrmemoryreuse.h"
#include "parser/support/site_page.h"

namespace {

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

constexpr size_t kPageBytes = 4 << 20;

// "VmHWM" (the peak) or "VmRSS" (now) of this process, in bytes.
size_t memory_status(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stoul(line.substr(field.size() + 1)) * 1024;
  }
  return 0;
}

// Guards: one check of a page of 16 MiB took 2.7 to 3 GB at its peak (the
// parse tree and page model beside each other, the coloured text copied
// whole four times on its way out), and the process kept 1.7 GB after the
// next check, freed but never handed back.
TEST(CheckMemory, ALargeCheckPeaksBoundedAndIsGivenBackAfterTheNext) {
  keep_freed_memory_for_reuse();  // as the checker program does
  CheckerExchange checker;
  checker.Post("/kolvey", {});
  const std::string page = site_like_page(kPageBytes);
  const size_t before = memory_status("VmRSS");
  checker.Post("/kolvey-file", {{"frimocommand", "loadfile"}, {"htmlfile", page}});
  ASSERT_NE(checker.Printed("cifrmdsply").find("frimolinenbr"), std::string::npos);
  const size_t peak = memory_status("VmHWM");
  checker.Post("/kolvey-file", {{"frimocommand", "loadfile"}, {"htmlfile", "<html><p>x"}});
  const size_t after = memory_status("VmRSS");

  // 1.5 GB for a page of 16 MiB.
  EXPECT_LT(peak - before, 90 * page.size()) << (peak - before) / page.size() << " bytes per byte";
  EXPECT_LT(after, before + (48 << 20)) << (after - before) / (1 << 20) << " MiB more than before";
}

#endif

}  // namespace
