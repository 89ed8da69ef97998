// libVormImaging.so: the imaging control as an in-process COM server, found
// by the set-up program (which registers every library exporting
// DllRegisterServer) and by CoCreateInstance through the registry.
#include "platform/com/atl/module.h"
#include "platform/tools/imaging/imagingcontrol.h"

namespace {

using vorm::tools::imaging::CLSID_ImagingControl;
using vorm::tools::imaging::ImagingControl;

const vorm::atl::ObjectMapEntry kObjects[] = {
    vorm::atl::ObjectEntry<ImagingControl>(
        CLSID_ImagingControl, {vorm::tools::imaging::kImagingProgId, "LtServer.ltproxy", "Imaging control", "Both"}),
};

vorm::atl::Module g_module(kObjects);

}  // namespace

VORM_DEFINE_THIS_MODULE(g_module)
VORM_DEFINE_SERVER_EXPORTS(g_module)
