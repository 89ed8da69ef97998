// The lines the adapter traces while it walks the tool's collections, as the
// data-services core writes them to its trace file: an item the tool cannot
// give is traced with the tool's code and text, and the walk goes on with
// the items after it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "adapters/testing/tests/road.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/registry.h"

namespace wrenmarktest {
namespace {

using Strings = std::vector<std::string>;

class Traces : public Road {
 protected:
  void SetUp() override {
    traceFile_ = vorm::testing::NewFolder("traces") + "/trace.log";
    ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvern Software\\KDVI", "TraceFile",
                                             traceFile_),
              ERROR_SUCCESS);
    Road::SetUp();
  }
  void TearDown() override {
    Road::TearDown();
    HKEY core = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvern Software\\KDVI", 0, KEY_WRITE, &core) != ERROR_SUCCESS)
      return;
    RegDeleteValueA(core, "TraceFile");
    RegCloseKey(core);
  }
  // The lines the core wrote for the adapter, those of its errors only.
  Strings ErrorLines() const {
    std::ifstream in(traceFile_);
    Strings lines;
    const std::string prefix = "Gorvane: error: ";
    for (std::string line; std::getline(in, line);)
      if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
    return lines;
  }
  // Every line of the trace file.
  std::string All() const {
    std::ifstream in(traceFile_);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string traceFile_;
};

// An item the tool cannot give at its position is traced with the tool's
// code in hexadecimal and its text (a refusal of the tool's own interface,
// which the error switch turns into the code 0, with that code); the walk
// goes on with the next item.
TEST_F(Traces, AnItemTheToolCannotGiveIsTracedAndTheWalkGoesOn) {
  struct Case {
    const char* fault;  // the item's row, its code, its text
    const char* below;  // where the walk starts, below the project ("" the project)
    const char* relationship;
    Strings names;  // what the walk still gives
    const char* traced;
  };
  const Case cases[] = {
      {"(50, 0, -2147467259, 'Build store busy')", "", "Builds", {"B2"},
       "Gorvane Adapter: iterCollectionItems0 threw a _com_error (80004005: Build store busy)"},
      {"(30, 0, -2147024891, 'Iteration locked')", "", "Iterations", {"IT2"},
       "Gorvane Adapter: iterCollectionItems0 threw a _com_error (80070005: Iteration locked)"},
      {"(82, 0, -2147467259, 'Point lost')", "Script(UID='S-1')", "VerificationPoints", {"Check"},
       "Gorvane Adapter: iterCollectionItems0 threw a _com_error (80004005: Point lost)"},
      // A refusal of the tool's own interface passes the error switch as the code 0.
      {"(51, 0, -2147220735, 'Build refused')", "", "Builds", {"B1"},
       "Gorvane Adapter: iterCollectionItems0 threw a failed HRESULT (0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relationship);
    path_ = MakeDemoProject(std::string("INSERT INTO fault(obj, dispid, hresult, description) VALUES ") + c.fault + ";");
    std::ofstream(traceFile_, std::ios::trunc).close();
    IArtifactPtr owner = *c.below ? Below(c.below) : Project();
    ASSERT_TRUE(owner);
    EXPECT_EQ(Values(Related(owner, c.relationship), "Name"), c.names);
    EXPECT_EQ(ErrorLines(), Strings{c.traced}) << All();
  }
}

// An item the adapter cannot make (a test input whose source names no
// tool link of the project) is traced as an error of the adapter's own, and
// the walk goes on with the next item.
TEST_F(Traces, AnItemTheAdapterCannotMakeIsTracedAndTheWalkGoesOn) {
  path_ = MakeDemoProject("UPDATE prop SET value = 'LINK-9' WHERE obj = 40 AND name = '#6';");
  std::ofstream(traceFile_, std::ios::trunc).close();
  IArtifactPtr testCase = Below("TestCase(UID='TC-1')");
  ASSERT_TRUE(testCase);
  EXPECT_EQ(Values(Related(testCase, "TestInputs"), "Name"), Strings{"Other input"});
  EXPECT_EQ(ErrorLines(), Strings{"Gorvane Adapter: iterCollectionItems0 threw an error"}) << All();
}

// Without a trace file the core asks for no trace: the adapter writes only
// its error lines, and the walk gives the same items.
TEST_F(Traces, WithoutATraceFileNothingIsTracedAndTheWalkIsTheSame) {
  vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvern Software\\KDVI", "TraceFile", "");
  session_ = nullptr;
  ASSERT_EQ(session_.CreateInstance(u"KDVICore.Session"), S_OK);
  path_ = MakeDemoProject("INSERT INTO fault(obj, dispid, hresult, description) VALUES (50, 0, -2147467259, 'busy');");
  IArtifactPtr project = Project();
  ASSERT_TRUE(project);
  EXPECT_EQ(Values(Related(project, "Builds"), "Name"), Strings{"B2"});
  EXPECT_EQ(All(), "");
}

}  // namespace
}  // namespace wrenmarktest
