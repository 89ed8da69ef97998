// The file-system object (see filesystemobject.h). It keeps no state: every
// call reads the file system anew. A path that cannot be a Linux name fails
// with CTL_E_BADFILENAMEORNUMBER, a missing entry with the runtime's "not
// found" codes.
#include "platform/tools/scripting/filesystemobject.h"

#include <cerrno>

#include "platform/tools/scripting/entries.h"
#include "platform/tools/scripting/errors.h"
#include "platform/tools/scripting/pathtext.h"

namespace vorm::scripting {
namespace {

using Scripting::IFileSystem;

// The DISPIDs of late binding.
enum : DISPID {
  // Counting on from 1 gives GetExtensionName 7. Late-bound callers may keep these numbers, so an
  // entry put in the middle would send them to another method.
  kDispFileExists = 1,
  kDispFolderExists,
  kDispGetFile,
  kDispGetFolder,
  kDispGetFileName,
  kDispGetBaseName,
  kDispGetExtensionName,
};

// A missing entry is an answer here and no failure: VARIANT_FALSE with S_OK, and `err` is dropped.
// The same holds for a folder tested as a file. Since the result is cleared first, it also reads
// false when the path text is refused.
HRESULT Exists(BSTR path, EntryKind wanted, VARIANT_BOOL* exists) {
  if (!exists) return E_POINTER;
  *exists = VARIANT_FALSE;
  const std::optional<std::string> bytes = PathFromBstr(path);
  if (!bytes) return FailBadName(IFileSystem::iid);
  int err = 0;
  if (KindOf(AbsolutePath(*bytes), err) == wanted) *exists = VARIANT_TRUE;
  return S_OK;
}

// A name part of the path's text.
HRESULT NamePart(BSTR path, std::string (*part)(const std::string&), BSTR* name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  const std::optional<std::string> bytes = PathFromBstr(path);
  if (!bytes) return FailBadName(IFileSystem::iid);
  // For "/tmp/a.tar.gz" the component is "a.tar.gz"; BaseName then gives "a.tar" and ExtensionName
  // "gz", while a null `part` keeps it whole. The entry need not exist.
  std::string component = LastComponent(*bytes);
  *name = PathToBstr(part ? part(component) : component);
  return S_OK;
}

// The absolute path of an entry of the wanted kind, or the failure.
HRESULT Find(BSTR path, Wanted wanted, std::string& absolute) {
  const std::optional<std::string> bytes = PathFromBstr(path);
  if (!bytes) return FailBadName(IFileSystem::iid);
  absolute = AbsolutePath(*bytes);
  int err = 0;
  const EntryKind kind = KindOf(absolute, err);
  const EntryKind expected = wanted == Wanted::kFile ? EntryKind::kFile : EntryKind::kFolder;
  // Should `err` be 0 although another kind was found, ENOENT takes its place, and FailForErrno
  // picks the "not found" code by `wanted`. The message falls back to the caller's text when
  // AbsolutePath gave nothing.
  if (kind == expected) return S_OK;
  // A folder asked for as a file (and the reverse) is simply not found.
  return FailForErrno(err ? err : ENOENT, wanted, IFileSystem::iid, absolute.empty() ? *bytes : absolute);
}

}  // namespace

const vorm::atl::DispMember* CFileSystemObject::DispatchTable() {
  using namespace vorm::atl;
  using T = CFileSystemObject;
  // Static, since the pointer outlives the call; the empty entry closes the list. GetFile and
  // GetFolder go through AsDispatch, which hands late-bound callers an IDispatch in place of IFile
  // or IFolder.
  static const DispMember table[] = {
      DispMethodResult<T, &T::raw_FileExists>("FileExists", kDispFileExists, "FileSpec"),
      DispMethodResult<T, &T::raw_FolderExists>("FolderExists", kDispFolderExists, "FolderSpec"),
      DispMethodResult<T, &T::AsDispatch<&T::raw_GetFile, BSTR>>("GetFile", kDispGetFile, "FilePath"),
      DispMethodResult<T, &T::AsDispatch<&T::raw_GetFolder, BSTR>>("GetFolder", kDispGetFolder, "FolderPath"),
      DispMethodResult<T, &T::raw_GetFileName>("GetFileName", kDispGetFileName, "Path"),
      DispMethodResult<T, &T::raw_GetBaseName>("GetBaseName", kDispGetBaseName, "Path"),
      DispMethodResult<T, &T::raw_GetExtensionName>("GetExtensionName", kDispGetExtensionName, "Path"),
      {}};
  return table;
}

HRESULT CFileSystemObject::raw_FileExists(BSTR path, VARIANT_BOOL* exists) {
  return Guarded(IFileSystem::iid, [&] { return Exists(path, EntryKind::kFile, exists); });
}

HRESULT CFileSystemObject::raw_FolderExists(BSTR path, VARIANT_BOOL* exists) {
  return Guarded(IFileSystem::iid, [&] { return Exists(path, EntryKind::kFolder, exists); });
}

HRESULT CFileSystemObject::raw_GetFile(BSTR path, Scripting::IFile** file) {
  if (!file) return E_POINTER;
  *file = nullptr;
  return Guarded(IFileSystem::iid, [&] {
    std::string absolute;
    const HRESULT hr = Find(path, Wanted::kFile, absolute);
    // The new object keeps the absolute path, so a later change of the current folder does not
    // redirect it. It holds no open file.
    return FAILED(hr) ? hr : MakeFile(absolute, file);
  });
}

HRESULT CFileSystemObject::raw_GetFolder(BSTR path, Scripting::IFolder** folder) {
  if (!folder) return E_POINTER;
  *folder = nullptr;
  return Guarded(IFileSystem::iid, [&] {
    std::string absolute;
    // Wanted::kFolder makes a missing entry answer CTL_E_PATHNOTFOUND, where raw_GetFile answers
    // CTL_E_FILENOTFOUND.
    const HRESULT hr = Find(path, Wanted::kFolder, absolute);
    return FAILED(hr) ? hr : MakeFolder(absolute, folder);
  });
}

HRESULT CFileSystemObject::raw_GetFileName(BSTR path, BSTR* name) {
  return Guarded(IFileSystem::iid, [&] { return NamePart(path, nullptr, name); });
}

HRESULT CFileSystemObject::raw_GetBaseName(BSTR path, BSTR* name) {
  return Guarded(IFileSystem::iid, [&] { return NamePart(path, &BaseName, name); });
}

// A name without a dot gives the empty string, not a failure.
HRESULT CFileSystemObject::raw_GetExtensionName(BSTR path, BSTR* name) {
  return Guarded(IFileSystem::iid, [&] { return NamePart(path, &ExtensionName, name); });
}

}  // namespace vorm::scripting
