// libQYXZeltPask.so: the model-server adapter as the data-services core
// loads it. Registration writes the class and its ProgIDs (threading model
// "Both": the core may call from any thread), the empty "Programmable" key,
// and the adapter key under which the core finds it:
//   HKEY_LOCAL_MACHINE\SOFTWARE\Halvern Software\KDVI\Adapters\Zelt8
//     Name "Mox", ConnectData "QYXZeltPask.QYXZeltPaskAdapterInstance"
// Unregistration removes the class and the adapter key whole, and the
// parent keys only when nothing else is left in them (adaptermodule.h).
#include "adapters/framework/adaptermodule.h"
#include "adapters/modelserver/adapterinstance.h"
#include "platform/com/atl/module.h"

namespace {

using zeltpask::CZeltPaskAdapterInstance;

constexpr const char* kAdapterKey = "Zelt8";
constexpr const char* kAdapterName = "Mox";
constexpr const char* kClassId = "{679DF0B0-03A2-4D5E-B656-66C4B76A919A}";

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

HRESULT WriteKeys() {
  const HRESULT hr = WriteProgrammableKey(kClassId);
  if (FAILED(hr)) return hr;
  return WriteAdapterKey(kAdapterKey, kAdapterName, zeltpask::kVersionIndependentProgId);
}

HRESULT RemoveKeys() { return RemoveAdapterKey(kAdapterKey); }

}  // namespace

VORM_DEFINE_THIS_MODULE(g_module)
FRW_DEFINE_ADAPTER_EXPORTS(g_module, WriteKeys, RemoveKeys)
