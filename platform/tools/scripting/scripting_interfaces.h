// The interfaces of the script runtime's file-system object
// ("Scripting.FileSystemObject", libVormScripting.so) that the file-system
// adapter calls: the object itself, folders, files, the drive, the two
// collections and the text stream.
//
// Slot order (ours; IUnknown 0-2, IDispatch 3-6, then the interface's own):
//   IFileSystem        7 FileExists  8 FolderExists  9 GetFile  10 GetFolder
//                      11 GetFileName  12 GetBaseName  13 GetExtensionName
//   IFolder            7 Path  8 Drive  9 ParentFolder  10 IsRootFolder
//                      11 SubFolders  12 Files
//   IFile              7 Path  8 Drive  9 ParentFolder  10 OpenAsTextStream
//   IDrive             7 DriveLetter
//   IFolderCollection  7 _NewEnum
//   IFileCollection    7 _NewEnum
//   ITextStream        7 ReadAll
// The same members answer late binding by name; Path is each object's
// default member (DISPID 0) and _NewEnum has DISPID_NEWENUM.
//
// The raw_ and get_ operations return an HRESULT; the wrappers without
// prefix raise a _com_error carrying the interface's identifier (and the
// object's error information) on a failing result.
//
// How the runtime reads Linux (the server's own files say more):
// - paths are UTF-8 byte strings; BSTRs carry them as UTF-16, converted
//   exactly: a byte that is not part of valid UTF-8 travels as the lone
//   surrogate U+DC00 + byte, so every name that a listing reports can be
//   handed back. A path holding U+0000 or any other lone surrogate is a bad
//   file name;
// - `/` separates; `\` is read as a separator too, unless the path as given
//   names an existing entry (a Linux name may hold a backslash);
// - relative paths start at the process's current folder; the objects report
//   absolute paths with `.` and `..` resolved by their text (symbolic links
//   are followed when used, not resolved in the path);
// - the one drive is the file system's root "/", with an empty letter;
// - a file is a regular file, a folder a directory (after symbolic links);
//   other entries (devices, pipes, sockets, broken links) are neither and
//   are left out of listings;
// - listings are sorted by name, bytewise;
// - a text stream reads the file's bytes as UTF-8; a byte that is not part
//   of valid UTF-8 is read as the character that byte stands for in the old
//   Western single-byte code page (Windows-1252), so such files still read;
//   ReadAll at the end of the file gives an empty text.
#pragma once

#include "platform/com/comdef.h"

_COM_SMARTPTR_TYPEDEF(IEnumVARIANT, uuidof<IEnumVARIANT>());

namespace Scripting {

// The class behind "Scripting.FileSystemObject".
inline constexpr CLSID CLSID_FileSystemObject = VORM_GUID("{0D43FE01-F093-11CF-8940-00A0C9054228}");
inline constexpr const char* kFileSystemObjectProgId = "Scripting.FileSystemObject";

// Failures, as the runtime reports them (with error information whose
// description names the path).
inline constexpr HRESULT CTL_E_ILLEGALFUNCTIONCALL = static_cast<HRESULT>(0x800A0005u);  // 5, invalid argument
inline constexpr HRESULT CTL_E_BADFILENAMEORNUMBER = static_cast<HRESULT>(0x800A0034u);  // 52, bad file name
inline constexpr HRESULT CTL_E_FILENOTFOUND = static_cast<HRESULT>(0x800A0035u);         // 53
inline constexpr HRESULT CTL_E_DEVICEIOERROR = static_cast<HRESULT>(0x800A0039u);        // 57, read error
inline constexpr HRESULT CTL_E_PERMISSIONDENIED = static_cast<HRESULT>(0x800A0046u);     // 70
inline constexpr HRESULT CTL_E_PATHNOTFOUND = static_cast<HRESULT>(0x800A004Cu);         // 76

// OpenAsTextStream's arguments. Only reading (ForReading) in the single-byte
// format (TristateFalse; TristateUseDefault is the same here) is built; the
// other known values answer E_NOTIMPL ("not available"), unknown values
// CTL_E_ILLEGALFUNCTIONCALL.
enum IOMode : LONG { ForReading = 1, ForWriting = 2, ForAppending = 8 };
enum Tristate : LONG { TristateTrue = -1, TristateFalse = 0, TristateUseDefault = -2 };

struct IFileSystem;
struct IFolder;
struct IFile;
struct IDrive;
struct IFolderCollection;
struct IFileCollection;
struct ITextStream;

_COM_SMARTPTR_TYPEDEF(IFileSystem, uuidof<IFileSystem>());
_COM_SMARTPTR_TYPEDEF(IFolder, uuidof<IFolder>());
_COM_SMARTPTR_TYPEDEF(IFile, uuidof<IFile>());
_COM_SMARTPTR_TYPEDEF(IDrive, uuidof<IDrive>());
_COM_SMARTPTR_TYPEDEF(IFolderCollection, uuidof<IFolderCollection>());
_COM_SMARTPTR_TYPEDEF(IFileCollection, uuidof<IFileCollection>());
_COM_SMARTPTR_TYPEDEF(ITextStream, uuidof<ITextStream>());

struct IFileSystem : IDispatch {
  static constexpr IID iid = VORM_GUID("{0AB5A3D0-E5B6-11D0-ABF5-00A0C90FFFC0}");
  // Whether a file (a folder) is at the path; never fails for a path that
  // names nothing.
  virtual HRESULT raw_FileExists(BSTR path, VARIANT_BOOL* exists) = 0;    // 7
  virtual HRESULT raw_FolderExists(BSTR path, VARIANT_BOOL* exists) = 0;  // 8
  // CTL_E_FILENOTFOUND (CTL_E_PATHNOTFOUND) when no file (folder) is there.
  virtual HRESULT raw_GetFile(BSTR path, IFile** file) = 0;          // 9
  virtual HRESULT raw_GetFolder(BSTR path, IFolder** folder) = 0;    // 10
  // Name parts, from the path's text alone: the last component (a trailing
  // separator ignored), that name without its extension, and the extension
  // (after the last dot, without it; "." and ".." have none).
  virtual HRESULT raw_GetFileName(BSTR path, BSTR* name) = 0;         // 11
  virtual HRESULT raw_GetBaseName(BSTR path, BSTR* name) = 0;         // 12
  virtual HRESULT raw_GetExtensionName(BSTR path, BSTR* name) = 0;    // 13

