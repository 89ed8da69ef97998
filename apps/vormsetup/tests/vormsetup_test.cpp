/*
 * Runs set-up against registry folders and scratch folders on disk, then checks what it left
 * there: hive files, links, users' lists, folders, report text and the result's problem. A typical
 * test builds a library folder and a home, registers, looks, registers again or unregisters with
 * the same options, and looks once more. RunSetup is mostly called in this process; a few tests
 * start the built programs to see exit codes and output. The registry folder is a setting of the
 * whole process, so a test that switches it has to put it back. Tests for particular libraries are
 * compiled when the build defines the path of that library.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "apps/vormsetup/setup.h"
#include "base/lindelerate.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "platform/com/comdef.h"
#include "platform/com/runtime.h"
#include "platform/win/registry.h"
#include "platform/word/docx/package.h"
#include "platform/word/host/startup.h"
#include "platform/word/host/templates.h"
#include "platform/word/model/document.h"

namespace fs = std::filesystem;
using vorm::setup::RunSetup;
using vorm::setup::SetupOptions;

namespace {

// Reads the hive's file rather than asking for single values, so comparing two results shows any
// difference in the file, also a change in a key the test doesn't name. It follows the registry
// folder set at the time of the call.
std::string HiveText() { return vorm::testing::ReadFile(vorm::win::RegistryFolder() + "/HKEY_LOCAL_MACHINE.reg"); }

// The start-up folder is left empty, so that set-up works out its default, and unregister stays
// false. A caller changes single fields afterwards.
SetupOptions Options(const std::string& libdir) {
  SetupOptions o;
  o.libraryFolder = libdir;
  o.homeFolder = vorm::testing::NewFolder("home");
  // Nothing here makes this folder or its parents, so set-up has to make the whole path
  // data/a/b/userdata itself.
  o.userDataFolder = vorm::testing::ScratchFolder() + "/data/a/b/userdata";
  return o;
}

// A library folder holding one COM server: set-up registers nothing without one.
std::string ServerLibrary() {
  const std::string libdir = vorm::testing::NewFolder("lib");
  // The link gives the server a fixed name, whatever the built file is called, and the report is
  // searched for that name.
  fs::create_symlink(VORM_COM_TEST_SERVER, libdir + "/libVormComTestServer.so");
  return libdir;
}

// The second run must leave the hive file exactly as it was and write the same report, so the
// report can't tell a first registration from a repeated one.
TEST(VormSetup, WritesFoldersAndIsIdempotent) {
  const SetupOptions options = Options(ServerLibrary());
  std::ostringstream first;
  ASSERT_TRUE(RunSetup(options, first).ok) << first.str();
  std::string home, userData;
  ASSERT_TRUE(vorm::win::ReadRegistryString(HKEY_LOCAL_MACHINE, vorm::setup::kVormKey, "VORM_HOME", home));
  ASSERT_TRUE(vorm::win::ReadRegistryString(HKEY_LOCAL_MACHINE, vorm::setup::kVormKey, "USER_DATA", userData));
  // Set-up stores the home folder with links resolved, hence the canonical form here; the
  // user-data folder is compared as it was given.
  EXPECT_EQ(home, fs::canonical(options.homeFolder).string());
  EXPECT_EQ(userData, options.userDataFolder);
  EXPECT_TRUE(fs::is_directory(options.userDataFolder));
  EXPECT_NE(first.str().find("libVormComTestServer.so: registered"), std::string::npos) << first.str();

  const std::string hive = HiveText();
  std::ostringstream second;
  ASSERT_TRUE(RunSetup(options, second).ok);
  EXPECT_EQ(HiveText(), hive);
  EXPECT_EQ(second.str(), first.str());
}

// Three runs share one set of options: register, unregister while the user-data folder holds a
// file, and unregister again when it is empty.
TEST(VormSetup, UnregisterRemovesValuesAndOnlyAnEmptyUserDataFolder) {
  SetupOptions options = Options(ServerLibrary());
  std::ostringstream out;
  ASSERT_TRUE(RunSetup(options, out).ok);
  vorm::testing::WriteFile(options.userDataFolder + "/logs/vorm.log", "keep me");

  options.unregister = true;
  ASSERT_TRUE(RunSetup(options, out).ok);
  std::string value;
  EXPECT_FALSE(vorm::win::ReadRegistryString(HKEY_LOCAL_MACHINE, vorm::setup::kVormKey, "VORM_HOME", value));
  EXPECT_FALSE(vorm::win::ReadRegistryString(HKEY_LOCAL_MACHINE, vorm::setup::kVormKey, "USER_DATA", value));
  EXPECT_EQ(vorm::testing::ReadFile(options.userDataFolder + "/logs/vorm.log"), "keep me");

  // With its one entry gone the folder is empty. The next run finds the two registry values
  // already removed and must still succeed, and this time it takes the folder away.
  fs::remove_all(options.userDataFolder + "/logs");
  ASSERT_TRUE(RunSetup(options, out).ok);
  EXPECT_FALSE(fs::exists(options.userDataFolder));
}

// A home folder holding a macro library with one macro.
std::string HomeWithMacroLibrary() {
  const std::string home = vorm::testing::NewFolder("home");
  const std::string path = home + "/" + vorm::setup::kMacroLibrary;
  // The order matters: the new document has to be on disk before it can be read as a package, and
  // the package with the macros added is then written over the same path.
  vorm::word::Document::New()->saveAs(path);
  auto package = vorm::word::docx::Package::Read(path);
  // The macro names an exported function that no library of these tests is loaded to supply.
  // Running it therefore ends in an error that names QYXHelp, which shows that the macro itself
  // was found.
  vorm::word::host::StoreMacros(package, "<macros xmlns=\"urn:vorm:wordhost:macros\">"
                                         "<macro name=\"VORM.mTechSupport\" export=\"QYXHelp\"/></macros>");
  package.Write(path);
  return home;
}

std::string StartupPath() {
  std::string value;
  // The result of the read is not looked at: when there is no such value the string stays empty,
  // and the tests take "" to mean that the word processor has no start-up folder.
  vorm::win::ReadRegistryString(HKEY_CURRENT_USER, vorm::word::host::kFileLocationsKey,
                                vorm::word::host::kStartupPathValue, value);
  return value;
}

// Joins the two hives that hold set-up's own values, the folders for the machine and the start-up
// setting for the user. HKEY_CLASSES_ROOT is not part of it, so tests that care about class
// registrations read that hive themselves.
std::string Hives() {
  return HiveText() + vorm::testing::ReadFile(vorm::win::RegistryFolder() + "/HKEY_CURRENT_USER.reg");
}

TEST(VormSetup, InstallsTheMacroLibraryWhereTheWordProcessorLoadsItAndUnregisterTakesItAway) {
  SetupOptions options = Options(ServerLibrary());
  options.homeFolder = HomeWithMacroLibrary();
  std::ostringstream out;
  const vorm::setup::SetupResult result = RunSetup(options, out);
  ASSERT_TRUE(result.ok) << out.str();
  // No start-up folder is given in the options or set in the registry, so the default applies:
  // "startup" below the user-data folder.
  const std::string startup = options.userDataFolder + "/startup";
  const std::string link = startup + "/vormmacros.dot";
  EXPECT_EQ(StartupPath(), startup) << "the word processor had none: set-up gives it one";
  EXPECT_EQ(result.startupTemplate, link);
  ASSERT_TRUE(fs::is_symlink(link));
  // The link holds the resolved path of the home folder, so the expected target is built from the
  // canonical path and not from the option's text.
  EXPECT_EQ(fs::read_symlink(link), fs::path(fs::canonical(options.homeFolder)) / "vormmacros.dot");
  EXPECT_NE(out.str().find("Start-up folder of the word processor: " + startup), std::string::npos) << out.str();

  // The word processor, started, has it as a global template: its macro is
  // found, and fails only for want of the add-in library it runs.
  const std::string script = vorm::testing::WriteFile(vorm::testing::NewFolder("script") + "/s.script",
                                                      "run VORM.mTechSupport\n");
  const std::string output = vorm::testing::RunBuildProgram("wordhost", "--script '" + script + "'").output;
  EXPECT_NE(output.find("no loaded library has the function QYXHelp that macro VORM.mTechSupport runs"),
            std::string::npos)
      << output;

  // Read after the word processor has run, so that nothing it may write to the registry is taken
  // for a change made by the second set-up.
  const std::string hives = Hives();
  std::ostringstream again;
  ASSERT_TRUE(RunSetup(options, again).ok) << again.str();
  EXPECT_EQ(Hives(), hives);
  EXPECT_EQ(again.str(), out.str());

  // Unregistering has to work from the inside out. The link must go before the start-up folder is
  // empty, and that folder must go before the user-data folder is empty, since neither is removed
  // while it holds anything.
  options.unregister = true;
  ASSERT_TRUE(RunSetup(options, out).ok) << out.str();
  // exists follows links, but the target in the home folder is still there, as checked below, so a
  // link left behind would be seen here.
  EXPECT_FALSE(fs::exists(link));
  EXPECT_EQ(StartupPath(), "");
  EXPECT_FALSE(fs::exists(options.userDataFolder)) << "the start-up folder it made, then the user-data folder";
  EXPECT_TRUE(fs::exists(options.homeFolder + "/vormmacros.dot"));
}

TEST(VormSetup, UsesTheStartupFolderTheWordProcessorHasAndLeavesTheUsersFiles) {
  const std::string mine = vorm::testing::NewFolder("my-startup");
  vorm::testing::WriteFile(mine + "/mine.dot", "the user's");
  // Written before set-up runs and with the option left empty, so set-up has to take this folder
  // from the registry instead of making its own. As the setting was not made by set-up,
  // unregistering must not remove it.
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_CURRENT_USER, vorm::word::host::kFileLocationsKey,
                                           vorm::word::host::kStartupPathValue, mine),
            ERROR_SUCCESS);
  SetupOptions options = Options(ServerLibrary());
  options.homeFolder = HomeWithMacroLibrary();
  std::ostringstream out;
  ASSERT_TRUE(RunSetup(options, out).ok) << out.str();
  EXPECT_EQ(StartupPath(), mine);
  EXPECT_TRUE(fs::is_symlink(mine + "/vormmacros.dot"));

  // The start-up folder holds mine.dot, so it stays as well; from that folder unregistering takes
  // just the link.
  options.unregister = true;
  ASSERT_TRUE(RunSetup(options, out).ok) << out.str();
  EXPECT_FALSE(fs::exists(mine + "/vormmacros.dot"));
  EXPECT_EQ(vorm::testing::ReadFile(mine + "/mine.dot"), "the user's");
  EXPECT_EQ(StartupPath(), mine) << "the user's setting stays";

  // A file of that name that set-up did not make is neither replaced nor removed.
  vorm::testing::WriteFile(mine + "/vormmacros.dot", "also the user's");
  // The same name now belongs to a plain file, not a link. Set-up has to notice this before it
  // registers anything, which the end of the problem text confirms.
  options.unregister = false;
  std::ostringstream refused;
  const vorm::setup::SetupResult result = RunSetup(options, refused);
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.problem.find(mine + "/vormmacros.dot is a file of someone else's; nothing was registered"),
            std::string::npos)
      << result.problem;
  EXPECT_EQ(vorm::testing::ReadFile(mine + "/vormmacros.dot"), "also the user's");
  // Unregistering is not a failure when the file in the link's place is someone else's: it leaves
  // the file and still reports success.
  options.unregister = true;
  ASSERT_TRUE(RunSetup(options, out).ok);
  EXPECT_EQ(vorm::testing::ReadFile(mine + "/vormmacros.dot"), "also the user's");
  // Set-up leaves this setting because it is the user's, so the test removes it. A test that read
  // the same registry afterwards would otherwise find a start-up folder and not see the default.
  RegDeleteTreeA(HKEY_CURRENT_USER, vorm::word::host::kFileLocationsKey);
}

// Goes through the same steps for each key: the value is written when there was none, removed when
// it is the sample's path, and left alone when it holds another path.
TEST(VormSetup, GivesTheBridgeAndTheSuiteTheHomeFoldersSamplesUnlessTheyServeOthers) {
  // The remote data bridge its data, the suite library its extended help.
  const struct {
    // The key below HKEY_LOCAL_MACHINE whose "Fixture" value is checked.
    const char* key;
    // The path of the sample below the home folder; "bridge/sample.json" gives the value
    // "<home>/bridge/sample.json".
    const char* sample;
  } fixtures[] = {{"SOFTWARE\\Halvern Software\\Daskin", "bridge/sample.json"},
                  {"SOFTWARE\\Halvern Software\\Suite", "suite/suite.json"}};
  SetupOptions options = Options(ServerLibrary());
  // An empty object is enough, because the test compares the path that is registered and not what
  // the sample holds.
  for (const auto& f : fixtures) vorm::testing::WriteFile(options.homeFolder + "/" + f.sample, "{}");
  std::ostringstream out;
  ASSERT_TRUE(RunSetup(options, out).ok) << out.str();
  std::string fixture;
  for (const auto& f : fixtures) {
    ASSERT_TRUE(vorm::win::ReadRegistryString(HKEY_LOCAL_MACHINE, f.key, "Fixture", fixture)) << f.key;
    EXPECT_EQ(fixture, fs::canonical(options.homeFolder).string() + "/" + f.sample);
  }

  options.unregister = true;
  ASSERT_TRUE(RunSetup(options, out).ok);
  for (const auto& f : fixtures)
    EXPECT_FALSE(vorm::win::ReadRegistryString(HKEY_LOCAL_MACHINE, f.key, "Fixture", fixture)) << f.key;

  // A fixture the user chose stays, through set-up and unregistering.
  for (const auto& f : fixtures) vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, f.key, "Fixture", "/srv/ours.json");
  // The samples are still in the home folder, so set-up has a path it could write; what holds it
  // back is the value already there.
  options.unregister = false;
  ASSERT_TRUE(RunSetup(options, out).ok);
  options.unregister = true;
  ASSERT_TRUE(RunSetup(options, out).ok);
  for (const auto& f : fixtures) {
    // The string still holds text from earlier reads, so the read has to succeed before the
    // comparison below means anything.
    ASSERT_TRUE(vorm::win::ReadRegistryString(HKEY_LOCAL_MACHINE, f.key, "Fixture", fixture)) << f.key;
    EXPECT_EQ(fixture, "/srv/ours.json");
  }
}

// Set-up for folders that are missing or hold no server fails and
// registers nothing, where it once said "no COM servers found" and wrote
// VORM_HOME for the missing folder.
TEST(VormSetup, MissingFoldersOrNoServersFailAndRegisterNothing) {
  const std::string junk = vorm::testing::NewFolder("junklib");
  vorm::testing::WriteFile(junk + "/libJunk.so", "this is not a shared library");
  vorm::testing::WriteFile(junk + "/notes.txt", "nothing");
  // libJunk.so has the name of a shared library but not the content, and notes.txt has neither.
  // Both are passed over without an error, which leaves an empty list.
  EXPECT_TRUE(vorm::setup::FindComServers(junk).empty());
  const std::string missing = vorm::testing::ScratchFolder() + "/missing";
  const struct {
    std::string libdir;
    // Empty means that the home folder made by Options is kept, so that the library folder is the
    // one thing wrong in the case.
    std::string home;
    // A part of the problem text, searched for within it. In the first case both folders are
    // missing and the library folder is the one named, so it is checked first. The third case
    // leaves out the folder's path, which the table doesn't keep.
    std::string problem;
  } cases[] = {
      {missing, missing, "the library folder " + missing + " does not exist; nothing was registered"},
      {ServerLibrary(), missing, "the home folder " + missing + " does not exist; nothing was registered"},
      {vorm::testing::NewFolder("emptylib"), "", "holds no COM servers; nothing was registered"},
      {junk, "", "the library folder " + junk + " holds no COM servers; nothing was registered"},
  };
  for (const auto& c : cases) {
    SetupOptions options = Options(c.libdir);
    if (!c.home.empty()) options.homeFolder = c.home;
    // The test doesn't make the last part, "vorm", so if that folder exists after the run, set-up
    // made it.
    options.userDataFolder = vorm::testing::NewFolder("user") + "/vorm";
    // Read anew for each case, so that the comparison concerns this run alone.
    const std::string hive = HiveText();
    std::ostringstream out;
    const vorm::setup::SetupResult result = RunSetup(options, out);
    EXPECT_FALSE(result.ok) << out.str();
    EXPECT_NE(result.problem.find(c.problem), std::string::npos) << result.problem;
    EXPECT_EQ(HiveText(), hive);
    EXPECT_FALSE(fs::exists(options.userDataFolder));
  }
  // The program turns the same refusal into exit code 1 and prints the problem after its own name.
  const vorm::testing::ProgramRun run = vorm::testing::RunBuildProgram(
      "vormsetup", "--libdir " + missing + " --home " + missing, vorm::testing::NewFolder("run"));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("vormsetup: the library folder " + missing + " does not exist"), std::string::npos)
      << run.output;
}

// A folder set-up cannot use fails it before anything is written: no
// server, no folder value, no start-up setting, no domain library link or
// its list of users, and no folder of the run is left behind.
TEST(VormSetup, AFolderThatCannotBeUsedFailsBeforeAnythingIsWritten) {
  // The library folder holds a COM server and a domain library, and the home below holds a macro
  // library and a domain description. Set-up thus has something of each kind to write, and a check
  // that comes too late would leave a trace.
  const std::string libdir = ServerLibrary();
  fs::copy_file(VORM_ORCHARD_LIBRARY, libdir + "/libOrchard.so");
  const std::string registry = vorm::win::RegistryFolder();
  // A plain file used where a folder is expected. Nothing can be made below it even by the
  // super-user, so these cases don't depend on who runs the tests.
  const std::string aFile = vorm::testing::WriteFile(vorm::testing::NewFolder("files") + "/hostname", "host\n");
  // Says which folder a case replaces. kMacroLibraryPlace replaces none: it puts a file where the
  // link would go, so its folder field is empty.
  enum Where { kUserData, kStartup, kRegistry, kMacroLibraryPlace };
  const struct {
    const char* what;
    Where where;
    std::string folder;
    std::string problem;
  } cases[] = {
      {"a user-data folder that cannot be made", kUserData, "/proc/nope", "the user-data folder /proc/nope cannot be used"},
      {"a user-data folder below a file", kUserData, aFile + "/vorm", aFile + " is not a folder"},
      {"a start-up folder that is a file", kStartup, aFile, "the start-up folder " + aFile + " cannot be used"},
      {"a registry folder that is a file", kRegistry, aFile, "the registry folder " + aFile + " cannot be used"},
      {"a user's file where the macro library goes", kMacroLibraryPlace, "", "vormmacros.dot is a file of someone else's"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetupOptions options = Options(libdir);
    options.homeFolder = HomeWithMacroLibrary();
    vorm::testing::WriteFile(options.homeFolder + "/domains/Orchard.dom", "domain Orchard\n");
    // Three levels that don't exist yet. If set-up makes them and then fails on a later folder, it
    // has to take all three back, not just the last.
    options.userDataFolder = vorm::testing::NewFolder("user") + "/made/by/setup";
    options.startupFolder = vorm::testing::NewFolder("startup") + "/made";
    if (c.where == kUserData) options.userDataFolder = c.folder;
    if (c.where == kStartup) options.startupFolder = c.folder;
    if (c.where == kMacroLibraryPlace)
      vorm::testing::WriteFile(options.startupFolder + "/vormmacros.dot", "a user's own");
    // Taken before the registry folder is switched, since Hives reads whichever folder is set.
    const std::string hives = Hives();
    if (c.where == kRegistry) vorm::win::SetRegistryFolder(c.folder);
    std::ostringstream out;
    const vorm::setup::SetupResult result = RunSetup(options, out);
    // Put back before the checks, so that Hives reads the same files as before the run and a
    // failed check can't leave the next case with the wrong registry.
    vorm::win::SetRegistryFolder(registry);
    EXPECT_FALSE(result.ok) << out.str();
    EXPECT_NE(result.problem.find(c.problem), std::string::npos) << result.problem;
    EXPECT_NE(result.problem.find("nothing was registered"), std::string::npos) << result.problem;
    EXPECT_EQ(Hives(), hives);
    // symlink_status looks at the link itself, so a link whose target is missing would count as
    // left behind too; a plain exists would overlook it.
    EXPECT_FALSE(fs::exists(fs::symlink_status(options.homeFolder + "/domains/libOrchard.so")));
    EXPECT_FALSE(fs::exists(options.homeFolder + "/domains/libOrchard.so.users"));
    // Two steps up from user/made/by/setup is user/made, the first folder set-up would have made.
    // The user-data cases are left out because their paths lead elsewhere: two steps up from
    // /proc/nope is the root folder, which exists.
    if (c.where != kUserData) EXPECT_FALSE(fs::exists(fs::path(options.userDataFolder).parent_path().parent_path()));
    // In the two cases left out the path exists from the start: in one it is the plain file, in
    // the other the test made the folder to hold the user's file.
    if (c.where != kStartup && c.where != kMacroLibraryPlace) EXPECT_FALSE(fs::exists(options.startupFolder));
  }
  // The file stood in for a folder in several cases and must come through all of them unchanged.
  EXPECT_EQ(vorm::testing::ReadFile(aFile), "host\n");

  // Unregistering from a registry that is not a folder undoes nothing and
  // fails; the program says why and ends with 1.
  SetupOptions options = Options(libdir);
  options.unregister = true;
  vorm::win::SetRegistryFolder(aFile);
  std::ostringstream out;
  const vorm::setup::SetupResult result = RunSetup(options, out);
  // Restored before the checks here as well, since the switch holds for the whole process.
  vorm::win::SetRegistryFolder(registry);
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.problem.find("the registry folder " + aFile + " is not a folder"), std::string::npos)
      << result.problem;
  const vorm::testing::ProgramRun run = vorm::testing::RunBuildProgram(
      "vormsetup", "--unregister --registry '" + aFile + "'", vorm::testing::NewFolder("run"));
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("vormsetup: the registry folder " + aFile + " is not a folder"), std::string::npos)
      << run.output;
}

TEST(VormSetup, RegistersAServerSoThatItsClassesCanBeCreatedAndUnregistersIt) {
  const std::string libdir = vorm::testing::NewFolder("serverlib");
  const std::string server = libdir + "/libVormComTestServer.so";
  fs::create_symlink(VORM_COM_TEST_SERVER, server);
  SetupOptions options = Options(libdir);

  std::ostringstream out;
  vorm::setup::SetupResult result = RunSetup(options, out);
  ASSERT_TRUE(result.ok) << out.str();
  // The folder holds one server, so the result has exactly one entry for it.
  ASSERT_EQ(result.libraries.size(), 1u);
  EXPECT_NE(out.str().find("VormTest.Dual"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("{6A0F4D9E-2B1C-4C57-9E0A-3D5B7C1E8F01}"), std::string::npos) << out.str();

  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  {
    // The inner block ends the use of the object before COM is closed. Creating it through the
    // ProgID needs both halves of the registration: the way from the ProgID to the class, and from
    // the class to the library that serves it.
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"VormTest.Dual", &clsid), S_OK);
    IUnknown* object = nullptr;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IUnknown::iid, reinterpret_cast<void**>(&object)),
              S_OK);
    object->Release();
  }
  // Class registrations are kept in their own hive, which HiveText doesn't read. A second
  // registration must leave that hive's file unchanged too.
  const std::string hive = vorm::testing::ReadFile(vorm::win::RegistryFolder() + "/HKEY_CLASSES_ROOT.reg");
  std::ostringstream again;
  ASSERT_TRUE(RunSetup(options, again).ok);
  EXPECT_EQ(vorm::testing::ReadFile(vorm::win::RegistryFolder() + "/HKEY_CLASSES_ROOT.reg"), hive);

  options.unregister = true;
  ASSERT_TRUE(RunSetup(options, out).ok);
  CLSID clsid{};
  // COM is still open from before, so the failing lookup shows that the ProgID is gone from the
  // registry and not merely that COM isn't ready.
  EXPECT_TRUE(FAILED(CLSIDFromProgID(u"VormTest.Dual", &clsid)));
  CoUninitialize();
}

#ifdef VORM_FOLVAN
TEST(VormSetup, RegistersTheDataServicesRoad) {
  const std::string libdir = vorm::testing::NewFolder("datalib");
  // Under the names the set-up looks for, without the version the files carry.
  for (const char* library : {VORM_KDVI_CORE, VORM_SCRIPTING, VORM_IMAGING, VORM_FOLVAN}) {
    const std::string name = fs::path(library).filename().string();
    // Cuts the file name just after ".so". For example, in "libA.so.1.2" the ".so" starts at 4, so
    // the first 7 characters, "libA.so", are kept. The name must contain ".so" for this to work.
    fs::create_symlink(library, libdir + "/" + name.substr(0, name.find(".so") + 3));
  }
  SetupOptions options = Options(libdir);
  std::ostringstream out;
  ASSERT_TRUE(RunSetup(options, out).ok) << out.str();

  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  // The checks in this loop don't stop the test, so one run names each ProgID that is missing,
  // with the set-up report beside it.
  for (const char16_t* progId : {u"KDVICore.Session", u"Scripting.FileSystemObject", u"LtServer.ltproxy.1",
                                 u"KDVIFolvan.FolvanAdapterInstance"}) {
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(progId, &clsid), S_OK) << out.str();
  }
  // The adapter also has a key outside the classes hive. Its values must be there after
  // registration and gone after unregistering, just like its classes.
  const std::string key = "SOFTWARE\\Halvern Software\\KDVI\\Adapters\\Folvan";
  std::string name, connect;
  EXPECT_TRUE(vorm::win::ReadRegistryString(HKEY_LOCAL_MACHINE, key, "Name", name));
  EXPECT_TRUE(vorm::win::ReadRegistryString(HKEY_LOCAL_MACHINE, key, "ConnectData", connect));
  EXPECT_EQ(name, "Folvan");
  EXPECT_EQ(connect, "{2BECF0C4-AFE0-4085-A91F-F28718F9FBB1}");

  options.unregister = true;
  ASSERT_TRUE(RunSetup(options, out).ok) << out.str();
  EXPECT_FALSE(vorm::win::ReadRegistryString(HKEY_LOCAL_MACHINE, key, "Name", name));
  CLSID clsid{};
  EXPECT_TRUE(FAILED(CLSIDFromProgID(u"KDVICore.Session", &clsid)));
  CoUninitialize();
}
#endif

#ifdef VORM_LINDEL
TEST(VormSetup, RegistersTheWebPageGeneratorThatTheAddInCreates) {
  const std::string libdir = vorm::testing::NewFolder("lindellib");
  fs::create_symlink(VORM_LINDEL, libdir + "/libLindel.so");
  SetupOptions options = Options(libdir);
  std::ostringstream out;
  ASSERT_TRUE(RunSetup(options, out).ok) << out.str();
  EXPECT_NE(out.str().find("Lindel.Lindelerate"), std::string::npos) << out.str();

  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  {
    // The smart pointer lives in an inner block so that it releases the object before
    // CoUninitialize is called.
    ILindeleratePtr lindel;
    ASSERT_EQ(lindel.CreateInstance(kLindelerateProgId), S_OK);
    // Set-up wrote the installation folder where the add-in's readers find it.
    BSTR home = nullptr;
    ASSERT_EQ(lindel->GetRegString(_bstr_t("HKLM"), _bstr_t(vorm::setup::kVormKey), _bstr_t("VORM_HOME"), &home), S_OK);
    // The false hands the string over to the _bstr_t without a copy, so the temporary frees it at
    // the end of the statement. It must not be freed again.
    EXPECT_EQ(std::string(static_cast<const char*>(_bstr_t(home, false))), options.homeFolder);
  }
  options.unregister = true;
  ASSERT_TRUE(RunSetup(options, out).ok) << out.str();
  CLSID clsid{};
  EXPECT_TRUE(FAILED(CLSIDFromProgID(u"Lindel.Lindelerate", &clsid)));
  CoUninitialize();
}
#endif

#ifdef VORM_RTMODELLER
TEST(VormSetup, RegistersTheRealTimeModellingTool) {
  const std::string libdir = vorm::testing::NewFolder("rtlib");
  fs::create_symlink(VORM_RTMODELLER, libdir + "/libZeltRTModeller.so");
  SetupOptions options = Options(libdir);
  std::ostringstream out;
  ASSERT_TRUE(RunSetup(options, out).ok) << out.str();
  EXPECT_NE(out.str().find("ZeltRT.Application"), std::string::npos) << out.str();

  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  {
    IDispatchPtr tool;
    // Written in lower case although the report shows ZeltRT.Application: the lookup of a ProgID
    // doesn't depend on case.
    ASSERT_EQ(tool.CreateInstance("zeltrt.application"), S_OK);
    // An array of its own, because GetIDsOfNames takes pointers to characters that are not const
    // and a literal could not be passed.
    OLECHAR exitName[] = u"Exit";
    LPOLESTR names[] = {exitName};
    DISPID exit = 0;
    ASSERT_EQ(tool->GetIDsOfNames(IID_NULL, names, 1, 0, &exit), S_OK);
    DISPPARAMS none{};
    // Calls the method late bound, as a script would: the name was turned into a DISPID above, and
    // the call passes no arguments and asks for no result.
    EXPECT_EQ(tool->Invoke(exit, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
  }
  options.unregister = true;
  ASSERT_TRUE(RunSetup(options, out).ok) << out.str();
  CLSID clsid{};
  EXPECT_TRUE(FAILED(CLSIDFromProgID(u"ZeltRT.Application", &clsid)));
  CoUninitialize();
}
#endif

#if defined(VORM_RTMODELLER) && defined(VORM_ZELTRT_LIBRARY)
// What the real-time model domain adds to a build: the domain library,
// linked beside the shipped home's description, and the modelling tool it
// creates. Set-up installs both and unregistering takes both away, leaving
// the shipped files.
TEST(VormSetup, InstallsTheRealTimeModelDomainAndItsToolAndUnregisterTakesThemAway) {
  const std::string libdir = vorm::testing::NewFolder("rtdomain");
  fs::create_symlink(VORM_RTMODELLER, libdir + "/libZeltRTModeller.so");
  // As a real file in the library folder, its path is the one that the link in the domains folder
  // is compared with below.
  fs::copy_file(VORM_ZELTRT_LIBRARY, libdir + "/libZeltRT.so");
  SetupOptions options = Options(libdir);
  // The target doesn't exist yet, so copy makes it and puts the shipped files straight into it.
  // Without the recursive option, folders inside the shipped folder are not copied.
  fs::copy(VORM_SHIPPED_DOMAINS, options.homeFolder + "/domains");
  std::ostringstream out;
  ASSERT_TRUE(RunSetup(options, out).ok) << out.str();
  const fs::path link = fs::path(options.homeFolder) / "domains" / "libZeltRT.so";
  EXPECT_EQ(fs::read_symlink(link), fs::path(libdir) / "libZeltRT.so") << out.str();
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(u"ZeltRT.Application", &clsid), S_OK);

  options.unregister = true;
  ASSERT_TRUE(RunSetup(options, out).ok) << out.str();
  // Looks at the link itself, so a link left without a target would also fail the check.
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
  EXPECT_TRUE(FAILED(CLSIDFromProgID(u"ZeltRT.Application", &clsid)));
  CoUninitialize();
  for (const char* shipped : {"ZeltRT.dom", "ZeltRT.rsc"})
    EXPECT_TRUE(fs::exists(options.homeFolder + "/domains/" + shipped)) << shipped;
}
#endif

}  // namespace

#ifdef VORM_ORCHARD_LIBRARY
// A library folder holding a legacy domain library (it exports Query) and a
// COM server, and a home whose domains folder describes the domain.
TEST(VormSetup, LinksALegacyDomainLibraryBesideItsDescriptionAndUnregisterTakesOnlyItsLinkAway) {
  const std::string libdir = ServerLibrary();
  fs::copy_file(VORM_ORCHARD_LIBRARY, libdir + "/libOrchard.so");
  // The same library under a name that no description in the domains folder matches. It shows that
  // a link depends on the description and not just on what the library exports.
  fs::copy_file(VORM_ORCHARD_LIBRARY, libdir + "/libUndescribed.so");
  SetupOptions options = Options(libdir);
  // The folder is "Domains" and the description "orchard.dom", while the library is libOrchard.so.
  // Set-up has to find the folder and match the names without regard to case, and to put the link
  // into the folder as it is spelt.
  vorm::testing::WriteFile(options.homeFolder + "/Domains/orchard.dom", "domain Orchard\n");
  // No library in the library folder has this name, so set-up has no claim on the file, neither
  // when it registers nor when it unregisters.
  vorm::testing::WriteFile(options.homeFolder + "/Domains/libKept.so", "a user's file");
  std::ostringstream out;
  ASSERT_TRUE(RunSetup(options, out).ok) << out.str();
  const fs::path link = fs::path(options.homeFolder) / "Domains" / "libOrchard.so";
  ASSERT_TRUE(fs::is_symlink(link)) << out.str();
  EXPECT_EQ(fs::read_symlink(link), fs::path(libdir) / "libOrchard.so");
  EXPECT_FALSE(fs::exists(fs::path(options.homeFolder) / "Domains" / "libUndescribed.so"));

  std::ostringstream again;
  ASSERT_TRUE(RunSetup(options, again).ok) << again.str();
  EXPECT_TRUE(fs::is_symlink(link));

  options.unregister = true;
  ASSERT_TRUE(RunSetup(options, out).ok);
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
  EXPECT_EQ(vorm::testing::ReadFile(options.homeFolder + "/Domains/libKept.so"), "a user's file");
  EXPECT_TRUE(fs::exists(options.homeFolder + "/Domains/orchard.dom"));
}

// Two users of one installation, each with a registry and a user-data
// folder of their own, set it up and unregister in either order: the link
// stays while either user's set-up uses it, and goes with the last. A link
// made before its users were listed stays its maker's as well.
TEST(VormSetup, ASharedLinkStaysWhileAnyUsersSetUpUsesIt) {
  const std::string libdir = ServerLibrary();
  fs::copy_file(VORM_ORCHARD_LIBRARY, libdir + "/libOrchard.so");
  const std::string firstRegistry = vorm::win::RegistryFolder();
  // A user is a registry folder and a user-data folder; switching both makes the next run that
  // user's. The first user keeps the registry the process started with.
  const struct User {
    std::string registry;
    std::string userData;
  } a{firstRegistry, vorm::testing::NewFolder("a-data")},
      b{vorm::testing::NewFolder("b-registry"), vorm::testing::NewFolder("b-data")};
  // The first two run set-up. kForgetTheList runs nothing: it deletes the list of users beside the
  // link, which leaves the link as one made before there was a list.
  enum Step { kRegister, kUnregister, kForgetTheList };
  const struct {
    const char* what;
    std::vector<std::pair<const User*, Step>> steps;
    // One entry for each step, so the two lists of a case must be equally long. In the last case
    // the list is deleted after a's set-up; b's set-up has to list a again, so the link outlives
    // a's unregistering and goes with b's. In "one user twice" a counts once, so a single
    // unregistering is enough.
    std::vector<bool> linked;  // after each step
  } cases[] = {
      {"the first unregisters first",
       {{&a, kRegister}, {&b, kRegister}, {&a, kUnregister}, {&b, kUnregister}},
       {true, true, true, false}},
      {"the second unregisters first",
       {{&a, kRegister}, {&b, kRegister}, {&b, kUnregister}, {&a, kUnregister}},
       {true, true, true, false}},
      {"one user twice", {{&a, kRegister}, {&a, kRegister}, {&a, kUnregister}}, {true, true, false}},
      {"a link made before the list",
       {{&a, kRegister}, {&a, kForgetTheList}, {&b, kRegister}, {&a, kUnregister}, {&b, kUnregister}},
       {true, true, true, true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetupOptions options = Options(libdir);
    vorm::testing::WriteFile(options.homeFolder + "/domains/Orchard.dom", "domain Orchard\n");
    const fs::path link = fs::path(options.homeFolder) / "domains" / "libOrchard.so";
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const auto& [user, step] = c.steps[i];
      SCOPED_TRACE(i);
      if (step == kForgetTheList) {
        fs::remove(link.string() + ".users");
      } else {
        // Has to come before RunSetup, which records the user in the link's list by the registry
        // folder in use.
        vorm::win::SetRegistryFolder(user->registry);
        options.userDataFolder = user->userData;
        options.unregister = step == kUnregister;
        std::ostringstream out;
        EXPECT_TRUE(RunSetup(options, out).ok) << out.str();
      }
      EXPECT_EQ(fs::is_symlink(link), c.linked[i]);
    }
    // The list goes together with the link, so that no case leaves an empty list behind.
    EXPECT_FALSE(fs::exists(link.string() + ".users"));
  }
  vorm::win::SetRegistryFolder(firstRegistry);
}

TEST(VormSetup, LeavesAFileThatIsNotItsLinkAndSaysSo) {
  const std::string libdir = ServerLibrary();
  fs::copy_file(VORM_ORCHARD_LIBRARY, libdir + "/libOrchard.so");
  const SetupOptions options = Options(libdir);
  vorm::testing::WriteFile(options.homeFolder + "/domains/Orchard.dom", "domain Orchard\n");
  // This is the name the link would take, as Orchard.dom describes the library. Set-up must refuse
  // instead of replacing the file or registering the server without the link.
  vorm::testing::WriteFile(options.homeFolder + "/domains/libOrchard.so", "a user's own build");
  const std::string hives = Hives();
  std::ostringstream out;
  const vorm::setup::SetupResult result = RunSetup(options, out);
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.problem.find("libOrchard.so is not a link of the set-up program; nothing was registered"),
            std::string::npos)
      << result.problem;
  EXPECT_EQ(Hives(), hives);
  EXPECT_EQ(vorm::testing::ReadFile(options.homeFolder + "/domains/libOrchard.so"), "a user's own build");
}

// A user on a link's list whose registry folder is gone, or whose registry
// no longer notes the link (it was emptied), no longer uses the link: the
// next set-up that reads the list takes that user off, and the link goes
// with the last user who still uses it.
TEST(VormSetup, AUserWhoseRegistryIsGoneOrNoLongerNotesTheLinkLeavesItsUsers) {
  const std::string libdir = ServerLibrary();
  fs::copy_file(VORM_ORCHARD_LIBRARY, libdir + "/libOrchard.so");
  const std::string firstRegistry = vorm::win::RegistryFolder();
  const struct {
    const char* what;
    // Given a user's registry folder, returns the path to delete: the folder itself, or just the
    // file of the current-user hive, where the user's note of the link is kept. The second case
    // leaves the folder in place, so looking for the folder alone would not be enough.
    std::string (*lose)(const std::string& registry);  // what is removed
  } cases[] = {
      {"its registry folder is gone", [](const std::string& registry) { return registry; }},
      {"its registry was emptied",
       [](const std::string& registry) { return registry + "/HKEY_CURRENT_USER.reg"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetupOptions options = Options(libdir);
    vorm::testing::WriteFile(options.homeFolder + "/domains/Orchard.dom", "domain Orchard\n");
    const fs::path link = fs::path(options.homeFolder) / "domains" / "libOrchard.so";
    const std::string other = vorm::testing::NewFolder("other-registry");
    // The order matters: the last set-up runs with the first registry, which therefore stays set
    // for the unregistering below.
    for (const std::string& registry : {other, firstRegistry}) {
      vorm::win::SetRegistryFolder(registry);
      std::ostringstream out;
      ASSERT_TRUE(RunSetup(options, out).ok) << out.str();
    }
    // Makes sure that the other user was on the list at all; otherwise its absence later would
    // prove nothing.
    ASSERT_NE(vorm::testing::ReadFile(link.string() + ".users").find(other), std::string::npos);
    fs::remove_all(c.lose(other));

    // One run has to take two users off: the other, who no longer uses the link, and the user who
    // is unregistering. That empties the list, so the link goes too.
    options.unregister = true;
    std::ostringstream out;
    ASSERT_TRUE(RunSetup(options, out).ok) << out.str();
    EXPECT_NE(out.str().find(other + " no longer uses " + link.string() + ": taken off its users"), std::string::npos)
        << out.str();
    EXPECT_FALSE(fs::exists(fs::symlink_status(link))) << out.str();
    EXPECT_FALSE(fs::exists(link.string() + ".users"));
  }
  vorm::win::SetRegistryFolder(firstRegistry);
}

// Another user (the system's "nobody") for the tests of a shared
// installation: only the super-user can run a program as another, and a
// folder that may not be written stops only another user.
constexpr uid_t kOtherUser = 65534;

// Returns the reason for skipping, or an empty string when a program can be run as the other user.
std::string WhyNoOtherUser() {
  if (::geteuid() != 0) return "only the super-user can run the set-up program as another user";
  // The shell ends with a status other than 0 when it doesn't find the command; its output is
  // thrown away.
  if (std::system("command -v setpriv >/dev/null 2>&1") != 0) return "setpriv (util-linux) is not installed";
  return {};
}

// A new folder of the other user's, reachable through the scratch folder.
std::string OtherUsersFolder(const std::string& hint) {
  // Adds the right to pass through the folder but not to list it, which is enough to reach a path
  // that is known in full.
  fs::permissions(vorm::testing::ScratchFolder(), fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::add);
  const std::string folder = vorm::testing::NewFolder(hint);
  EXPECT_EQ(::chown(folder.c_str(), kOtherUser, kOtherUser), 0);
  return folder;
}

// A status of -1 means that there is no exit code, because the command did not end by exiting.
struct OtherUserRun {
  int status = -1;
  std::string out, err;
};

// The build's set-up program run as the other user, its standard output
// and error apart.
OtherUserRun RunSetupAsOtherUser(const std::string& arguments) {
  const std::string folder = vorm::testing::NewFolder("other-user-run");
  // The arguments go into the shell command as they are, so the caller has to quote the paths in
  // them. The shell opens the two output files before setpriv changes the user, so the other user
  // needs no right to write in that folder. Clearing the groups keeps the super-user's groups from
  // giving the other user access.
  const std::string command = "setpriv --reuid=" + std::to_string(kOtherUser) + " --regid=" +
                              std::to_string(kOtherUser) + " --clear-groups '" + vorm::testing::BuildProgramFolder() +
                              "/vormsetup' " + arguments + " >'" + folder + "/out' 2>'" + folder + "/err'";
  const int status = std::system(command.c_str());
  // std::system returns a wait status and not the exit code, so the code has to be taken out of it
  // first.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, vorm::testing::ReadFile(folder + "/out"),
          vorm::testing::ReadFile(folder + "/err")};
}

// A second user of an installation whose domains folder that user may not
// write: set-up registers nothing, writes nothing of the user's, leaves the
// first user's link and its list as they were, and says why on standard
// error. Once the user may write there, the user's set-up takes up the link
// and the user's unregistering leaves it to the first user.
TEST(VormSetup, ASecondUserWhoMayNotWriteTheDomainsFolderGetsNothingRegisteredAndIsToldWhy) {
  if (const std::string why = WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
  const std::string libdir = ServerLibrary();
  fs::copy_file(VORM_ORCHARD_LIBRARY, libdir + "/libOrchard.so");
  const SetupOptions options = Options(libdir);
  const std::string domains = options.homeFolder + "/domains";
  vorm::testing::WriteFile(domains + "/Orchard.dom", "domain Orchard\n");
  std::ostringstream out;
  // The first user is the super-user running this test; this set-up makes the link and the list
  // that the second user then meets.
  ASSERT_TRUE(RunSetup(options, out).ok) << out.str();
  const std::string usersFile = domains + "/libOrchard.so.users";
  const std::string users = vorm::testing::ReadFile(usersFile);
  ASSERT_FALSE(users.empty());

  // Both folders belong to the other user, so the domains folder is the one place that user can't
  // write in, and the refusal must come from there.
  const std::string registry = OtherUsersFolder("other-registry"), data = OtherUsersFolder("other-data");
  const std::string arguments = "--libdir '" + libdir + "' --home '" + options.homeFolder + "' --registry '" +
                                registry + "' --user-data '" + data + "/vorm'";
  const OtherUserRun refused = RunSetupAsOtherUser(arguments);
  EXPECT_EQ(refused.status, 1) << refused.out << refused.err;
  // The whole of standard error is compared, with its line end, so nothing else may be written
  // there.
  EXPECT_EQ(refused.err, "vormsetup: the domains folder " + domains +
                             " cannot be written in (Permission denied), where the links to the domain libraries "
                             "and their users' lists go; nothing was registered\n")
      << refused.out;
  EXPECT_EQ(refused.out.find(": registered"), std::string::npos) << refused.out;
  EXPECT_TRUE(fs::is_empty(registry)) << "no hive of the second user's is written";
  EXPECT_FALSE(fs::exists(data + "/vorm"));
  EXPECT_EQ(vorm::testing::ReadFile(usersFile), users);

  // Making a link or a new file needs the right to write in the folder that holds it, so this one
  // change is what lets the second run succeed.
  fs::permissions(domains, fs::perms::others_write, fs::perm_options::add);
  const OtherUserRun allowed = RunSetupAsOtherUser(arguments);
  EXPECT_EQ(allowed.status, 0) << allowed.out << allowed.err;
  EXPECT_EQ(allowed.err, "");
  // The list has one registry folder on each line, and the new user is added at the end, after the
  // lines already there.
  EXPECT_EQ(vorm::testing::ReadFile(usersFile), users + registry + "\n");
  const OtherUserRun undone = RunSetupAsOtherUser(arguments + " --unregister");
  EXPECT_EQ(undone.status, 0) << undone.out << undone.err;
  EXPECT_TRUE(fs::is_symlink(domains + "/libOrchard.so")) << "the first user's set-up still uses it";
  // Taking the second user off must restore the list exactly, with the first user's line
  // unchanged.
  EXPECT_EQ(vorm::testing::ReadFile(usersFile), users);
}

#ifdef VORM_KESTROVE_TOOL
// The keys and values of the three hives, as their files list them.
std::string RegistryContent() {
  // Each line gets the name of its hive in front, so the same key in two hives doesn't look alike.
  // Empty lines and lines starting with ';' are left out, so two hives that differ in those alone
  // count as equal.
  std::string content;
  for (const char* hive : {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"}) {
    std::istringstream lines(vorm::testing::ReadFile(vorm::win::RegistryFolder() + "/" + hive + ".reg"));
    for (std::string line; std::getline(lines, line);)
      if (!line.empty() && line[0] != ';') content += std::string(hive) + " " + line + "\n";
  }
  return content;
}

// Unregistering takes away what set-up and the servers' registrations
// wrote, values and the keys they leave empty, down to a registry as it was
// before; a setting of the user's beside a registration's value stays.
TEST(VormSetup, UnregisteringTakesAwayEveryKeyAndValueRegistrationWrote) {
  // Two COM servers and a domain library here, and below a home with a macro library, a
  // description and a bridge sample, so that the comparison covers what set-up itself writes as
  // well as what the servers write.
  const std::string libdir = ServerLibrary();
  fs::create_symlink(VORM_KESTROVE_TOOL, libdir + "/libKestroveTool.so");
  fs::copy_file(VORM_ORCHARD_LIBRARY, libdir + "/libOrchard.so");
  const std::string firstRegistry = vorm::win::RegistryFolder();
  const char* toolKey = "SOFTWARE\\Ostrel\\Kestrove\\CurrentVersion";
  const struct {
    const char* what;
    // Null means that the case starts without any such value.
    const char* store;  // the tool's store, the user's setting
  } cases[] = {{"a registry that held nothing", nullptr}, {"a setting of the user's in the tool's key", "/srv/a.sql"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, so that nothing left by other tests hides or adds a difference.
    vorm::win::SetRegistryFolder(vorm::testing::NewFolder("registry"));
    if (c.store) vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, toolKey, "Store", c.store);
    // Read after the user's setting is written, so that the setting and its key belong to what
    // must remain.
    const std::string before = RegistryContent();
    SetupOptions options = Options(libdir);
    options.homeFolder = HomeWithMacroLibrary();
    vorm::testing::WriteFile(options.homeFolder + "/domains/Orchard.dom", "domain Orchard\n");
    vorm::testing::WriteFile(options.homeFolder + "/bridge/sample.json", "{}");
    std::ostringstream out;
    ASSERT_TRUE(RunSetup(options, out).ok) << out.str();
    std::string folder;
    // Shows that registration did write into the tool's key. In the second case unregistering then
    // has to remove ProgramFolder but keep Store, and with it the key.
    EXPECT_TRUE(vorm::win::ReadRegistryString(HKEY_LOCAL_MACHINE, toolKey, "ProgramFolder", folder));
    options.unregister = true;
    ASSERT_TRUE(RunSetup(options, out).ok) << out.str();
    EXPECT_EQ(RegistryContent(), before) << out.str();
  }
  vorm::win::SetRegistryFolder(firstRegistry);
}
#endif
#endif
