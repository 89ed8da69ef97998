// libQYXZeltPask.so: the model-server adapter as the data-services core
// loads it. Registration writes the class and its ProgIDs (threading model
// "Both": the core may call from any thread), the empty "Programmable" key,
// and the adapter key under which the core finds it:
//   HKEY_LOCAL_MACHINE\SOFTWARE\Halvern Software\KDVI\Adapters\Zelt8
//     Name "Mox", ConnectData "QYXZeltPask.QYXZeltPaskAdapterInstance"
// Unregistration removes the class and the adapter key whole, and the
// parent keys only when nothing else is left in them.
#include <string>

#include "adapters/modelserver/adapterinstance.h"
#include "platform/com/atl/module.h"
#include "platform/win/registry.h"

namespace {

using zeltpask::CZeltPaskAdapterInstance;

constexpr const char* kAdapterKey = "SOFTWARE\\Halvern Software\\KDVI\\Adapters\\Zelt8";
// Parents of the adapter key, innermost first, removed only when empty.
constexpr const char* kParentKeys[] = {"SOFTWARE\\Halvern Software\\KDVI\\Adapters",
                                       "SOFTWARE\\Halvern Software\\KDVI", "SOFTWARE\\Halvern Software"};
constexpr const char* kAdapterName = "Mox";
constexpr const char* kClassKey = "CLSID\\{679DF0B0-03A2-4D5E-B656-66C4B76A919A}\\Programmable";

const vorm::atl::ObjectMapEntry kObjects[] = {
    vorm::atl::ObjectEntry<CZeltPaskAdapterInstance>(
        zeltpask::CLSID_AdapterInstance,
        {zeltpask::kProgId, zeltpask::kVersionIndependentProgId, zeltpask::kClassDescription, "Both"}),
};
vorm::atl::Module g_module(kObjects);

// The library's application object: its end ends the COM module.
class CZeltPaskApp {
 public:
  CZeltPaskApp() = default;
  ~CZeltPaskApp() { g_module.Term(); }
  CZeltPaskApp(const CZeltPaskApp&) = delete;
  CZeltPaskApp& operator=(const CZeltPaskApp&) = delete;
};

CZeltPaskApp theApp;

HRESULT RegisterKeys() {
  HKEY programmable = nullptr;
  LONG result = RegCreateKeyA(HKEY_CLASSES_ROOT, kClassKey, &programmable);
  if (result == ERROR_SUCCESS) RegCloseKey(programmable);
  if (result == ERROR_SUCCESS)
    result = vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, kAdapterKey, "Name", kAdapterName);
  if (result == ERROR_SUCCESS)
    result = vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, kAdapterKey, "ConnectData",
                                            zeltpask::kVersionIndependentProgId);
  return HRESULT_FROM_WIN32(result);
}

HRESULT UnregisterAdapterKey() {
  const LONG result = RegDeleteTreeA(HKEY_LOCAL_MACHINE, kAdapterKey);
  if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND) return HRESULT_FROM_WIN32(result);
  // A parent that still holds another adapter refuses (it has subkeys) and stays.
  for (const char* parent : kParentKeys)
    if (RegDeleteKeyA(HKEY_LOCAL_MACHINE, parent) != ERROR_SUCCESS) break;
  return S_OK;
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
  return FAILED(hr) ? hr : RegisterKeys();
}
VORM_EXPORT HRESULT DllUnregisterServer() {
  const HRESULT classes = g_module.DllUnregisterServer();
  const HRESULT adapter = UnregisterAdapterKey();
  return FAILED(classes) ? classes : adapter;
}
