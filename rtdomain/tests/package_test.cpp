// Logical packages: the package path lookup, the diagram filters and their
// setting, the walks that climb to a root (and stop where the parents
// loop), and tool failures answered with their description or ending the
// request.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/testsupport/test_folders.h"
#include "rtdomain/files/settingsfile.h"
#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/tests/modelfixture.h"

namespace vorm::rt::modeltesting {
namespace {

using ::testing::EndsWith;

class LogicalPackage : public ModelTest {
 protected:
  // The package the path names, as "#Connect#" answers it.
  static std::string Package(const std::string& path) {
    const Answer answer = Request("#Connect#", "CLogicalPackage", kWalks, path);
    EXPECT_TRUE(answer.ok) << path << ": " << answer.text;
    return answer.text;
  }
  // The ids of the elements an attribute answers, one per line.
  static std::vector<std::string> Ids(const Answer& answer) {
    EXPECT_TRUE(answer.ok) << answer.text;
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (start < answer.text.size()) {
      const std::size_t end = answer.text.find('\n', start);
      ids.push_back(IdOf(answer.text.substr(start, end == std::string::npos ? end : end - start)));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return ids;
  }
  using Ids_ = std::vector<std::string>;
};

TEST_F(LogicalPackage, PathsNameAPackageFromARootDown) {
  struct Case {
    const char* path;
    const char* id;  // empty: no package
  };
  const Case cases[] = {
      {"Logical View", "P-0001"},
      {"Logical View::Control::Pumps", "P-0003"},  // the first of two siblings of that name
      {"Pumps", "P-0003"},                         // one name: any package, the first in the tool's order
      {"Motor", "P-0005"},
      {"Use Case View::Inner", "P-0011"},
      {"Logical View::Control::Pumps::Motor", ""},  // lies in the second Pumps, which is never tried
      {"Logical View::", ""},
      {"logical view::Control", ""},
      {"::Control", ""},
      {"Logical View::Nowhere", ""},
      {"Control::Pumps", ""},  // a path with "::" starts at a root
      {"Logical View::Hardware::Zählwerk", "P-0007"},  // names are compared as the tool spells them
      {"Logical View::Hardware::Zahlwerk", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Answer answer = Request("#Connect#", "CLogicalPackage", kWalks, c.path);
    if (*c.id) {
      EXPECT_TRUE(answer.ok) << answer.text;
      EXPECT_EQ(IdOf(answer.text), c.id);
    } else {
      EXPECT_FALSE(answer.ok);
      EXPECT_EQ(answer.text, Message(kMsgNoPackageAtPath, c.path) + "\n" + Message(kMsgCannotMakeElement) +
                                 " - CLogicalPackage");
    }
  }
}

// The settings file is "vorm.ini", on purpose spelled as the installation
// spells it: file names are case-sensitive here.
TEST_F(LogicalPackage, DiagramFiltersFollowTheSetting) {
  struct Case {
    const char* name;
    const char* settings;  // vorm.ini; null: none
    Ids_ classDiagrams;
  };
  const Case cases[] = {
      {"no settings file", nullptr, {"D-0005", "D-0006"}},
      {"set with blanks", "[Halvern Vorm]\nZeltRTDomainUseCaseDiagramsAreClassDiagrams= TRUE \n",
       {"D-0003", "D-0005", "D-0006"}},
      {"set in lower case", "[Halvern Vorm]\nZeltRTDomainUseCaseDiagramsAreClassDiagrams=true\n", {"D-0005", "D-0006"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSettings(c.settings ? c.settings : "");
    Ask("#Refresh#");
    const std::string control = Package("Logical View::Control");
    // The empty diagram D-0004 is never answered; the use-case diagram only
    // as a class diagram when the setting says so.
    EXPECT_EQ(Ids(Attribute("ClassDiagrams", control)), c.classDiagrams);
    EXPECT_EQ(Ids(Attribute("UseCaseDiagrams", control)), Ids_{"D-0003"});
  }
}

// Deliberately, "#Refresh#" reads the setting again.
TEST_F(LogicalPackage, TheSettingIsReadAgainOnRefresh) {
  WriteSettings("[Halvern Vorm]\nZeltRTDomainUseCaseDiagramsAreClassDiagrams=TRUE\n");
  EXPECT_EQ(Ids(Attribute("ClassDiagrams", Package("Logical View::Control"))).size(), 3u);
  WriteSettings("");
  EXPECT_EQ(Ids(Attribute("ClassDiagrams", Package("Logical View::Control"))).size(), 3u) << "kept until refresh";
  Ask("#Refresh#");
  EXPECT_EQ(Ids(Attribute("ClassDiagrams", Package("Logical View::Control"))).size(), 2u);
}

TEST_F(LogicalPackage, TheSettingIsReadFromTheUserDataFolderOnly) {
  const std::string elsewhere = vorm::testing::NewFolder("elsewhere");
  std::ofstream(elsewhere + "/" + kSettingsFileName)
      << "[Halvern Vorm]\nZeltRTDomainUseCaseDiagramsAreClassDiagrams=TRUE\n";
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere);
  const Answer answer = Attribute("ClassDiagrams", Package("Logical View::Control"));
  std::filesystem::current_path(before);
  EXPECT_EQ(Ids(answer), (Ids_{"D-0005", "D-0006"}));
}

TEST_F(LogicalPackage, WalksOverDiagramsAndDependencies) {
  struct Case {
    const char* path;
    const char* attribute;
    Ids_ ids;
  };
  const Case cases[] = {
      {"Logical View", "MainDiagram", {"D-0002"}},  // by name, not the first
      // Own class diagrams, then those of the use cases in the package.
      {"Logical View::Control", "AllClassDiagrams", {"D-0005", "D-0006", "D-0006", "D-0005"}},
      {"Logical View::Control", "AllUseCaseDiagrams", {"D-0003", "D-0003"}},
      // Two dependencies on Control: Hardware is answered once.
      {"Logical View::Control", "DependedOnBy", {"P-0006"}},
      {"Logical View::Hardware", "Imports", {"P-0002", "P-0002"}},
      {"Logical View::Control", "LogicalPackages", {"P-0003", "P-0004"}},
      {"Logical View::Control::Pumps", "ParentLogicalPackage", {"P-0002"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.attribute);
    EXPECT_EQ(Ids(Attribute(c.attribute, Package(c.path))), c.ids);
  }
}

// A dependency without a supplier is passed over; one that claims a
// supplier the tool does not give cannot be answered and ends the list.
TEST_F(LogicalPackage, ImportsEndAtASupplierTheToolDoesNotGive) {
  const Answer answer = Attribute("Imports", Package("Use Case View::Inner"));
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.text, Lines({"CLogicalPackage\\x3e" + kWalks + "\\x3eP-0002",
                                Message(kMsgCollectionMemberInvalid, "CLogicalPackage")}));
}

TEST_F(LogicalPackage, IsUseCasePackageClimbsToTheRoot) {
  struct Case {
    const char* path;
    const char* answer;
  };
  for (const Case& c : {Case{"Use Case View", "True"}, Case{"Use Case View::Inner", "True"},
                        Case{"Logical View::Control", "False"}}) {
    SCOPED_TRACE(c.path);
    const Answer answer = Attribute("IsUseCasePackage", Package(c.path));
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.text, c.answer);
  }
}

// Deliberately, data that loops ends the walk with a failure line rather
// than walking on.
TEST_F(LogicalPackage, ParentsThatLoopEndAClimbWithAFailure) {
  const std::string loop = Package("LoopA");
  for (const char* attribute : {"IsUseCasePackage", "DependedOnBy"}) {
    SCOPED_TRACE(attribute);
    const Answer answer = Attribute(attribute, loop);
    EXPECT_FALSE(answer.ok);
    EXPECT_THAT(answer.text, EndsWith(Message(kMsgToolDataLoops, "CLogicalPackage")));
  }
}

TEST_F(LogicalPackage, ToolFailuresAreDescribedOrEndTheRequest) {
  const std::string hardware = Package("Logical View::Hardware");
  struct Case {
    const char* attribute;
    std::string answer;
  };
  const Case cases[] = {
      {"Capsules", Message(kMsgToolCallFailed, "CLogicalPackage") + "\nCapsules cannot be read"},
      {"Global", Message(kMsgUnexpectedFailure)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    const Answer answer = Attribute(c.attribute, hardware);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.text, c.answer);
  }
}

}  // namespace
}  // namespace vorm::rt::modeltesting
