// The benchmarks' one clock: a stopwatch, the time of one piece of work and
// the best of several runs of it (the least disturbed by the machine's
// other load). Under Windows the performance counter, elsewhere the steady
// clock.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <chrono>
#endif

namespace bench {

class Stopwatch {
 public:
  Stopwatch() { Restart(); }
  void Restart() { start_ = Now(); }
  double Milliseconds() const { return (Now() - start_) * 1000.0; }
  double Seconds() const { return Now() - start_; }

 private:
  // Seconds since a start of the clock's own.
  static double Now() {
#ifdef _WIN32
    LARGE_INTEGER frequency, count;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&count);
    return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
#else
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
#endif
  }
  double start_ = 0;
};

// The time of one run of work, in milliseconds.
template <typename Work>
double Milliseconds(Work&& work) {
  const Stopwatch watch;
  work();
  return watch.Milliseconds();
}

// The shortest of runs runs of work, in milliseconds.
template <typename Work>
double BestMilliseconds(int runs, Work&& work) {
  double best = 1e300;
  for (int run = 0; run < runs; ++run) {
    const double ms = Milliseconds(work);
    if (ms < best) best = ms;
  }
  return best;
}

}  // namespace bench