  VARIANT_BOOL FileExists(const _bstr_t& path);
  VARIANT_BOOL FolderExists(const _bstr_t& path);
  IFilePtr GetFile(const _bstr_t& path);
  IFolderPtr GetFolder(const _bstr_t& path);
  _bstr_t GetFileName(const _bstr_t& path);
  _bstr_t GetBaseName(const _bstr_t& path);
  _bstr_t GetExtensionName(const _bstr_t& path);
};

struct IFolder : IDispatch {
  static constexpr IID iid = VORM_GUID("{F29BCB95-754F-4E57-A0F2-C18E4499FADF}");
  virtual HRESULT get_Path(BSTR* path) = 0;                          // 7
  virtual HRESULT get_Drive(IDrive** drive) = 0;                     // 8
  // Null (S_OK) for the root folder; CTL_E_PATHNOTFOUND once the folder is gone.
  virtual HRESULT get_ParentFolder(IFolder** parent) = 0;            // 9
  virtual HRESULT get_IsRootFolder(VARIANT_BOOL* root) = 0;          // 10
  // The collections list the folder when they are enumerated.
  virtual HRESULT get_SubFolders(IFolderCollection** folders) = 0;   // 11
  virtual HRESULT get_Files(IFileCollection** files) = 0;            // 12

  _bstr_t GetPath();
  IDrivePtr GetDrive();
  IFolderPtr GetParentFolder();
  VARIANT_BOOL GetIsRootFolder();
  IFolderCollectionPtr GetSubFolders();
  IFileCollectionPtr GetFiles();
};

struct IFile : IDispatch {
  static constexpr IID iid = VORM_GUID("{D2C56790-CD59-4700-A7CA-A312A00FDD1D}");
  virtual HRESULT get_Path(BSTR* path) = 0;                // 7
  virtual HRESULT get_Drive(IDrive** drive) = 0;           // 8
  // CTL_E_FILENOTFOUND once the file is gone.
  virtual HRESULT get_ParentFolder(IFolder** parent) = 0;  // 9
  // The file opened for reading; CTL_E_FILENOTFOUND when it is gone,
  // CTL_E_PERMISSIONDENIED when it may not be read.
  virtual HRESULT raw_OpenAsTextStream(LONG mode, LONG format, ITextStream** stream) = 0;  // 10

  _bstr_t GetPath();
  IDrivePtr GetDrive();
  IFolderPtr GetParentFolder();
  ITextStreamPtr OpenAsTextStream(LONG mode = ForReading, LONG format = TristateFalse);
};

struct IDrive : IDispatch {
  static constexpr IID iid = VORM_GUID("{9DD6B01D-4F6B-4E33-93DB-29EBD81DACA6}");
  virtual HRESULT get_DriveLetter(BSTR* letter) = 0;  // 7: always empty here

  _bstr_t GetDriveLetter();
};

// Each _NewEnum answers a new IEnumVARIANT over the items (VT_DISPATCH,
// an IFolder or an IFile each) in name order.
struct IFolderCollection : IDispatch {
  static constexpr IID iid = VORM_GUID("{B1442E5A-2FC1-44AA-A9B5-F33B9C794E6C}");
  virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;  // 7

  IUnknownPtr Get_NewEnum();
};

struct IFileCollection : IDispatch {
  static constexpr IID iid = VORM_GUID("{121A21CF-BEDC-4004-977B-4C54C6323C65}");
  virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;  // 7

  IUnknownPtr Get_NewEnum();
};

struct ITextStream : IDispatch {
  static constexpr IID iid = VORM_GUID("{8C96C6DB-64B7-4D71-BD80-6E721957B150}");
  // The rest of the file; CTL_E_DEVICEIOERROR when reading fails.
  virtual HRESULT raw_ReadAll(BSTR* text) = 0;  // 7

