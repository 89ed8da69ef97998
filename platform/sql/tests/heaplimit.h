// SQLite's hard heap limit for a while, for tests that need SQLite to run
// out of memory at a given moment: every allocation of SQLite past the
// limit fails until the limit goes with its scope.
#pragma once

#include <cstdint>

namespace vorm::sql::testing {

class HeapLimit {
 public:
  // A limit `room` bytes above what SQLite holds now.
  explicit HeapLimit(std::int64_t room);
  ~HeapLimit();
  HeapLimit(const HeapLimit&) = delete;
  HeapLimit& operator=(const HeapLimit&) = delete;

 private:
  std::int64_t before_;
};

}  // namespace vorm::sql::testing
