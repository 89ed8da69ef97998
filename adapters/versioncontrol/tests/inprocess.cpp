// The module of the test program (inprocess.h).
#include "adapters/versioncontrol/tests/inprocess.h"

#include "platform/com/atl/module.h"

namespace {

// The test program is the module its COM objects count in.
vorm::atl::Module g_module({});

}  // namespace

VORM_DEFINE_THIS_MODULE(g_module)
