// Directories and files (directoryobject.h): their registration, names,
// locators, contents and parents, text and details. Pictures are in
// pictures.cpp, records in filerecord.cpp.
#include "adapters/files/directoryobject.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "adapters/files/adapterinstance.h"
#include "adapters/files/documents.h"
#include "adapters/files/messages.h"
#include "adapters/files/pathtext.h"
#include "adapters/files/settings.h"
#include "adapters/files/typetable.h"
#include "adapters/framework/frwexception.h"
#include "platform/win/codepage.h"

namespace folvan {
namespace {

using Scripting::IFile;
using Scripting::IFilePtr;
using Scripting::IFolder;
using Scripting::IFolderPtr;

constexpr long kLocatorNumber = 1;
constexpr long kKeyPosition = 1;
constexpr long kAbsoluteLocatorValue = 15;
constexpr BYTE kKeyFlag = 1;
constexpr const char* kPathArgument = "path";

// The absolute locator of a type, keyed by one of its path properties. A
// locator the core refuses is left out.
void RegisterPathLocator(FRWTypeRegistration& registration, FRWAbsoluteLocator locate, const OLECHAR* keyProperty) {
  if (!registration.RegisterAbsoluteLocator(kLocatorNumber, locate, kAbsoluteLocatorValue)) return;
  registration.RegisterLocatorKey(kLocatorNumber, kKeyPosition, keyProperty, _variant_t(), kKeyFlag);
}

FRWObjectReference<CDirectoryObject> MakeFile(IFile* file) {
  FRWObjectReference<CDirectoryObject> object(new CFile());
  object->AttachFile(file);
  return object;
}

FRWObjectReference<CDirectoryObject> MakeDirectory(IFolder* folder) {
  FRWObjectReference<CDirectoryObject> object(new CDirectory());
  object->AttachFolder(folder);
  return object;
}

// What a path names that is neither a regular file nor a folder; null when
// it names nothing. Such a path exists, so "does not exist" would mislead:
// the message says what it is instead.
const char* OtherKindAt(const _bstr_t& path) {
  const std::optional<std::string> bytes = PathBytes(path);
  struct stat st;
  if (!bytes || bytes->empty() || ::stat(bytes->c_str(), &st) != 0) return nullptr;
  if (S_ISFIFO(st.st_mode)) return "a named pipe";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  return "of a kind that cannot be read";
}

// The path a relative path text names: the process's current folder and
// the text after it. Empty for a text that is no relative path.
_bstr_t FullPathLookedFor(const _bstr_t& path) {
  if (path.length() == 0 || static_cast<const OLECHAR*>(path)[0] == u'/') return _bstr_t();
  std::error_code failed;
  const std::string folder = std::filesystem::current_path(failed).string();
  if (failed) return _bstr_t();
  const std::u16string full = vorm::win::ToUtf16(folder, CP_UTF8) + u"/" +
                              std::u16string(static_cast<const OLECHAR*>(path), path.length());
  return _bstr_t(full.c_str());
}

// Nothing at the path: message 1002 names the text as the template gave it.
// A relative one is looked for from the current folder of the word
// processor or of a launcher, which the user seldom knows: 1021 adds the
// full path to 1002's words.
[[noreturn]] void NoSuchPath(const _bstr_t& path) {
  const _bstr_t full = FullPathLookedFor(path);
  if (full.length() == 0) throw FRWException(kMsgNoSuchPath, path);
  throw FRWException(kMsgNoSuchPathLookedFor, path, full);
}

// A new File or Directory for the path; the runtime's answer about files is
// asked first.
FRWObjectReference<CDirectoryObject> ResolvePath(const _bstr_t& path) {
  Scripting::IFileSystemPtr service = GetFileService();
  if (!service) _com_issue_error(E_POINTER);
  if (service->FileExists(path)) return MakeFile(service->GetFile(path));
  if (service->FolderExists(path)) return MakeDirectory(service->GetFolder(path));
  // A path that exists as something else (a pipe, a device, a socket) is
  // said to be that: "does not exist" would send the user looking for a
  // mistyped path.
  if (const char* kind = OtherKindAt(path)) throw FRWException(kMsgNeitherFileNorFolder, path, kind);
  NoSuchPath(path);
}

bool Bind(FRWInternalObjectReference& result, CDirectoryObject* object) {
  return result.SetTypeByName(object->TypeName(), object);
}

bool LocateDirectoryObject(FRWArguments& arguments, FRWInternalObjectReference& result) {
  return Bind(result, ResolvePath(ArgumentText(arguments, kKeyPosition, kPathArgument)));
}

bool LocateDirectory(FRWArguments& arguments, FRWInternalObjectReference& result) {
  const _bstr_t path = ArgumentText(arguments, kKeyPosition, kPathArgument);
  FRWObjectReference<CDirectoryObject> object = ResolvePath(path);
  if (object->IsFile()) throw FRWException(kMsgNotADirectory, path);
  return Bind(result, object);
}

bool LocateFile(FRWArguments& arguments, FRWInternalObjectReference& result) {
  const _bstr_t path = ArgumentText(arguments, kKeyPosition, kPathArgument);
  FRWObjectReference<CDirectoryObject> object = ResolvePath(path);
  if (!object->IsFile()) throw FRWException(kMsgNotAFile, path);
  return Bind(result, object);
}

// Calls `add` with each item of a runtime collection's enumerator.
template <class Add>
void ForEachItem(IUnknown* enumerator, Add add) {
  IEnumVARIANTPtr items(enumerator);
  if (!items) _com_issue_error(E_NOINTERFACE);
  for (;;) {
    _variant_t item;
    ULONG fetched = 0;
    const HRESULT hr = items->Next(1, &item, &fetched);
    if (FAILED(hr)) _com_issue_error(hr);
    if (hr != S_OK || fetched == 0) return;
    if (item.vt != VT_DISPATCH && item.vt != VT_UNKNOWN) _com_issue_error(DISP_E_TYPEMISMATCH);
    add(item.vt == VT_DISPATCH ? static_cast<IUnknown*>(item.pdispVal) : item.punkVal);
  }
}

// A folder as the file system knows it, whatever path reaches it.
struct FolderIdentity {
  dev_t device;
  ino_t inode;
  bool operator==(const FolderIdentity&) const = default;
};

std::optional<FolderIdentity> IdentityOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FolderIdentity{st.st_dev, st.st_ino};
}

// The folders a walk down to `path` went through, as its path names them:
// the folder itself, its parent, and so on up to the first folder of the path.
std::vector<FolderIdentity> FoldersOnThePath(const std::string& path) {
  std::vector<FolderIdentity> folders;
  for (std::filesystem::path folder(path);; folder = folder.parent_path()) {
    if (const std::optional<FolderIdentity> identity = IdentityOf(folder.empty() ? "." : folder.string()))
      folders.push_back(*identity);
    if (folder.empty() || folder == folder.parent_path()) return folders;
  }
}

// Whether a sub-folder is a symbolic link back to a folder the walk to its
// parent went through: entering it would lead round the same folders
// without end. `onThePath` is filled at the first link met.
bool LeadsBack(const _bstr_t& folderPath, const _bstr_t& parentPath, std::optional<std::vector<FolderIdentity>>& onThePath) {
  const std::optional<std::string> path = PathBytes(folderPath);
  struct stat st;
  if (!path || ::lstat(path->c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
  const std::optional<FolderIdentity> target = IdentityOf(*path);
  if (!target) return false;
  if (!onThePath) {
    const std::optional<std::string> parent = PathBytes(parentPath);
    onThePath = parent ? FoldersOnThePath(*parent) : std::vector<FolderIdentity>();
  }
  return std::find(onThePath->begin(), onThePath->end(), *target) != onThePath->end();
}

// The reason a COM error of the runtime gives, without the path it may end
// with; empty when it gives none.
std::string Reason(const _com_error& error, const _bstr_t& path) {
  const _bstr_t description = error.Description();
  std::string reason = description.length() ? static_cast<const char*>(description) : "";
  const char* pathText = path;
  const std::string suffix = std::string(": ") + (pathText ? pathText : "");
  if (reason.size() > suffix.size() && reason.compare(reason.size() - suffix.size(), suffix.size(), suffix) == 0)
    reason.resize(reason.size() - suffix.size());
  return reason;
}

// A value as a message quotes it: its text in quotation marks, or what kind
// of value it is when it has no text.
std::string ValueText(const _variant_t& value) {
  try {
    _variant_t text;
    text.ChangeType(VT_BSTR, &value);
    const _bstr_t held(text);
    const char* bytes = held;
    return "\"" + std::string(bytes ? bytes : "") + "\"";
  } catch (const _com_error&) {
    return "a value of type " + std::to_string(value.vt);
  }
}

}  // namespace

_variant_t Argument(FRWArguments& arguments, long number, VARTYPE type, const char* what, const _bstr_t* file) {
  _variant_t value = arguments.GetArgument(number);
  if (value.vt == type) return value;
  const _variant_t given = value;
  try {
    value.ChangeType(type);
  } catch (const _com_error&) {
    const char* wanted = type == VT_I4 ? "a whole number" : "a text";
    if (file) throw FRWException(kMsgWrongValueInFile, what, *file, ValueText(given), wanted);
    throw FRWException(kMsgWrongValue, what, ValueText(given), wanted);
  }
  return value;
}

_bstr_t ArgumentText(FRWArguments& arguments, long number, const char* what, const _bstr_t* file) {
  return _bstr_t(Argument(arguments, number, VT_BSTR, what, file));
}

HRESULT AnswerText(VARIANT* value, const _bstr_t& text) {
  if (!value) return E_POINTER;
  value->vt = VT_BSTR;
  value->bstrVal = text.copy();
  if (!value->bstrVal) value->bstrVal = SysAllocString(u"");
  return value->bstrVal ? S_OK : E_OUTOFMEMORY;
}

// ------------------------------------------------------------ DirectoryObject

CDirectoryObject::CDirectoryObject() : fileService_(GetFileService()) {}

CDirectoryObject::~CDirectoryObject() = default;

void CDirectoryObject::Register(FRWTypeRegistration& registration) {
  using T = CDirectoryObject;
  static const PropertyEntry<T> properties[] = {
      {u"Path", VT_BSTR, 3, &T::GetPath},
      {u"SimpleName", VT_BSTR, 4, &T::GetSimpleName},
      {u"NamePrefix", VT_BSTR, 0, &T::GetNamePrefix},
      {u"Extension", VT_BSTR, 0, &T::GetExtension},
      {u"DriveLetter", VT_BSTR, 0, &T::GetDriveLetter},
      {u"NameMinusExtension", VT_BSTR, 0, &T::GetNameMinusExtension},
  };
  static const RelationshipEntry<T> relationships[] = {
      {u"ParentDirectory", kOneRelated, kDirectoryType, 3, &T::GetParentDirectory, &T::GetParentDirectoryObject},
  };
  RegisterMembers<T>(registration, {kDirectoryObjectType, properties, relationships, {}});
  RegisterPathLocator(registration, LocateDirectoryObject, u"Path");
}

void CDirectoryObject::AttachFile(IFile* file) {
  isFile_ = true;
  file_ = file;
  path_ = file_->GetPath();
  typeName_ = kFileType;
  parent_ = file_->GetParentFolder();
  ComputeNames();
  SetNativeObject(file);
}

void CDirectoryObject::AttachFolder(IFolder* folder) {
  isFile_ = false;
  folder_ = folder;
  path_ = folder_->GetPath();
  typeName_ = kDirectoryType;
  parent_ = folder_->GetIsRootFolder() ? nullptr : folder_->GetParentFolder();
  ComputeNames();
  SetNativeObject(folder);
}

// The name parts of the path: for /data/report.final.txt the extension txt,
// the simple name report.final.txt, the base name report.final and the
// prefix report (empty when the name begins with a dot).
void CDirectoryObject::ComputeNames() {
  if (!fileService_) _com_issue_error(E_POINTER);
  extension_ = fileService_->GetExtensionName(path_);
  simpleName_ = fileService_->GetFileName(path_);
  baseName_ = fileService_->GetBaseName(simpleName_);
  const std::u16string name(static_cast<const OLECHAR*>(simpleName_) ? static_cast<const OLECHAR*>(simpleName_) : u"",
                            simpleName_.length());
  const std::u16string prefix = name.substr(0, name.find(u'.'));
  namePrefix_ = _bstr_t(prefix.c_str());
}

HRESULT CDirectoryObject::GetPath(VARIANT* value) { return AnswerText(value, path_); }
HRESULT CDirectoryObject::GetSimpleName(VARIANT* value) { return AnswerText(value, simpleName_); }
HRESULT CDirectoryObject::GetNamePrefix(VARIANT* value) { return AnswerText(value, namePrefix_); }
HRESULT CDirectoryObject::GetExtension(VARIANT* value) { return AnswerText(value, extension_); }
HRESULT CDirectoryObject::GetNameMinusExtension(VARIANT* value) { return AnswerText(value, baseName_); }

HRESULT CDirectoryObject::GetDriveLetter(VARIANT* value) {
  Scripting::IDrivePtr drive;
  if (file_) drive = file_->GetDrive();
  else if (folder_) drive = folder_->GetDrive();
  else return E_POINTER;
  return AnswerText(value, drive->GetDriveLetter());
}

bool CDirectoryObject::GetParentDirectory(FRWArtifactAdapterCollection* result) {
  if (parent_) result->AddObjectOfType(kDirectoryType, MakeDirectory(parent_));
  return true;
}

bool CDirectoryObject::GetParentDirectoryObject(FRWInternalObjectReference& result, FRWArguments&) {
  if (!parent_) return false;
  FRWObjectReference<CDirectoryObject> parent = MakeDirectory(parent_);
  if (!result.SetTypeByName(kDirectoryType, parent)) return false;
  parent->Attach(result);
  return true;
}

// ------------------------------------------------------------ Directory

void CDirectory::Register(FRWTypeRegistration& registration) {
  using T = CDirectory;
  static const PropertyEntry<T> properties[] = {
      {u"DirectoryPath", VT_BSTR, 2, &T::GetDirectoryPath},
  };
  static const RelationshipEntry<T> relationships[] = {
      {u"Contents", kManyRelated, kDirectoryObjectType, 1, &T::GetContents},
  };
  RegisterMembers<T>(registration, {kDirectoryType, properties, relationships, {}});
  RegisterPathLocator(registration, LocateDirectory, u"DirectoryPath");
}

HRESULT CDirectory::GetDirectoryPath(VARIANT* value) { return AnswerText(value, Path()); }

bool CDirectory::GetContents(FRWArtifactAdapterCollection* result) {
  if (!folder_) _com_issue_error(E_POINTER);
  const short directoryType = LookupTypeId(kDirectoryType);
  const short fileType = LookupTypeId(kFileType);
  std::optional<std::vector<FolderIdentity>> onThePath;
  ForEachItem(folder_->GetSubFolders()->Get_NewEnum(), [&](IUnknown* item) {
    IFolderPtr folder(item);
    if (!folder) _com_issue_error(E_NOINTERFACE);
    if (LeadsBack(folder->GetPath(), Path(), onThePath)) return;
    result->AddObjectOfTypeId(directoryType, MakeDirectory(folder));
  });
  ForEachItem(folder_->GetFiles()->Get_NewEnum(), [&](IUnknown* item) {
    IFilePtr file(item);
    if (!file) _com_issue_error(E_NOINTERFACE);
    result->AddObjectOfTypeId(fileType, MakeFile(file));
  });
  return true;
}

// ------------------------------------------------------------ File

void CFile::Register(FRWTypeRegistration& registration) {
  using T = CFile;
  static const PropertyEntry<T> properties[] = {
      {u"FilePath", VT_BSTR, 1, &T::GetFilePath},
      {u"IsGraphic", VT_BOOL, 0, &T::GetIsGraphic},
      {u"Text", VT_BSTR, 0, &T::GetText},
  };
  static const RelationshipEntry<T> relationships[] = {
      {u"Records", kManyRelated, kFileRecordType, 1, &T::GetRecords},
  };
  static const PictureFormatEntry<T> formats[] = {
      {u"File", u"Render file as WMF", u"WMF", &T::RenderWMF},
      {u"File", u"Render file as JPG", u"JPG", &T::RenderJPG},
      {u"File", u"Render file as PNG", u"PNG", &T::RenderPNG},
      {u"File", u"Render file as BMP", u"BMP", &T::RenderBMP},
      {u"File", u"Pass file as is", u"ASIS", &T::RenderAsIs},
  };
  RegisterMembers<T>(registration, {kFileType, properties, relationships, formats});
  RegisterPathLocator(registration, LocateFile, u"FilePath");
}

HRESULT CFile::GetFilePath(VARIANT* value) { return AnswerText(value, Path()); }

HRESULT CFile::GetText(VARIANT* value) {
  if (!file_) return E_POINTER;
  if (const std::optional<std::string> bytes = PathBytes(Path())) CheckTextFile(*bytes, Path(), TextLimit());
  _bstr_t text;
  try {
    Scripting::ITextStreamPtr stream = file_->OpenAsTextStream(Scripting::ForReading, Scripting::TristateFalse);
    if (!stream) throw FRWException(kMsgCannotOpen, Path());
    text = stream->ReadAll();
  } catch (const _com_error& error) {
    // The reason the system gives follows the path in one line; the form
    // joined with the COM error would repeat the path after its code.
    const std::string reason = Reason(error, Path());
    if (reason.empty()) throw FRWException::WithCode(FRWException::FromComError(error), kMsgReadFailed, Path());
    throw FRWException(kMsgReadFailedBecause, Path(), reason);
  }
  return AnswerText(value, text);
}

void CFile::ShowDetails() {
  if (!file_) return;
  const std::optional<std::string> bytes = PathBytes(Path());
  if (!bytes) throw FRWException(kMsgCannotOpen, Path());
  ShowDocument(*bytes, Path());
}

}  // namespace folvan
