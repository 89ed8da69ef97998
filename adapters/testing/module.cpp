// libQYXWrenmark.so: the test-manager adapter as the data-services core
// loads it. Registration writes the class and its ProgIDs (threading model
// "Apartment") and the adapter key under which the core finds it:
//   HKEY_LOCAL_MACHINE\SOFTWARE\Halvern Software\KDVI\Adapters\Wrenmark
//     Name "Gorvane", ConnectData "{B94DD1B3-FCBC-4C24-9AC7-93E5FA45D435}"
// Unregistration removes the class and the adapter key whole.
#include "adapters/framework/adaptermodule.h"
#include "adapters/testing/adapterinstance.h"
#include "platform/com/atl/module.h"

namespace {

using wrenmark::CWrenmarkAdapter;

constexpr const char* kAdapterKey = "Wrenmark";
constexpr const char* kAdapterName = "Gorvane";
constexpr const char* kConnectData = "{B94DD1B3-FCBC-4C24-9AC7-93E5FA45D435}";

const vorm::atl::ObjectMapEntry kObjects[] = {
    vorm::atl::ObjectEntry<CWrenmarkAdapter>(
        wrenmark::CLSID_WrenmarkAdapter,
        {wrenmark::kProgId, wrenmark::kVersionIndependentProgId, wrenmark::kClassDescription, "Apartment"}),
};
vorm::atl::Module g_module(kObjects);

// The library's application object: its end ends the COM module.
class CWrenmarkApp {
 public:
  CWrenmarkApp() = default;
  ~CWrenmarkApp() { g_module.Term(); }
  CWrenmarkApp(const CWrenmarkApp&) = delete;
  CWrenmarkApp& operator=(const CWrenmarkApp&) = delete;
};

CWrenmarkApp theApp;

HRESULT WriteKeys() { return WriteAdapterKey(kAdapterKey, kAdapterName, kConnectData); }
HRESULT RemoveKeys() { return RemoveAdapterKey(kAdapterKey); }

}  // namespace

VORM_DEFINE_THIS_MODULE(g_module)
FRW_DEFINE_ADAPTER_EXPORTS(g_module, WriteKeys, RemoveKeys)
