// The place of a run's unexpected failure (failureplace.h).
#include "generator/core/failureplace.h"

#include <utility>

namespace vorm::generator {

namespace {
// The word processor's thread only, as every run.
std::string& Noted() {
  static std::string place;
  return place;
}
}  // namespace

std::string TakeFailurePlace() { return std::exchange(Noted(), std::string()); }

void NoteFailurePlace(std::string place) { Noted() = std::move(place); }

}  // namespace vorm::generator