  _bstr_t ReadAll();
};

// Raises a failing result as a _com_error carrying the interface's
// identifier (and the object's error information).
inline void CheckResult(HRESULT hr, IUnknown* object, REFIID iid) {
  if (FAILED(hr)) _com_issue_errorex(hr, object, iid);
}

inline VARIANT_BOOL IFileSystem::FileExists(const _bstr_t& path) {
  VARIANT_BOOL exists = VARIANT_FALSE;
  CheckResult(raw_FileExists(path, &exists), this, iid);
  return exists;
}
inline VARIANT_BOOL IFileSystem::FolderExists(const _bstr_t& path) {
  VARIANT_BOOL exists = VARIANT_FALSE;
  CheckResult(raw_FolderExists(path, &exists), this, iid);
  return exists;
}
inline IFilePtr IFileSystem::GetFile(const _bstr_t& path) {
  IFile* file = nullptr;
  CheckResult(raw_GetFile(path, &file), this, iid);
  return IFilePtr(file, false);
}
inline IFolderPtr IFileSystem::GetFolder(const _bstr_t& path) {
  IFolder* folder = nullptr;
  CheckResult(raw_GetFolder(path, &folder), this, iid);
  return IFolderPtr(folder, false);
}
inline _bstr_t IFileSystem::GetFileName(const _bstr_t& path) {
  BSTR name = nullptr;
  CheckResult(raw_GetFileName(path, &name), this, iid);
  return _bstr_t(name, false);
}
inline _bstr_t IFileSystem::GetBaseName(const _bstr_t& path) {
  BSTR name = nullptr;
  CheckResult(raw_GetBaseName(path, &name), this, iid);
  return _bstr_t(name, false);
}
inline _bstr_t IFileSystem::GetExtensionName(const _bstr_t& path) {
  BSTR name = nullptr;
  CheckResult(raw_GetExtensionName(path, &name), this, iid);
  return _bstr_t(name, false);
}

inline _bstr_t IFolder::GetPath() {
  BSTR path = nullptr;
  CheckResult(get_Path(&path), this, iid);
  return _bstr_t(path, false);
}
inline IDrivePtr IFolder::GetDrive() {
  IDrive* drive = nullptr;
  CheckResult(get_Drive(&drive), this, iid);
  return IDrivePtr(drive, false);
}
inline IFolderPtr IFolder::GetParentFolder() {
  IFolder* parent = nullptr;
  CheckResult(get_ParentFolder(&parent), this, iid);
  return IFolderPtr(parent, false);
}
inline VARIANT_BOOL IFolder::GetIsRootFolder() {
  VARIANT_BOOL root = VARIANT_FALSE;
  CheckResult(get_IsRootFolder(&root), this, iid);
  return root;
}
inline IFolderCollectionPtr IFolder::GetSubFolders() {
  IFolderCollection* folders = nullptr;
  CheckResult(get_SubFolders(&folders), this, iid);
  return IFolderCollectionPtr(folders, false);
}
inline IFileCollectionPtr IFolder::GetFiles() {
  IFileCollection* files = nullptr;
  CheckResult(get_Files(&files), this, iid);
  return IFileCollectionPtr(files, false);
}

inline _bstr_t IFile::GetPath() {
  BSTR path = nullptr;
  CheckResult(get_Path(&path), this, iid);
  return _bstr_t(path, false);
}
inline IDrivePtr IFile::GetDrive() {
  IDrive* drive = nullptr;
  CheckResult(get_Drive(&drive), this, iid);
  return IDrivePtr(drive, false);
}
inline IFolderPtr IFile::GetParentFolder() {
  IFolder* parent = nullptr;
  CheckResult(get_ParentFolder(&parent), this, iid);
  return IFolderPtr(parent, false);
}
inline ITextStreamPtr IFile::OpenAsTextStream(LONG mode, LONG format) {
  ITextStream* stream = nullptr;
  CheckResult(raw_OpenAsTextStream(mode, format, &stream), this, iid);
  return ITextStreamPtr(stream, false);
}

inline _bstr_t IDrive::GetDriveLetter() {
  BSTR letter = nullptr;
  CheckResult(get_DriveLetter(&letter), this, iid);
  return _bstr_t(letter, false);
}

inline IUnknownPtr IFolderCollection::Get_NewEnum() {
  IUnknown* enumerator = nullptr;
  CheckResult(get__NewEnum(&enumerator), this, iid);
  return IUnknownPtr(enumerator, false);
}
inline IUnknownPtr IFileCollection::Get_NewEnum() {
  IUnknown* enumerator = nullptr;
  CheckResult(get__NewEnum(&enumerator), this, iid);
  return IUnknownPtr(enumerator, false);
}

inline _bstr_t ITextStream::ReadAll() {
  BSTR text = nullptr;
  CheckResult(raw_ReadAll(&text), this, iid);
  return _bstr_t(text, false);
}

}  // namespace Scripting
