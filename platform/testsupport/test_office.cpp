// Runs LibreOffice through the shell with a profile of the test's own. A new
// profile is given the version of the installed LibreOffice as the one it
// last ran: otherwise every start takes the profile for an upgrade and first
// runs LibreOffice's graphics self-test (about half a minute of drawing large
// bitmaps), since a headless conversion never records the version itself.
#include "platform/testsupport/test_office.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "platform/testsupport/test_folders.h"

namespace vorm::testing {

namespace {

// "7.4" of "LibreOffice 7.4.7.2 40(Build:2)", or "" when it cannot be told.
std::string OfficeVersion() {
  static const std::string version = [] {
    std::unique_ptr<FILE, decltype(&pclose)> pipe(popen("soffice --version 2>/dev/null", "r"), pclose);
    if (!pipe) return std::string();
    std::string said;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe.get())) said += buffer;
    std::smatch match;
    return std::regex_search(said, match, std::regex(R"(\s(\d+\.\d+)\.)")) ? match[1].str() : std::string();
  }();
  return version;
}

void SeedProfile(const std::string& profile) {
  const std::string settings = profile + "/user/registrymodifications.xcu";
  const std::string version = OfficeVersion();
  if (version.empty() || std::filesystem::exists(settings)) return;
  WriteFile(settings,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
            "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
            "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" oor:op=\"fuse\">"
            "<value>" + version + "</value></prop></item>\n"
            "</oor:items>\n");
}

}  // namespace

int ConvertWithOffice(const std::string& file, const std::string& format, const std::string& out) {
  SeedProfile(out + "/profile");
  const std::string command = "cd '" + out + "' && soffice -env:UserInstallation=file://" + out +
                              "/profile --headless --convert-to " + format + " --outdir '" + out + "' '" + file +
                              "' >convert.log 2>&1";
  return std::system(command.c_str());
}

}  // namespace vorm::testing
