// libGorvane.so: the test manager "Gorvane.Application" as an in-process
// COM server. Each created application opens one project (a store file,
// store.h) for one user and answers for it until it closes it.
#include "platform/com/atl/classfactory.h"
#include "platform/com/atl/module.h"
#include "platform/tools/testmanager/objects.h"

namespace {

using vorm::testmanager::kApplicationClsid;

HRESULT CreateApplication(IUnknown* outer, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  IUnknown* application = vorm::testmanager::MakeApplication();
  const HRESULT hr = application->QueryInterface(riid, object);
  application->Release();
  return hr;
}

HRESULT CreateFactory(vorm::atl::Module& module, vorm::atl::CreatorFunction creator, IUnknown** classObject) {
  return vorm::atl::ClassFactory::Create(module, creator, classObject);
}

const vorm::atl::ObjectMapEntry kObjects[] = {
    {&kApplicationClsid, &CreateApplication, &CreateFactory,
     {vorm::testmanager::kApplicationProgId, nullptr, "Gorvane test manager", "Apartment"}},
};
vorm::atl::Module g_module(kObjects);

}  // namespace

VORM_DEFINE_THIS_MODULE(g_module)
VORM_DEFINE_SERVER_EXPORTS(g_module)
