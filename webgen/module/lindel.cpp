// libLindel.so: the web-page generator as the add-in loads it. The library's
// application object brackets the COM module's life; the library exports the
// four COM server entry points and serves the one class Lindelerate.
#include "platform/com/atl/module.h"
#include "webgen/shell/lindelerate.h"
#include "webgen/shell/startup.h"
#include "webgen/shell/registrystrings.h"

namespace {

const vorm::atl::ObjectMapEntry kObjects[] = {
    vorm::atl::ObjectEntry<CLindelerate>(CLSID_Lindelerate, kLindelerateRegistration),
};
vorm::atl::Module g_module(kObjects);

// Nothing of the generator starts at load; `Init` does that. At unload the
// document object goes, then the module's class objects.
class LindelApp {
 public:
  LindelApp() = default;
  ~LindelApp() {
    vorm::webgen::ReleaseSharedDocument();
    g_module.Term();
  }
  LindelApp(const LindelApp&) = delete;
  LindelApp& operator=(const LindelApp&) = delete;
};

LindelApp theApp;

}  // namespace

VORM_DEFINE_THIS_MODULE(g_module)

#define VORM_EXPORT extern "C" [[gnu::visibility("default")]]

VORM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  return g_module.DllGetClassObject(clsid, riid, object);
}
VORM_EXPORT HRESULT DllCanUnloadNow() { return g_module.DllCanUnloadNow(); }
// The class keys, and the two values automation clients look for beside them.
VORM_EXPORT HRESULT DllRegisterServer() {
  const HRESULT hr = g_module.DllRegisterServer();
  return SUCCEEDED(hr) ? vorm::webgen::RegisterAutomationKeys() : hr;
}
VORM_EXPORT HRESULT DllUnregisterServer() { return g_module.DllUnregisterServer(); }
