// libKestroveTool.so: the version-control tool Kestrove as an in-process
// COM server, "Kestrove.Application" and "Kestrove.CommandLine", registered
// by the set-up program with every other server of the build. Registration
// also writes the folder of the tool's two programs (the build's or the
// installation's bin folder beside the library's lib folder) into the
// tool's key, where the version-control adapter finds them; the tool's
// other settings there (Store, Region) are the user's and stay as they are.
#include <filesystem>
#include <string>

#include "platform/com/atl/module.h"
#include "platform/tools/versioncontrol/objects.h"
#include "platform/tools/versioncontrol/settings.h"

namespace {

const vorm::atl::ObjectMapEntry kObjects[] = {
    vorm::atl::ObjectEntry<vorm::kestrove::CKvApplication>(
        Kestrove::CLSID_Application, {Kestrove::kApplicationProgId, nullptr, "Kestrove application", "Both"}),
    vorm::atl::ObjectEntry<vorm::kestrove::CKvCommandLine>(
        Kestrove::CLSID_CommandLine, {Kestrove::kCommandLineProgId, nullptr, "Kestrove command line", "Both"}),
};
vorm::atl::Module g_module(kObjects);

HRESULT WriteProgramFolder() {
  const std::filesystem::path library = g_module.LibraryPath();
  if (library.empty()) return E_UNEXPECTED;
  return vorm::kestrove::WriteToolSetting(Kestrove::kProgramFolderValue,
                                          (library.parent_path().parent_path() / "bin").lexically_normal().string());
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
extern "C" [[gnu::visibility("default")]] HRESULT DllUnregisterServer() { return g_module.DllUnregisterServer(); }
