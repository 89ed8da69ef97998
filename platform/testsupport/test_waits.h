// Waiting in a test for what it tests: a condition that another thread or
// process makes true, asked again and again until it holds or a deadline
// passes. A test waits so, never for a fixed time that stands in for the
// condition (too short on a busy machine, and passing when the awaited
// thing has merely not happened yet).
#pragma once

#include <chrono>
#include <functional>

namespace vorm::testing {

// Asks `condition` until it holds (true) or `limit` has passed (false).
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace vorm::testing
