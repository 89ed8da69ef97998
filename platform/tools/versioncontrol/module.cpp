// libKestroveTool.so: the version-control tool Kestrove as an in-process
// COM server, "Kestrove.Application" and "Kestrove.CommandLine", registered
// by the set-up program with every other server of the build. Registration
// also writes the folder of the tool's two programs (the build's or the
// installation's bin folder beside the library's lib folder) into the
// tool's key, where the version-control adapter finds them; the tool's
// other settings there (Store, Region) are the user's and stay as they are.
// Unregistering takes back that folder, when it is still the one this
// library wrote, and the tool's keys that are left empty then.
#include <filesystem>
#include <string>

#include "platform/com/atl/module.h"
#include "platform/tools/versioncontrol/objects.h"
#include "platform/tools/versioncontrol/settings.h"
#include "platform/win/registry.h"

namespace {

const vorm::atl::ObjectMapEntry kObjects[] = {
    vorm::atl::ObjectEntry<vorm::kestrove::CKvApplication>(
        Kestrove::CLSID_Application, {Kestrove::kApplicationProgId, nullptr, "Kestrove application", "Both"}),
    vorm::atl::ObjectEntry<vorm::kestrove::CKvCommandLine>(
        Kestrove::CLSID_CommandLine, {Kestrove::kCommandLineProgId, nullptr, "Kestrove command line", "Both"}),
};
vorm::atl::Module g_module(kObjects);

// The tool's programs' folder: "bin" beside the library's folder.
std::string ProgramFolder() {
  const std::filesystem::path library = g_module.LibraryPath();
  if (library.empty()) return {};
  return (library.parent_path().parent_path() / "bin").lexically_normal().string();
}

HRESULT WriteProgramFolder() {
  const std::string folder = ProgramFolder();
  if (folder.empty()) return E_UNEXPECTED;
  return vorm::kestrove::WriteToolSetting(Kestrove::kProgramFolderValue, folder);
}

// True when the key holds neither a value nor a subkey.
bool IsEmptyKey(const std::string& subKey) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD subKeys = 0, values = 0;
  const bool empty = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr,
                                      nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
                     subKeys == 0 && values == 0;
  RegCloseKey(key);
  return empty;
}

// Removes the program folder registration wrote (another installation's
// stays), then the tool's key and its parents as far as they are left empty.
void RemoveProgramFolder() {
  const std::string folder = ProgramFolder();
  if (!folder.empty() && vorm::kestrove::ToolSetting(Kestrove::kProgramFolderValue) == folder) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, Kestrove::kToolKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
      RegDeleteValueA(key, Kestrove::kProgramFolderValue);
      RegCloseKey(key);
    }
  }
  for (std::string subKey = Kestrove::kToolKey; !subKey.empty() && IsEmptyKey(subKey);) {
    if (RegDeleteKeyA(HKEY_LOCAL_MACHINE, subKey.c_str()) != ERROR_SUCCESS) return;
    const std::size_t cut = subKey.rfind('\\');
    subKey = cut == std::string::npos ? std::string() : subKey.substr(0, cut);
  }
}

}  // namespace

VORM_DEFINE_THIS_MODULE(g_module)

extern "C" [[gnu::visibility("default")]] HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  return g_module.DllGetClassObject(clsid, riid, object);
}
extern "C" [[gnu::visibility("default")]] HRESULT DllCanUnloadNow() { return g_module.DllCanUnloadNow(); }
extern "C" [[gnu::visibility("default")]] HRESULT DllRegisterServer() {
  const HRESULT hr = g_module.DllRegisterServer();
  return FAILED(hr) ? hr : WriteProgramFolder();
}
extern "C" [[gnu::visibility("default")]] HRESULT DllUnregisterServer() {
  RemoveProgramFolder();
  return g_module.DllUnregisterServer();
}
