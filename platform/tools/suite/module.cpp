// libVormSuite.so: the suite library's object as an in-process COM server,
// "HalvernSuite.SuiteObjects", registered by the set-up program with every
// other server of the build. Each product keeps its own object, used on its
// user-interface thread.
#include "platform/com/atl/module.h"
#include "platform/tools/suite/suiteobjects.h"

namespace {

const vorm::atl::ObjectMapEntry kObjects[] = {
    vorm::atl::ObjectEntry<vorm::suite::CSuiteObjects>(
        HalvernSuite::CLSID_SuiteObjects, {HalvernSuite::kSuiteObjectsProgId, nullptr, "Suite objects", "Apartment"}),
};
vorm::atl::Module g_module(kObjects);

}  // namespace

VORM_DEFINE_THIS_MODULE(g_module)
VORM_DEFINE_SERVER_EXPORTS(g_module)
