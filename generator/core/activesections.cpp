// The process-wide stack of sections being written.
#include "generator/core/activesections.h"

#include <vector>

namespace vorm::generator {

namespace {

std::vector<std::unique_ptr<Replicator>>& Sections() {
  // Built on the first call, so it is ready even during another file's static initialisation;
  // later pushes and pops take no lock.
  static std::vector<std::unique_ptr<Replicator>> sections;
  return sections;
}

}  // namespace

void PushActiveSection(std::unique_ptr<Replicator> section) { Sections().push_back(std::move(section)); }

bool PopActiveSection() {
  if (Sections().empty()) return false;
  Sections().pop_back();
  return true;
}

// The stack keeps ownership: the pointer survives further pushes, which move just the owning
// pointers, but dangles once its section is popped or the stack reset.
const Replicator* InnermostActiveSection() { return Sections().empty() ? nullptr : Sections().back().get(); }

int ActiveSectionCount() { return static_cast<int>(Sections().size()); }

void ResetActiveSections() { Sections().clear(); }

}  // namespace vorm::generator
