// The SQL text of the example tracker database, from which each test makes
// a fresh database of its own.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace vorm::tracker::testing {

inline std::string FixtureSql() {
  std::ifstream in(VORM_SOURCE_DIR "/examples/tracker/defects.sql");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace vorm::tracker::testing
