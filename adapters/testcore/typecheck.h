// The VARIANT types an adapter hands the core, checked through the real
// core: from the artifacts a test starts at, the walk follows every
// relationship (a few artifacts of each type), reads every property of
// each artifact reached, and compares the type of each value with the type
// the adapter's registration listing gives the property.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "platform/kdvicore/client_interfaces.h"

namespace adaptertest {

struct PropertyTypeCheck {
  std::size_t artifacts = 0;  // artifacts whose properties were read
  std::size_t values = 0;     // values read that were not empty
  // "Type.Property registered vt=3, read vt=20", one for each property.
  std::set<std::string> mismatches;
  // Artifacts whose type the core could not describe: "locator: HRESULT".
  std::set<std::string> failures;
  // "Type.Property" of every property read whose registered type is a number.
  std::set<std::string> numbersRead;
};

// `listingFiles`: the registration listings that together hold every type
// the walk may meet (a tracker's database types come after its own).
PropertyTypeCheck CheckPropertyTypes(const std::vector<IArtifactPtr>& starts,
                                     const std::vector<std::string>& listingFiles, std::size_t maxArtifacts = 400);

}  // namespace adaptertest
