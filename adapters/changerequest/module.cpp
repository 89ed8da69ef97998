// libQYXMurrel.so: the change-request adapter as the data-services core
// loads it. Registration writes its class and ProgIDs (threading model
// "Apartment") and the adapter key under which the core finds it:
//   HKEY_LOCAL_MACHINE\SOFTWARE\Halvern Software\KDVI\Adapters\Murrel
//     Name "Murrel", ConnectData "{FD61CD3B-397C-4CEF-9E9D-E8E1DF3ADC0A}"
// Unregistration removes the class and the adapter key.
#include "adapters/changerequest/adapterinstance.h"
#include "adapters/framework/adaptermodule.h"
#include "platform/com/atl/module.h"

namespace {

using murrel::CMurrelAdapterInstance;

constexpr const char* kAdapterKey = "Murrel";
constexpr const char* kAdapterName = "Murrel";
constexpr const char* kConnectData = "{FD61CD3B-397C-4CEF-9E9D-E8E1DF3ADC0A}";

const vorm::atl::ObjectMapEntry kObjects[] = {
    vorm::atl::ObjectEntry<CMurrelAdapterInstance>(
        murrel::CLSID_AdapterInstance,
        {murrel::kProgId, murrel::kVersionIndependentProgId, murrel::kClassDescription, "Apartment"}),
};
vorm::atl::Module g_module(kObjects);

// The library's application object: its end ends the COM module.
class CMurrelApp {
 public:
  CMurrelApp() = default;
  ~CMurrelApp() { g_module.Term(); }
  CMurrelApp(const CMurrelApp&) = delete;
  CMurrelApp& operator=(const CMurrelApp&) = delete;
};

CMurrelApp theApp;

HRESULT WriteKeys() {
  const HRESULT hr = WriteProgrammableKey(kConnectData);
  if (FAILED(hr)) return hr;
  return WriteAdapterKey(kAdapterKey, kAdapterName, kConnectData);
}

HRESULT RemoveKeys() { return RemoveAdapterKey(kAdapterKey); }

}  // namespace

VORM_DEFINE_THIS_MODULE(g_module)
FRW_DEFINE_ADAPTER_EXPORTS(g_module, WriteKeys, RemoveKeys)
