#include "archiver/lzh/worker_threads.h"

#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace lzh {

void RunLanes(unsigned lanes, FunctionRef<void(unsigned lane)> lane) {
  std::vector<std::thread> helpers;
  for (unsigned k = 1; k < lanes; ++k) {
    try {
      helpers.emplace_back([lane, k] { lane(k); });
    } catch (...) {
      break;  // no thread to be had: the others take its share
    }
  }
  lane(0);
  for (std::thread& t : helpers) t.join();
}

unsigned UsableCores() {
#if defined(__linux__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? cores : 1;
}

}  // namespace lzh
