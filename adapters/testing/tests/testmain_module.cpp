// The test program is the module its in-process COM objects count in.
#include "platform/com/atl/module.h"

namespace {
vorm::atl::Module g_module({});
}  // namespace

VORM_DEFINE_THIS_MODULE(g_module)
