// libQYXFolvan.so: the file-system adapter as the data-services core loads
// it. The module serves the one adapter class; registration writes its
// class and ProgID keys, the empty "Programmable" key, and the adapter key
// under which the core finds it:
//   HKEY_LOCAL_MACHINE\SOFTWARE\Halvern Software\KDVI\Adapters\Folvan
//     Name "Folvan", ConnectData "{2BECF0C4-AFE0-4085-A91F-F28718F9FBB1}"
// Writing the key again keeps the adapter's settings there (settings.h);
// unregistration removes the key with them, and the parent keys only when
// nothing else is left in them (adaptermodule.h).
#include "adapters/files/adapterinstance.h"
#include "adapters/framework/adaptermodule.h"
#include "platform/com/atl/module.h"

namespace {

using folvan::CFolvanAdapterInstance;

// The adapter key's name under the adapters' key (settings.h reads it whole).
constexpr const char* kAdapterKey = "Folvan";
constexpr const char* kAdapterName = "Folvan";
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

HRESULT WriteKeys() {
  const HRESULT hr = WriteProgrammableKey(kConnectData);
  return FAILED(hr) ? hr : WriteAdapterKey(kAdapterKey, kAdapterName, kConnectData);
}
HRESULT RemoveKeys() { return RemoveAdapterKey(kAdapterKey); }

}  // namespace

VORM_DEFINE_THIS_MODULE(g_module)
FRW_DEFINE_ADAPTER_EXPORTS(g_module, WriteKeys, RemoveKeys)
