// libMurrelTracker.so: the change-request tracker as an in-process COM
// server: its session "MURREL.SESSION" and its client application
// "Murrel.Application2", registered by the set-up program with every other
// server of the build.
#include "platform/com/atl/module.h"
#include "platform/tools/tracker/application.h"
#include "platform/tools/tracker/objects.h"

namespace {

const vorm::atl::ObjectMapEntry kObjects[] = {
    vorm::atl::ObjectEntry<vorm::tracker::CSession>(
        Murrel::CLSID_Session, {Murrel::kSessionProgId, nullptr, "Murrel tracker session", "Apartment"}),
    vorm::atl::ObjectEntry<vorm::tracker::CApplication>(
        Murrel::CLSID_Application, {Murrel::kApplicationProgId, nullptr, "Murrel tracker client", "Apartment"}),
};
vorm::atl::Module g_module(kObjects);

}  // namespace

VORM_DEFINE_THIS_MODULE(g_module)
VORM_DEFINE_SERVER_EXPORTS(g_module)
