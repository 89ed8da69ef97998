// libQYXFolvan.so: the file-system adapter as the data-services core loads
// it. The module serves the one adapter class; registration writes its
// class and ProgID keys and the adapter key under which the core finds it:
//   HKEY_LOCAL_MACHINE\SOFTWARE\Halvern Software\KDVI\Adapters\Folvan
//     Name "Folvan", ConnectData "{2BECF0C4-AFE0-4085-A91F-F28718F9FBB1}"
// Writing the key again keeps the adapter's settings there (settings.h);
// unregistration removes the key with them.
#include "adapters/files/adapterinstance.h"
#include "adapters/files/settings.h"
#include "platform/com/atl/module.h"
#include "platform/win/registry.h"

namespace {

using folvan::CFolvanAdapterInstance;

constexpr const char* kAdapterName = "Folvan";
constexpr const char* kNameValue = "Name";
constexpr const char* kConnectDataValue = "ConnectData";
constexpr const char* kConnectData = "{2BECF0C4-AFE0-4085-A91F-F28718F9FBB1}";

const vorm::atl::ObjectMapEntry kObjects[] = {
    vorm::atl::ObjectEntry<CFolvanAdapterInstance>(
        folvan::CLSID_AdapterInstance,
        {folvan::kProgId, folvan::kVersionIndependentProgId, folvan::kClassDescription, "Apartment"}),
};
vorm::atl::Module g_module(kObjects);

// The library's application object: its end ends the COM module.
class CFolvanApp {
 public:
  CFolvanApp() = default;
  ~CFolvanApp() { g_module.Term(); }
  CFolvanApp(const CFolvanApp&) = delete;
  CFolvanApp& operator=(const CFolvanApp&) = delete;
};

CFolvanApp theApp;

HRESULT RegisterAdapterKey() {
  LONG result = vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, folvan::kAdapterKey, kNameValue, kAdapterName);
  if (result == ERROR_SUCCESS)
    result = vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, folvan::kAdapterKey, kConnectDataValue, kConnectData);
  return HRESULT_FROM_WIN32(result);
}

HRESULT UnregisterAdapterKey() {
  const LONG result = RegDeleteTreeA(HKEY_LOCAL_MACHINE, folvan::kAdapterKey);
  return result == ERROR_FILE_NOT_FOUND ? S_OK : HRESULT_FROM_WIN32(result);
}

}  // namespace

VORM_DEFINE_THIS_MODULE(g_module)

#define VORM_EXPORT extern "C" [[gnu::visibility("default")]]

VORM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  return g_module.DllGetClassObject(clsid, riid, object);
}
VORM_EXPORT HRESULT DllCanUnloadNow() { return g_module.DllCanUnloadNow(); }
VORM_EXPORT HRESULT DllRegisterServer() {
  const HRESULT hr = g_module.DllRegisterServer();
  return FAILED(hr) ? hr : RegisterAdapterKey();
}
VORM_EXPORT HRESULT DllUnregisterServer() {
  const HRESULT classes = g_module.DllUnregisterServer();
  const HRESULT adapter = UnregisterAdapterKey();
  return FAILED(classes) ? classes : adapter;
}
