/*
 * Multiplies the first two page counts in the process's own statm by the page size to get bytes;
 * if they cannot be read, every total stays zero.
 */
#include "platform/engine/core/SystemInfo.h"

#include <unistd.h>

#include <fstream>

namespace engine {

MemoryStats MemoryStats::Read() {
  MemoryStats stats;
  std::ifstream statm("/proc/self/statm");
  int64_t sizePages = 0, residentPages = 0;
  if (statm >> sizePages >> residentPages) {
    const int64_t page = sysconf(_SC_PAGESIZE);
    stats.totalReserved = sizePages * page;
    stats.totalAllocated = residentPages * page;
    stats.totalUnusedReserved = stats.totalReserved - stats.totalAllocated;
  }
  return stats;
}

}  // namespace engine
