// The query logs: when they are written, what a request's entry says, and
// that model texts cannot put markup into them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/testsupport/test_folders.h"
#include "rtdomain/files/domaindescription.h"
#include "rtdomain/files/querylog.h"

namespace vorm::rt {
namespace {

using vorm::testing::NewFolder;
using vorm::testing::ReadFile;
using vorm::testing::WriteFile;

// A user-data folder with a Logs folder and the setting.
QueryLogSettings UserData(const std::string& hint, const std::string& setting) {
  // An empty `setting` leaves out the settings file altogether, so that case covers a missing file
  // and not an empty value.
  QueryLogSettings settings{NewFolder(hint), true, "ZeltRT", "1.0"};
  std::filesystem::create_directory(settings.userDataFolder + "/Logs");
  if (!setting.empty()) WriteFile(settings.userDataFolder + "/vorm.ini", "[Halvern Vorm]\n" + setting + "\n");
  return settings;
}

// The prefix shows in the log which lines went through the decoder.
std::string Decoded(const std::string& line) { return "decoded:" + line; }

// True when this process holds a file open whose path ends with `name`.
bool HoldsOpen(const std::string& name) {
  // Each entry here is a link from one of the process's descriptors to what it has open. A link
  // that cannot be read is skipped through the error code instead of ending the test with an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string target = std::filesystem::read_symlink(entry.path(), ec).string();
    // The length is compared first, because the subtraction would wrap round for a target shorter
    // than `name`.
    if (!ec && target.size() >= name.size() && target.compare(target.size() - name.size(), name.size(), name) == 0)
      return true;
  }
  return false;
}

TEST(QueryLog, TheSettingTurnsLoggingOnOnlyWhenItSaysTrue) {
  // The key is found in any case and spaces around the value are dropped, but the value itself
  // must be TRUE in capitals.
  const struct {
    const char* setting;
    bool on;
  } cases[] = {
      {"EnableLogging=TRUE", true}, {"EnableLogging= TRUE ", true}, {"enablelogging=TRUE", true},
      {"EnableLogging=true", false}, {"EnableLogging=1", false},    {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(LoggingEnabled(UserData("setting", c.setting)), c.on) << c.setting;

  // A folder the registry did not name: the setting of the registry
  // folder's settings file, never one of the current folder.
  QueryLogSettings fromProfile = UserData("profile", "EnableLogging=TRUE");
  fromProfile.folderFromRegistry = false;
  const std::filesystem::path before = std::filesystem::current_path();
  // The current folder now holds a vorm.ini that says TRUE, so a lookup by bare file name would
  // turn logging on and fail the next check.
  ASSERT_EQ(::chdir(fromProfile.userDataFolder.c_str()), 0);
  EXPECT_FALSE(LoggingEnabled(fromProfile));
  // VORM_REGISTRY has to be set for the test run: a std::string cannot be made from the null that
  // getenv returns otherwise.
  const std::string registryIni = std::string(std::getenv("VORM_REGISTRY")) + "/vorm.ini";
  WriteFile(registryIni, "[Halvern Vorm]\nEnableLogging=TRUE\n");
  EXPECT_TRUE(LoggingEnabled(fromProfile));
  // The registry folder and the current folder are shared by the whole process, so both are put
  // back for the tests that follow.
  std::filesystem::remove(registryIni);
  std::filesystem::current_path(before);
}

TEST(QueryLog, WithoutTheLogsFolderOrTheSettingNothingIsWritten) {
  QueryLogSettings noFolder = UserData("nofolder", "EnableLogging=TRUE");
  std::filesystem::remove(noFolder.userDataFolder + "/Logs");
  QueryLog log;
  EXPECT_FALSE(log.Open(noFolder));
  EXPECT_FALSE(log.Open(UserData("off", "EnableLogging=FALSE")));
  // A log that did not open must accept requests and do nothing, so callers need not ask first.
  log.LogRequest({}, {}, nullptr);
  // Opening must not make the missing folder either: its presence is part of the switch.
  EXPECT_FALSE(std::filesystem::exists(noFolder.userDataFolder + "/Logs"));
}

// The add-in makes its user-data folders in lower case: the logs go into
// the folder there, not into a second one spelled otherwise.
TEST(QueryLog, GoesIntoTheLogsFolderHoweverItsCaseIsSpelled) {
  QueryLogSettings settings = UserData("lowercase", "EnableLogging=TRUE");
  // Where file names are case-sensitive, Logs and logs are two folders, so the first must go for
  // the lower-case one to be the only match.
  std::filesystem::remove(settings.userDataFolder + "/Logs");
  std::filesystem::create_directory(settings.userDataFolder + "/logs");
  {
    QueryLog log;
    ASSERT_TRUE(log.Open(settings));
  }
  EXPECT_TRUE(std::filesystem::exists(settings.userDataFolder + "/logs/ZeltRTquery.htm"));
  EXPECT_FALSE(std::filesystem::exists(settings.userDataFolder + "/Logs"));
  // The temporary description's folder is found by the same rule, here as "temp" in lower case.
  const std::string other = NewFolder("temp");
  std::filesystem::create_directory(other + "/temp");
  EXPECT_EQ(TemporaryDescriptionPath(other, "ZeltRT"), other + "/temp/ZeltRT.dom");
}

TEST(QueryLog, ALogFileOpenedBeforeTheSummaryFailedIsClosed) {
  const QueryLogSettings settings = UserData("summaryfails", "EnableLogging=TRUE");
  // A folder where the summary should go cannot be opened as a file.
  std::filesystem::create_directory(settings.userDataFolder + "/Logs/ZeltRT.htm");
  QueryLog log;
  EXPECT_FALSE(log.Open(settings));
  EXPECT_FALSE(log.enabled());
  // Checked while `log` is still alive, so the file must have been closed by the failed Open and
  // not by the destructor.
  EXPECT_FALSE(HoldsOpen("/Logs/ZeltRTquery.htm"));
}

TEST(QueryLog, EachRequestHasATableAndASummaryRowLinkedBothWays) {
  const QueryLogSettings settings = UserData("entries", "EnableLogging=TRUE");
  const std::string folder = settings.userDataFolder + "/Logs/";
  {
    QueryLog log;
    ASSERT_TRUE(log.Open(settings));
    // The hash signs around the request's name and the spaces around the argument are gone in the
    // entry. The successful reply is split at its line break, and each line is decoded and
    // numbered by itself.
    log.LogRequest({false, "#Construct#", "CModel", {" /models/a.rtmdl "}, "#Construct# CModel /models/a.rtmdl"},
                   {true, "CModel>a\nsecond"}, &Decoded);
    // A failure's text is neither decoded nor split, although a decoder is given: it stays one
    // item with its line break, in a red table. With no arguments the count is 0 and the cell
    // stays empty.
    log.LogRequest({false, "#Refresh#", "", {}, "#Refresh#"}, {false, "Failure text\nmore"}, &Decoded);
    // A user query is titled by its first argument. An empty reply still gets its line (0), and a
    // null decoder means the lines are written as they are.
    log.LogRequest({true, "", "", {"Name", "CModel>a"}, "Name CModel>a"}, {true, ""}, nullptr);
  }
  // Read only after the block above has ended the log, since the closing body and html lines are
  // among the texts expected.
  const std::string entries = ReadFile(folder + "ZeltRTquery.htm");
  const std::string summary = ReadFile(folder + "ZeltRT.htm");
  // Each text is looked for anywhere in the file, so the order of the entries is not checked.
  // Texts that span several lines do fix which cells follow each other.
  const char* inLog[] = {
      "<title>Vorm Log Report</title>",
      "<dd><h4>Domain Name : ZeltRT </h4></dd>",
      "<h1><a name=\"Query1\">QueryNo :1 </a></h1>",
      "<td> Construct : CModel </td>",
      "<td>TotalArg </td>\n<td>1</td>",
      "(0) /models/a.rtmdl\n</td>",
      "(0) decoded:CModel&gt;a <BR>\n(1) decoded:second <BR>\n",
      "<h4><a href=\"ZeltRT.htm#Row1\">Goto Log Summary</a></h4>",
      "<table bgcolor=\"red\" width=\"100%\">",
      "<td> Refresh </td>",
      "<td>Failure</td>",
      "(0) Failure text\nmore </td>",
      "<td>TotalArg </td>\n<td>0</td>\n</tr>\n<tr>\n<td VALIGN=\"top\">Arguments </td>\n<td>\n</td>",
      "<td> UserQuery : Name </td>",
      "(0)  <BR>\n</td>",
      "</body>\n</html>\n",
  };
  for (const char* text : inLog) EXPECT_NE(entries.find(text), std::string::npos) << text << "\n" << entries;
  const char* inSummary[] = {
      "<title>Vorm Summary Report</title>",
      "<a href=\"ZeltRTquery.htm#Query1\" name=\"Row1\">Query 1</a>",
      "<td align=\"Center\" bgColor=\"Red\">Refresh</td>\n<td align=\"Center\" bgColor=\"Red\">Failure</td>",
      "<td align=\"Center\" bgColor=\"white\">UserQuery : Name</td>",
      "</table>\n</body>\n</html>\n",
  };
  for (const char* text : inSummary) EXPECT_NE(summary.find(text), std::string::npos) << text << "\n" << summary;
}

TEST(QueryLog, ModelTextsAreEscapedWhereverTheyAppear) {
  const QueryLogSettings settings = UserData("escaping", "EnableLogging=TRUE");
  // Holds all five characters that need escaping. The expected text has each escaped once:
  // escaping the ampersand after the others would turn &lt; into &amp;lt; and fail the test.
  const std::string markup = "<script>alert('x')</script>&\"";
  const std::string escaped = "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;&quot;";
  {
    QueryLog log;
    ASSERT_TRUE(log.Open(settings));
    // The markup goes into the class, the argument, the request text and a successful reply; the
    // next call sends it through a user query and a failure, which are written differently.
    log.LogRequest({false, "#Construct#", markup, {markup}, markup}, {true, markup}, nullptr);
    log.LogRequest({true, "", "", {markup}, markup}, {false, markup}, nullptr);
  }
  for (const char* file : {"ZeltRTquery.htm", "ZeltRT.htm"}) {
    const std::string text = ReadFile(settings.userDataFolder + "/Logs/" + file);
    EXPECT_EQ(text.find("<script"), std::string::npos) << file;
    // Finding the escaped text shows that the markup was written and not just dropped, which the
    // check before it would also accept.
    EXPECT_NE(text.find(escaped), std::string::npos) << file;
  }
}

}  // namespace
}  // namespace vorm::rt
