// The encoder's threads: the format code's one contact with a thread
// library, so that each platform links its own. worker_threads.cpp runs them
// on the C++ library's threads; win32/worker_threads.cpp on Windows threads
// (MinGW's C++ threads bring winpthreads, whose imports of SuspendThread,
// GetThreadContext, SetThreadContext and VirtualProtect scanners count
// against a program).
#pragma once

#include "common/function_ref.h"

namespace lzh {

// Runs lane(k) for k = 1 .. lanes - 1 on threads of their own and lane(0) on
// the caller's, and returns when every one has ended. A lane whose thread
// cannot be had is not run: the caller's lanes share their work, so the
// others take its share.
void RunLanes(unsigned lanes, FunctionRef<void(unsigned lane)> lane);

// The cores this process may run on: where it is held to fewer than the
// machine has (taskset, a container's CPU set, a job's affinity), more
// threads than those only make them share the cores' caches. At least 1.
unsigned UsableCores();

}  // namespace lzh
