// The encoder's threads on Windows: CreateThread and a wait for them all.
#include <windows.h>

#include "archiver/lzh/worker_threads.h"

namespace lzh {
namespace {

struct Lane {
  FunctionRef<void(unsigned)> run;
  unsigned index;
};

DWORD WINAPI LaneThread(void* parameter) {
  const Lane& lane = *static_cast<const Lane*>(parameter);
  lane.run(lane.index);
  return 0;
}

}  // namespace

void RunLanes(unsigned lanes, FunctionRef<void(unsigned lane)> lane) {
  // The encoder asks for four at most; WaitForMultipleObjects takes 64.
  constexpr unsigned kMostLanes = MAXIMUM_WAIT_OBJECTS;
  Lane each[kMostLanes];
  HANDLE threads[kMostLanes];
  DWORD started = 0;
  for (unsigned k = 1; k < lanes && started < kMostLanes; ++k) {
    each[started] = Lane{lane, k};
    HANDLE thread = CreateThread(nullptr, 0, LaneThread, &each[started], 0, nullptr);
    if (!thread) break;  // no thread to be had: the others take its share
    threads[started++] = thread;
  }
  lane(0);
  if (started > 0) WaitForMultipleObjects(started, threads, TRUE, INFINITE);
  for (DWORD k = 0; k < started; ++k) CloseHandle(threads[k]);
}

unsigned UsableCores() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  unsigned cores = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) {
    for (; process != 0; process &= process - 1) ++cores;
  }
  if (cores == 0) {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    cores = info.dwNumberOfProcessors;
  }
  return cores > 0 ? cores : 1;
}

}  // namespace lzh
