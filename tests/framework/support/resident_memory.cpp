#include "framework/support/resident_memory.h"

#include <unistd.h>

#include <cstdio>

int64_t resident_bytes() {
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return -1;
  long pages = 0;
  long resident = 0;
  const bool read = std::fscanf(statm, "%ld %ld", &pages, &resident) == 2;
  std::fclose(statm);
  return read ? int64_t{resident} * sysconf(_SC_PAGESIZE) : -1;
}
