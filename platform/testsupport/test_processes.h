// Processes seen from a test: whether a process that a test expects to end
// (one it did not start itself, so it cannot wait for it) does end.
#pragma once

namespace vorm::testing {

// True when the process `pid` has ended (gone, or a zombie its parent has
// not reaped yet) within a few seconds; false when it still runs then.
bool ProcessEnds(int pid);

}  // namespace vorm::testing
