// Folders, files and the drive. A folder or file object holds the absolute
// path it was made for; the operations that need the entry check that it is
// still there, so an entry that vanished since gives the runtime's "not
// found" instead of a stale answer. The one drive is the root "/": Linux has
// a single tree and no drive letters, so its letter is empty.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/com/atl/dispatch.h"
#include "platform/com/atl/error.h"
#include "platform/tools/scripting/entries.h"
#include "platform/tools/scripting/errors.h"
#include "platform/tools/scripting/objects.h"
#include "platform/tools/scripting/pathtext.h"

namespace vorm::scripting {
namespace {

using namespace vorm::atl;
using Scripting::IDrive;
using Scripting::IFile;
using Scripting::IFolder;

// The DISPIDs of late binding; Path is the default member.
enum : DISPID {
  kDispPath = DISPID_VALUE,
  kDispDrive = 1,
  kDispParentFolder,
  kDispIsRootFolder,
  kDispSubFolders,
  kDispFiles,
  kDispOpenAsTextStream,
  kDispDriveLetter,
};

HRESULT AnswerPath(const std::string& path, BSTR* out) {
  if (!out) return E_POINTER;
  *out = PathToBstr(path);
  return *out ? S_OK : E_OUTOFMEMORY;
}

// The entry must still be of the kind it was when the object was made.
HRESULT StillThere(const std::string& path, Wanted wanted, REFIID iid) {
  int err = 0;
  const EntryKind kind = KindOf(path, err);
  if (kind == (wanted == Wanted::kFile ? EntryKind::kFile : EntryKind::kFolder)) return S_OK;
  return FailForErrno(err ? err : ENOENT, wanted, iid, path);
}

// The folder holding `path`, which must itself still be there. The path is
// absolute and normalised, so an entry reached through it has its parent
// folder there too: one look suffices.
HRESULT ParentOf(const std::string& path, Wanted wanted, REFIID iid, IFolder** parent) {
  if (!parent) return E_POINTER;
  *parent = nullptr;
  HRESULT hr = StillThere(path, wanted, iid);
  if (FAILED(hr)) return hr;
  const std::string folder = ParentPath(path);
  if (folder.empty()) return S_OK;  // the root has none
  return MakeFolder(folder, parent);
}

class CDrive : public ObjectRoot,
               public DispatchImpl<CDrive, IDrive>,
               public SupportErrorInfoImpl<&IDrive::iid> {
 public:
  VORM_BEGIN_INTERFACE_TABLE(CDrive)
    VORM_INTERFACE(IDrive)
    VORM_INTERFACE2(IDispatch, IDrive)
    VORM_INTERFACE(ISupportErrorInfo)
  VORM_END_INTERFACE_TABLE()

  static const DispMember* DispatchTable() {
    static const DispMember table[] = {DispGet<CDrive, &CDrive::get_DriveLetter>("DriveLetter", kDispDriveLetter), {}};
    return table;
  }

  void Init() {}

  HRESULT get_DriveLetter(BSTR* letter) override {
    if (!letter) return E_POINTER;
    return Guarded(IDrive::iid, [&] {
      *letter = SysAllocStringLen(u"", 0);
      return *letter ? S_OK : E_OUTOFMEMORY;
    });
  }
};

class CFolder : public ObjectRoot,
                public DispatchImpl<CFolder, IFolder>,
                public SupportErrorInfoImpl<&IFolder::iid>,
                public DispatchObjects<CFolder> {
 public:
  VORM_BEGIN_INTERFACE_TABLE(CFolder)
    VORM_INTERFACE(IFolder)
    VORM_INTERFACE2(IDispatch, IFolder)
    VORM_INTERFACE(ISupportErrorInfo)
  VORM_END_INTERFACE_TABLE()

  static const DispMember* DispatchTable() {
    using T = CFolder;
    static const DispMember table[] = {
        DispGet<T, &T::get_Path>("Path", kDispPath),
        DispGet<T, &T::AsDispatch<&T::get_Drive>>("Drive", kDispDrive),
        DispGet<T, &T::AsDispatch<&T::get_ParentFolder>>("ParentFolder", kDispParentFolder),
        DispGet<T, &T::get_IsRootFolder>("IsRootFolder", kDispIsRootFolder),
        DispGet<T, &T::AsDispatch<&T::get_SubFolders>>("SubFolders", kDispSubFolders),
        DispGet<T, &T::AsDispatch<&T::get_Files>>("Files", kDispFiles),
        {}};
    return table;
  }

  void Init(const std::string& path) { path_ = path; }

  HRESULT get_Path(BSTR* path) override {
    return Guarded(IFolder::iid, [&] { return AnswerPath(path_, path); });
  }
  HRESULT get_Drive(IDrive** drive) override {
    return Guarded(IFolder::iid, [&] { return MakeDrive(drive); });
  }
  HRESULT get_ParentFolder(IFolder** parent) override {
    return Guarded(IFolder::iid, [&] { return ParentOf(path_, Wanted::kFolder, IFolder::iid, parent); });
  }
  HRESULT get_IsRootFolder(VARIANT_BOOL* root) override {
    if (!root) return E_POINTER;
    return Guarded(IFolder::iid, [&] {
      *root = ParentPath(path_).empty() ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    });
  }
  HRESULT get_SubFolders(Scripting::IFolderCollection** folders) override {
    if (!folders) return E_POINTER;
    *folders = nullptr;
    return Guarded(IFolder::iid, [&] {
      const HRESULT hr = StillThere(path_, Wanted::kFolder, IFolder::iid);
      return FAILED(hr) ? hr : MakeFolderCollection(path_, folders);
    });
  }
  HRESULT get_Files(Scripting::IFileCollection** files) override {
    if (!files) return E_POINTER;
    *files = nullptr;
    return Guarded(IFolder::iid, [&] {
      const HRESULT hr = StillThere(path_, Wanted::kFolder, IFolder::iid);
      return FAILED(hr) ? hr : MakeFileCollection(path_, files);
    });
  }

 private:
  std::string path_;
};

class CFile : public ObjectRoot,
              public DispatchImpl<CFile, IFile>,
              public SupportErrorInfoImpl<&IFile::iid>,
              public DispatchObjects<CFile> {
 public:
  VORM_BEGIN_INTERFACE_TABLE(CFile)
    VORM_INTERFACE(IFile)
    VORM_INTERFACE2(IDispatch, IFile)
    VORM_INTERFACE(ISupportErrorInfo)
  VORM_END_INTERFACE_TABLE()

  static const DispMember* DispatchTable() {
    using T = CFile;
    static const DispMember table[] = {
        DispGet<T, &T::get_Path>("Path", kDispPath),
        DispGet<T, &T::AsDispatch<&T::get_Drive>>("Drive", kDispDrive),
        DispGet<T, &T::AsDispatch<&T::get_ParentFolder>>("ParentFolder", kDispParentFolder),
        DispMethodResult<T, &T::AsDispatch<&T::raw_OpenAsTextStream, LONG, LONG>>(
            "OpenAsTextStream", kDispOpenAsTextStream, "IOMode,Format"),
        {}};
    return table;
  }

  void Init(const std::string& path) { path_ = path; }

  HRESULT get_Path(BSTR* path) override {
    return Guarded(IFile::iid, [&] { return AnswerPath(path_, path); });
  }
  HRESULT get_Drive(IDrive** drive) override {
    return Guarded(IFile::iid, [&] { return MakeDrive(drive); });
  }
  HRESULT get_ParentFolder(IFolder** parent) override {
    return Guarded(IFile::iid, [&] { return ParentOf(path_, Wanted::kFile, IFile::iid, parent); });
  }
  HRESULT raw_OpenAsTextStream(LONG mode, LONG format, Scripting::ITextStream** stream) override;

 private:
  std::string path_;
};

struct StreamArgument {
  LONG value;
  bool built;  // false: a value the runtime knows but this one does not offer
};
constexpr StreamArgument kModes[] = {
    {Scripting::ForReading, true}, {Scripting::ForWriting, false}, {Scripting::ForAppending, false}};
constexpr StreamArgument kFormats[] = {
    {Scripting::TristateFalse, true}, {Scripting::TristateUseDefault, true}, {Scripting::TristateTrue, false}};

// S_OK for a value offered, E_NOTIMPL for a known one not offered, else
// CTL_E_ILLEGALFUNCTIONCALL.
template <std::size_t N>
HRESULT CheckArgument(LONG value, const StreamArgument (&known)[N], const char* what) {
  for (const StreamArgument& a : known) {
    if (a.value != value) continue;
    if (a.built) return S_OK;
    return ReportError(Scripting::CLSID_FileSystemObject,
                       std::string("Text streams ") + what + " are not available", IFile::iid, E_NOTIMPL);
  }
  return Fail(Scripting::CTL_E_ILLEGALFUNCTIONCALL, IFile::iid, {});
}

// Opens the file for reading and hands the open file to a new text stream.
HRESULT OpenForReading(const std::string& path, Scripting::ITextStream** stream) {
  // Not blocking: should the file have been replaced by a pipe, opening it
  // must not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return FailForErrno(errno, Wanted::kFile, IFile::iid, path);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Fail(Scripting::CTL_E_FILENOTFOUND, IFile::iid, path);
  }
  return MakeTextStream(fd, path, stream);
}

HRESULT CFile::raw_OpenAsTextStream(LONG mode, LONG format, Scripting::ITextStream** stream) {
  if (!stream) return E_POINTER;
  *stream = nullptr;
  return Guarded(IFile::iid, [&] {
    HRESULT hr = CheckArgument(mode, kModes, "for writing or appending");
    if (SUCCEEDED(hr)) hr = CheckArgument(format, kFormats, "in the Unicode format");
    return FAILED(hr) ? hr : OpenForReading(path_, stream);
  });
}

}  // namespace

HRESULT MakeFolder(const std::string& path, IFolder** folder) { return CreateObjectAs<CFolder>(folder, path); }

HRESULT MakeFile(const std::string& path, IFile** file) { return CreateObjectAs<CFile>(file, path); }

HRESULT MakeDrive(IDrive** drive) { return CreateObjectAs<CDrive>(drive); }

}  // namespace vorm::scripting
