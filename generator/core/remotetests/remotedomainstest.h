// The fixture of the reports over remote domains: a fresh home folder with
// the data services' folder, named by the environment and the settings, the
// test's user-data folder (where pictures are drawn) entered in the
// registry, the shipped messages, and the data-services domains started once
// a test has registered its servers, their log caught. A start-up that fails
// fails the test.
#pragma once

#include <iosfwd>
#include <memory>
#include <sstream>
#include <string>

#include "generator/core/tests/generatortest.h"

namespace gentest {

class RemoteDomainsTest : public GeneratorTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the data-services domains of the servers registered so far; the
  // standard error goes to `log` from here on.
  void StartDataServices();
  // Saves the built template as <name>.docx in a new folder and generates
  // its report there; the report's path, or an empty text when none was
  // written.
  std::string GenerateSaved(const std::string& name);
  // Stops what a test started beside the data services, once their domains
  // are gone.
  virtual void StopOtherServers() {}

  std::string home;
  std::string folder;
  VormStatus result;
  std::unique_ptr<std::ostringstream> log;
  std::streambuf* saved = nullptr;
};

}  // namespace gentest
