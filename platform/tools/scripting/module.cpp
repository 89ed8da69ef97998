// libVormScripting.so: the script runtime's file-system object as an
// in-process COM server, "Scripting.FileSystemObject". Its objects keep no
// state between calls, so any apartment may use them ("Both").
#include "platform/com/atl/module.h"
#include "platform/tools/scripting/filesystemobject.h"

namespace {

const vorm::atl::ObjectMapEntry kObjects[] = {
    vorm::atl::ObjectEntry<vorm::scripting::CFileSystemObject>(
        Scripting::CLSID_FileSystemObject, {Scripting::kFileSystemObjectProgId, nullptr, "FileSystem Object", "Both"}),
};
vorm::atl::Module g_module(kObjects);

}  // namespace

VORM_DEFINE_THIS_MODULE(g_module)
VORM_DEFINE_SERVER_EXPORTS(g_module)
