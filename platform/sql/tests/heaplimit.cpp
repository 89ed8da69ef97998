// SQLite's hard heap limit for a while (heaplimit.h).
#include "platform/sql/tests/heaplimit.h"

#include <sqlite3.h>

namespace vorm::sql::testing {

HeapLimit::HeapLimit(std::int64_t room) : before_(sqlite3_hard_heap_limit64(sqlite3_memory_used() + room)) {}

HeapLimit::~HeapLimit() { sqlite3_hard_heap_limit64(before_); }

}  // namespace vorm::sql::testing
