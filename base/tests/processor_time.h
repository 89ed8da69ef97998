// The processor time of this test process, and a way to use some: for tests
// of the readers of process times, which must see the time that was used.
#pragma once

#include <time.h>

// Seconds of processor time the whole process has used.
inline double ProcessorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Keeps this thread busy until the process has used `seconds` more.
inline void UseProcessorTime(double seconds) {
  const double until = ProcessorSeconds() + seconds;
  volatile unsigned sink = 0;
  while (ProcessorSeconds() < until)
    for (unsigned i = 0; i < 10000; ++i) sink = sink + i;
}
