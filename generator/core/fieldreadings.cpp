// DISPLAY commands read once per text (fieldreadings.h).
#include "generator/core/fieldreadings.h"

// Looks a text up by view and copies and parses it only on a miss.
const Field* FieldReadings::read(VormStatus& status, std::string_view text) {
  if (auto found = fields_.find(text); found != fields_.end()) {
    status = OkStatus();
    return found->second.get();
  }
  auto field = std::make_unique<const Field>(status, VormString(std::string(text)));
  if (!status.isOk()) return nullptr;
  // Rehashing moves no Field, so returned pointers last until clear() or destruction.
  return fields_.emplace(std::string(text), std::move(field)).first->second.get();
}
