#pragma once
// How many cores the service may run on (taskset, cgroups), not all of the
// machine's: the threads serving connections are one per core, those
// replaying daily runs one per core but one. Used by service.cpp and core.h.

#include <sched.h>

#include <algorithm>
#include <thread>

namespace zv::server {

inline unsigned usable_cores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace zv::server
