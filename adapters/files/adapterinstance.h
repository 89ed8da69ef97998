// CFolvanAdapterInstance: the COM class through which the data-services
// core reads the file system ("KDVIFolvan.FolvanAdapterInstance"). It
// declares the adapter's four types and holds the one script-runtime
// file-system object that every directory and file object works through.
//
// The file-system object is made on first use and kept until the instance
// goes (Disconnect keeps it). When it cannot be made, the COM error reaches
// the request that needed it and the next request tries again. The core may
// call from several threads, so making it is guarded.
#pragma once

#include <mutex>

#include "adapters/framework/adapterinstance.h"
#include "platform/com/atl/coclass.h"
#include "platform/tools/scripting/scripting_interfaces.h"

namespace folvan {

inline constexpr CLSID CLSID_AdapterInstance = VORM_GUID("{2BECF0C4-AFE0-4085-A91F-F28718F9FBB1}");
inline constexpr const char* kProgId = "KDVIFolvan.FolvanAdapterInstance.1";
inline constexpr const char* kVersionIndependentProgId = "KDVIFolvan.FolvanAdapterInstance";
inline constexpr const char* kClassDescription = "KDVI File System Adapter Class";

class CFolvanAdapterInstance : public FRWAdapterInstance,
                               public vorm::atl::CoClass<CFolvanAdapterInstance, &CLSID_AdapterInstance> {
 public:
  VORM_DECLARE_AGGREGATABLE(CFolvanAdapterInstance)

  CFolvanAdapterInstance();
  ~CFolvanAdapterInstance() override;

  HRESULT RegisterTypes(FRWTypeDeclarationTable& table) override;
  using FRWAdapterInstance::RegisterTypes;

  // The file-system object with a reference of the caller's; null when the
  // runtime offers no such interface.
  Scripting::IFileSystemPtr GetFileService();

 private:
  std::mutex fileServiceMutex_;
  Scripting::IFileSystemPtr fileService_;
};

// The process-wide adapter instance's file-system object; raises E_POINTER
// when no instance lives.
Scripting::IFileSystemPtr GetFileService();

}  // namespace folvan
