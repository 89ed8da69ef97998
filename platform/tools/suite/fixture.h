// The suite library's fixture: what its About box says, where its extended
// help is and which calls fail. Read from the JSON file that the registry
// value HKEY_LOCAL_MACHINE\<kSuiteKey>\Fixture names (README.md gives the
// form); without that value the defaults below hold. A file that cannot be
// read or does not have the form raises SuiteFixtureError naming it.
#pragma once

#include <map>
#include <stdexcept>
#include <string>

namespace vorm::suite {

class SuiteFixtureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SuiteFailure {
  long code = 0;  // an HRESULT
  std::string description;
};

struct SuiteFixture {
  std::string name = "Halvern Suite";
  std::string version = "1.0";
  // The extended help: a file opened with the viewer program, or with the
  // shell's "Open" when no viewer is named; none when empty. A relative file
  // is taken from the fixture's folder.
  std::string helpFile;
  std::string helpViewer;
  // Calls that fail, by member name ("AboutSuite", ...).
  std::map<std::string, SuiteFailure> failures;
};

// The fixture the registry names, or the defaults.
SuiteFixture LoadSuiteFixture();
SuiteFixture ReadSuiteFixture(const std::string& path);

}  // namespace vorm::suite
