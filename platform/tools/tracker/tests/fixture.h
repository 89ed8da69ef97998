// The SQL text of the example tracker database, from which each test makes
// a fresh database of its own.
#pragma once

#include <string>

#include "platform/testsupport/test_folders.h"

namespace vorm::tracker::testing {

inline std::string FixtureSql() { return vorm::testing::ReadFile(VORM_SOURCE_DIR "/examples/tracker/defects.sql"); }

}  // namespace vorm::tracker::testing
