// libQYXWrenmark.so: the test-manager adapter as the data-services core
// loads it. Registration writes the class and its ProgIDs (threading model
// "Apartment") and the adapter key under which the core finds it:
//   HKEY_LOCAL_MACHINE\SOFTWARE\Halvern Software\KDVI\Adapters\Wrenmark
//     Name "Gorvane", ConnectData "{B94DD1B3-FCBC-4C24-9AC7-93E5FA45D435}"
// Registration replaces the class key and the adapter key whole, so that
// nothing an earlier registration left under them (an older server entry,
// a value this adapter no longer writes) stays; unregistration removes
// both whole.
#include <string>

#include "adapters/framework/adaptermodule.h"
#include "adapters/testing/adapterinstance.h"
#include "platform/com/atl/module.h"
#include "platform/win/registry.h"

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

HRESULT ClearKeys() {
  const LONG removed = RegDeleteTreeA(HKEY_CLASSES_ROOT, (std::string("CLSID\\") + kConnectData).c_str());
  if (removed != ERROR_SUCCESS && removed != ERROR_FILE_NOT_FOUND) return HRESULT_FROM_WIN32(removed);
  return RemoveKeys();
}

}  // namespace

VORM_DEFINE_THIS_MODULE(g_module)
FRW_DEFINE_ADAPTER_EXPORTS_REPLACING(g_module, ClearKeys, WriteKeys, RemoveKeys)
