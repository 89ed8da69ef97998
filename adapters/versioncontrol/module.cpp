// libQYXKestrove.so: the version-control adapter as the data-services core
// loads it. Registration writes the class and its ProgIDs (threading model
// "Apartment"), the empty "Programmable" key, and the adapter key under
// which the core finds it:
//   HKEY_LOCAL_MACHINE\SOFTWARE\Halvern Software\KDVI\Adapters\Kestrove
//     Name "Kestrove", ConnectData "{1D1C6A0C-7880-4D11-89FE-DDD6EA09B545}"
// Unregistration removes the class and the adapter key whole, and the
// parent keys only when nothing else is left in them (adaptermodule.h).
#include "adapters/framework/adaptermodule.h"
#include "adapters/versioncontrol/adapterinstance.h"
#include "platform/com/atl/module.h"

namespace {

using kestrove::CKestroveAdapterInstance;

constexpr const char* kAdapterKey = "Kestrove";
constexpr const char* kAdapterName = "Kestrove";
constexpr const char* kClassId = "{1D1C6A0C-7880-4D11-89FE-DDD6EA09B545}";

const vorm::atl::ObjectMapEntry kObjects[] = {
    vorm::atl::ObjectEntry<CKestroveAdapterInstance>(
        kestrove::CLSID_AdapterInstance,
        {kestrove::kProgId, kestrove::kVersionIndependentProgId, kestrove::kClassDescription, "Apartment"}),
};
vorm::atl::Module g_module(kObjects);

// The library's application object: its end ends the COM module.
class CKestroveApp {
 public:
  CKestroveApp() = default;
  ~CKestroveApp() { g_module.Term(); }
  CKestroveApp(const CKestroveApp&) = delete;
  CKestroveApp& operator=(const CKestroveApp&) = delete;
};

CKestroveApp theApp;

HRESULT WriteKeys() {
  const HRESULT hr = WriteProgrammableKey(kClassId);
  if (FAILED(hr)) return hr;
  return WriteAdapterKey(kAdapterKey, kAdapterName, kClassId);
}

HRESULT RemoveKeys() { return RemoveAdapterKey(kAdapterKey); }

}  // namespace

VORM_DEFINE_THIS_MODULE(g_module)
FRW_DEFINE_ADAPTER_EXPORTS(g_module, WriteKeys, RemoveKeys)
