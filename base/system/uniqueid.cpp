/*
 * Draws ids from one atomic counter that starts at 0, so threads creating ids concurrently get
 * different values.
 */
#include "base/system/uniqueid.h"

#include <atomic>
#include <ostream>

namespace {

std::atomic<int> counter{0};

}  // namespace

UniqueId::UniqueId() : value_(counter.fetch_add(1)) {}

std::ostream& operator<<(std::ostream& stream, const UniqueId& id) { return stream << id.value(); }

UniqueId DefaultUniqueId() {
  static const UniqueId id;
  return id;
}
