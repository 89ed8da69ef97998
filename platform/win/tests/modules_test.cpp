/*
 * Exercises the Windows module calls on Linux shared libraries: a name is translated, the library
 * is loaded, an export is looked up and called, and the handle is freed. The tests share two
 * things, the set of libraries loaded in this process and the last error. A test that loads a
 * library therefore frees it before it ends, since others start from the probe not being loaded.
 * The last error is cleared before several calls that are meant to fail, so that a code left by an
 * earlier call cannot pass for the expected one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/testsupport/test_folders.h"
#include "platform/win/lasterror.h"
#include "platform/win/modules.h"

namespace {

namespace fs = std::filesystem;
using vorm::testing::BuildLibraryFolder;
using vorm::testing::NewFolder;

using NameFunction = const char* (*)();
using AnswerFunction = int (*)();

std::string ProbePath() { return BuildLibraryFolder() + "/libWinsvcProbe.so"; }

// Only text is translated here, and no file has to exist. The letters of the base name keep their
// case, so "ZELTRT.DLL" becomes "libZELTRT.so"; finding a file spelled otherwise is left to the
// load itself.
TEST(ModulesTest, LinuxLibraryNameMapsWindowsNames) {
  struct Case {
    const char* windows;
    const char* linux;
  } cases[] = {
      {"Foo.DLL", "libFoo.so"},
      {"foo.dll", "libfoo.so"},
      {"Foo", "libFoo.so"},
      {"Foo.ocx", "libFoo.ocx.so"},        // only .dll is the library suffix
      {"libFoo.so", "libFoo.so"},          // already a Linux name
      {"libFoo.so.1", "libFoo.so.1"},
      {"/opt/vorm/ZeltRT.DLL", "/opt/vorm/libZeltRT.so"},
      {"home\\domains\\ZELTRT.DLL", "home/domains/libZELTRT.so"},
  };
  for (const Case& c : cases) EXPECT_EQ(vorm::win::LinuxLibraryName(c.windows), c.linux) << c.windows;
}

TEST(ModulesTest, WindowsNameFindsTheLibraryInThePlatformFolderWhateverItsCase) {
  // The first spelling translates to the exact file name. The other two give "libWINSVCPROBE.so"
  // and "libwinsvcprobe.so", which differ from the file in case and are found only if the folder
  // is searched without regard to it.
  for (const char* name : {"WinsvcProbe.DLL", "WINSVCPROBE.dll", "winsvcprobe"}) {
    SCOPED_TRACE(name);
    HMODULE module = LoadLibraryA(name);
    ASSERT_NE(module, nullptr) << vorm::win::LastLoaderError();
    auto answer = reinterpret_cast<AnswerFunction>(GetProcAddress(module, "WinsvcProbeAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_TRUE(FreeLibrary(module));
  }
}

TEST(ModulesTest, FolderGivenIsSearchedWithoutRegardToCase) {
  const std::string folder = NewFolder("domains");
  fs::copy_file(ProbePath(), folder + "/libwinsvcprobe.so");
  // A Windows-style path to a file that exists only under its Linux name.
  std::string windowsPath = folder + "/WINSVCPROBE.DLL";
  // The separators of the folder are turned too, so the whole path has to be translated, not just
  // its last part.
  std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
  HMODULE module = LoadLibraryA(windowsPath.c_str());
  ASSERT_NE(module, nullptr) << vorm::win::LastLoaderError();
  char path[1024];
  ASSERT_GT(GetModuleFileNameA(module, path, sizeof path), 0u);
  // The path reported has the spelling on disk. It also proves that this copy was loaded, not the
  // one in the build folder.
  EXPECT_EQ(std::string(path), folder + "/libwinsvcprobe.so");
  EXPECT_TRUE(FreeLibrary(module));

  // A folder that does not hold it: no falling back to other folders.
  const std::string empty = NewFolder("empty");
  EXPECT_EQ(LoadLibraryA((empty + "/WinsvcProbe.dll").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST(ModulesTest, ExportOfALoadedLibraryIsFoundThroughTheMainProgram) {
  SetLastError(ERROR_SUCCESS);
  // This holds only while no earlier test has left the probe loaded.
  EXPECT_EQ(GetProcAddress(GetModuleHandleA(nullptr), "WinsvcProbeAnswer"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  HMODULE module = LoadLibraryA("WinsvcProbe.dll");
  ASSERT_NE(module, nullptr);
  auto answer = reinterpret_cast<AnswerFunction>(GetProcAddress(GetModuleHandleA(nullptr), "WinsvcProbeAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_NE(GetProcAddress(nullptr, "WinsvcProbeAnswer"), nullptr);  // a null module is the program too
  FreeLibrary(module);
}

TEST(ModulesTest, LibrariesExportingTheSameNamesKeepTheirOwnFunctions) {
  // The order of these two loads decides the last case below: the program-wide lookup answers
  // "probe" because the probe came first.
  HMODULE probe = LoadLibraryA("WinsvcProbe.dll");
  HMODULE twin = LoadLibraryA("WinsvcProbeTwin.dll");
  ASSERT_NE(probe, nullptr);
  ASSERT_NE(twin, nullptr);
  struct Case {
    HMODULE module;
    // The trailing underscore is needed because export is a C++ keyword.
    const char* export_;
    const char* expected;
  } cases[] = {
      {probe, "WinsvcProbeName", "probe"},
      {twin, "WinsvcProbeName", "twin"},
      {probe, "WinsvcProbeOwnName", "probe"},
      {twin, "WinsvcProbeOwnName", "twin"},  // its own call is not bound to the first library
      {GetModuleHandleA(nullptr), "WinsvcProbeName", "probe"},  // the first loaded answers for the program
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    auto name = reinterpret_cast<NameFunction>(GetProcAddress(c.module, c.export_));
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name(), c.expected);
  }
  // Freed only after the calls above, as the functions and the names they return live inside the
  // libraries.
  FreeLibrary(twin);
  FreeLibrary(probe);
}

TEST(ModulesTest, ModuleHandleFindsOnlyExportsOfThatModule) {
  HMODULE module = LoadLibraryA("WinsvcProbe.dll");
  ASSERT_NE(module, nullptr);
  // A plain dlsym on a library's handle also searches the libraries it depends on and would find
  // malloc, so the lookup has to reject such a hit.
  for (const char* name : {"WinsvcProbeMissing", "malloc"}) {  // malloc lives in a library it uses
    SCOPED_TRACE(name);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetProcAddress(module, name), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_NE(vorm::win::LastLoaderError().find(name), std::string::npos) << vorm::win::LastLoaderError();
  }
  FreeLibrary(module);
}

TEST(ModulesTest, LoadFailuresSetTheLastError) {
  const std::string folder = NewFolder("bad");
  // The name is right but the contents are not, which separates ERROR_BAD_FORMAT from
  // ERROR_MOD_NOT_FOUND for a file that is absent.
  vorm::testing::WriteFile(folder + "/libNotALibrary.so", "just text, not a shared library\n");
  struct Case {
    std::string name;
    DWORD error;
  } cases[] = {
      {"NoSuchLibrary.dll", ERROR_MOD_NOT_FOUND},
      {"libNoSuchLibrary.so", ERROR_MOD_NOT_FOUND},
      {folder + "/libNoSuchLibrary.so", ERROR_MOD_NOT_FOUND},
      {folder + "/libNotALibrary.so", ERROR_BAD_FORMAT},
      {folder + "/NotALibrary.DLL", ERROR_BAD_FORMAT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(LoadLibraryA(c.name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_FALSE(vorm::win::LastLoaderError().empty());
  }
  // The same name loads without the flag, so the refusal comes from the flag alone.
  EXPECT_EQ(LoadLibraryExA("WinsvcProbe.dll", nullptr, 0x2 /* as a data file */), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(ModulesTest, LoadsAreCountedUntilTheLastFree) {
  ASSERT_EQ(GetModuleHandleA("WinsvcProbe.dll"), nullptr);
  HMODULE first = LoadLibraryA("WinsvcProbe.dll");
  // Another call and another spelling of the same file must raise the same count: two loads, one
  // handle, two frees.
  HMODULE second = LoadLibraryExA(ProbePath().c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  for (const char* name : {"WinsvcProbe.dll", "WINSVCPROBE", "libWinsvcProbe.so"})
    EXPECT_EQ(GetModuleHandleA(name), first) << name;
  EXPECT_EQ(GetModuleHandleA(ProbePath().c_str()), first);
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(GetModuleHandleA("WinsvcProbe.dll"), first);  // one load left
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_EQ(GetModuleHandleA("WinsvcProbe.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  // The handle is stale by now and must be recognised as such.
  EXPECT_FALSE(FreeLibrary(first));  // nothing left to free
}

TEST(ModulesTest, GetModuleFileNameGivesTheFullPathAndCutsItToTheBuffer) {
  HMODULE module = LoadLibraryA("WinsvcProbe.dll");
  ASSERT_NE(module, nullptr);
  const std::string expected = fs::canonical(ProbePath()).string();
  char buffer[1024];
  ASSERT_EQ(GetModuleFileNameA(module, buffer, sizeof buffer), expected.size());
  EXPECT_EQ(fs::canonical(buffer).string(), expected);
  const std::string full = buffer;

  char small[8];
  SetLastError(ERROR_SUCCESS);
  // A cut name returns the buffer size, 8, although only 7 characters and the closing zero were
  // stored.
  EXPECT_EQ(GetModuleFileNameA(module, small, sizeof small), sizeof small);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::string(small), full.substr(0, sizeof small - 1));
  FreeLibrary(module);

  ASSERT_GT(GetModuleFileNameA(nullptr, buffer, sizeof buffer), 0u);
  EXPECT_EQ(std::string(buffer), fs::read_symlink("/proc/self/exe").string());
}

}  // namespace
