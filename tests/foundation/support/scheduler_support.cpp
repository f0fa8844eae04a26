/*
 * Linux helpers for threading tests: a sleeping poll with a deadline, thread ids listed from
 * /proc/self/task, their context switches summed from each thread's status file, and the process
 * CPU clock.
 */
#include "foundation/support/scheduler_support.h"

#include <dirent.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <thread>

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

int ThreadCount() { return static_cast<int>(ThreadIds().size()); }

void StartAndReapOneThread() {
  pid_t id = 0;
  // gettid runs inside the new thread to get its kernel id; id is read only after join.
  std::thread([&id] { id = gettid(); }).join();
  const std::string path = "/proc/self/task/" + std::to_string(id);
  // A joined thread stays listed until the kernel has removed it.
  WaitUntil([&] { return access(path.c_str(), F_OK) != 0; });
}

std::set<std::string> ThreadIds() {
  std::set<std::string> ids;
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return ids;
  while (dirent* entry = readdir(tasks)) {
    // Skips "." and "..", keeping the thread ids.
    if (entry->d_name[0] != '.') ids.insert(entry->d_name);
  }
  closedir(tasks);
  return ids;
}

long ContextSwitches(const std::set<std::string>& threadIds) {
  long total = 0;
  for (const std::string& id : threadIds) {
    std::ifstream status("/proc/self/task/" + id + "/status");
    std::string key;
    // Reads whitespace-separated tokens and adds the number after either counter label.
    while (status >> key) {
      if (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") {
        long count = 0;
        status >> count;
        total += count;
      }
    }
  }
  return total;
}

double ProcessCpuMilliseconds() {
  timespec used{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  // For 1 s and 500000000 ns used: 1000 + 500 = 1500 ms.
  return used.tv_sec * 1000.0 + used.tv_nsec / 1.0e6;
}
