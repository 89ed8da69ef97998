// The creatable class "Scripting.FileSystemObject": existence tests, the
// folder and file objects of a path, and the name parts of a path.
#pragma once

#include "platform/com/atl/coclass.h"
#include "platform/com/atl/dispatch.h"
#include "platform/com/atl/error.h"
#include "platform/tools/scripting/objects.h"

namespace vorm::scripting {

// Answers each call from the path text and the file system alone: the class adds no fields, so its
// calls share no data. Early-bound callers come in through IFileSystem; late-bound ones reach the
// same raw_ methods through the entries of DispatchTable. The folder and file objects handed out
// live on their own, and a refused path or a missing entry leaves error information for
// IFileSystem.
class CFileSystemObject : public vorm::atl::ObjectRoot,
                          public vorm::atl::CoClass<CFileSystemObject, &Scripting::CLSID_FileSystemObject>,
                          public vorm::atl::DispatchImpl<CFileSystemObject, Scripting::IFileSystem>,
                          public vorm::atl::SupportErrorInfoImpl<&Scripting::IFileSystem::iid>,
                          public DispatchObjects<CFileSystemObject> {
 public:
  VORM_BEGIN_INTERFACE_TABLE(CFileSystemObject)
    VORM_INTERFACE(Scripting::IFileSystem)
    VORM_INTERFACE2(IDispatch, Scripting::IFileSystem)
    VORM_INTERFACE(ISupportErrorInfo)
  VORM_END_INTERFACE_TABLE()

  static const vorm::atl::DispMember* DispatchTable();

  HRESULT raw_FileExists(BSTR path, VARIANT_BOOL* exists) override;
  HRESULT raw_FolderExists(BSTR path, VARIANT_BOOL* exists) override;
  // `*file` is set to null first and stays null when the path is refused or names no file.
  HRESULT raw_GetFile(BSTR path, Scripting::IFile** file) override;
  HRESULT raw_GetFolder(BSTR path, Scripting::IFolder** folder) override;
  HRESULT raw_GetFileName(BSTR path, BSTR* name) override;
  HRESULT raw_GetBaseName(BSTR path, BSTR* name) override;
  HRESULT raw_GetExtensionName(BSTR path, BSTR* name) override;
};

}  // namespace vorm::scripting
