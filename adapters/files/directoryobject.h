// The artifact types of the file system: the abstract DirectoryObject and
// its two kinds, Directory and File. An object is fixed to one path when it
// is made (by a locator, a directory's Contents or a parent lookup): its
// path and name parts never change, while its drive letter, text, picture
// and contents are asked of the file system at each read.
//
// All file-system work goes through the script runtime's file-system
// object (adapterinstance.h). Its failures are COM errors that reach the
// core as the failure of that one request; the object stays usable. An
// object made by a type's factory alone holds no file or folder: its texts
// are empty and the members that need the file system answer E_POINTER.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "adapters/files/datafile.h"
#include "adapters/framework/collection.h"
#include "adapters/framework/registration.h"
#include "platform/tools/scripting/scripting_interfaces.h"

namespace folvan {

inline constexpr const OLECHAR* kDirectoryObjectType = u"DirectoryObject";
inline constexpr const OLECHAR* kDirectoryType = u"Directory";
inline constexpr const OLECHAR* kFileType = u"File";
inline constexpr const OLECHAR* kFileRecordType = u"FileRecord";

class CFileRecord;

class CDirectoryObject : public FRWInternalCOMObject {
 public:
  // Takes the adapter's file-system object (raises its COM error when it
  // cannot be made).
  CDirectoryObject();
  ~CDirectoryObject() override;

  static void Register(FRWTypeRegistration& registration);

  void AttachFile(Scripting::IFile* file);
  void AttachFolder(Scripting::IFolder* folder);

  bool IsFile() const { return isFile_; }
  // "File" or "Directory" once attached.
  const OLECHAR* TypeName() const { return typeName_; }
  const _bstr_t& Path() const { return path_; }

  HRESULT GetPath(VARIANT* value);
  HRESULT GetSimpleName(VARIANT* value);
  HRESULT GetNamePrefix(VARIANT* value);
  HRESULT GetExtension(VARIANT* value);
  HRESULT GetDriveLetter(VARIANT* value);
  HRESULT GetNameMinusExtension(VARIANT* value);
  bool GetParentDirectory(FRWArtifactAdapterCollection* result);
  // The same parent for a request of the one related object. Without it
  // the framework would answer that request with "nothing related" while
  // the collection names the parent: a caller that asks a single
  // relationship for its one object would be told a file has no folder.
  bool GetParentDirectoryObject(FRWInternalObjectReference& result, FRWArguments& arguments);

 protected:
  Scripting::IFilePtr file_;
  Scripting::IFolderPtr folder_;

 private:
  void ComputeNames();

  bool isFile_ = false;
  const OLECHAR* typeName_ = u"";
  Scripting::IFileSystemPtr fileService_;
  Scripting::IFolderPtr parent_;
  _bstr_t path_, simpleName_, extension_, baseName_, namePrefix_;
};

class CDirectory : public CDirectoryObject {
 public:
  static void Register(FRWTypeRegistration& registration);

  HRESULT GetDirectoryPath(VARIANT* value);
  // Every sub-folder, then every file, in the file system's order. A
  // sub-folder that is a symbolic link to this folder or to one above it on
  // its path is left out: a walk down the contents would go round it
  // without end.
  bool GetContents(FRWArtifactAdapterCollection* result);
};

class CFile : public CDirectoryObject {
 public:
  static void Register(FRWTypeRegistration& registration);

  HRESULT GetFilePath(VARIANT* value);
  HRESULT GetIsGraphic(VARIANT* value);
  // The whole content as text: a regular file of at most the TextLimit
  // setting (settings.h), else a numbered message.
  HRESULT GetText(VARIANT* value);
  // The records of the file read as a delimited data file (filerecord.cpp).
  bool GetRecords(FRWArtifactAdapterCollection* result);

  _bstr_t RenderWMF(const _bstr_t& target, const _bstr_t& arguments);
  _bstr_t RenderJPG(const _bstr_t& target, const _bstr_t& arguments);
  _bstr_t RenderPNG(const _bstr_t& target, const _bstr_t& arguments);
  _bstr_t RenderBMP(const _bstr_t& target, const _bstr_t& arguments);
  _bstr_t RenderAsIs(const _bstr_t& target, const _bstr_t& arguments);

  // Shows the file in the desktop's document viewer (documents.h).
  bool CanShowDetails() override { return true; }
  void ShowDetails() override;

  // The runtime's object for the file (null before it is attached).
  Scripting::IFilePtr RuntimeFile() const { return file_; }

  // Record `index` of a reading of the file: the object of the same record
  // still held from an earlier reading, so that sections over the same file
  // share their records, else a new one (filerecord.cpp).
  FRWObjectReference<CFileRecord> SharedRecord(size_t index, const std::shared_ptr<const RecordTable>& reading);
  // A shared record going: its place is free again.
  void ForgetRecord(size_t index, const CFileRecord* record);
  // A source of the file's records made and gone: the places stay while
  // one is left, so that records asked for one at a time, each let go
  // before the next, do not make the places anew each time.
  void SourceMade();
  void SourceGone();
  // The table of a new reading, or the one of the reading before while it
  // is held and holds the same records.
  std::shared_ptr<const RecordTable> KeepReading(std::shared_ptr<const RecordTable> reading);

 private:
  std::mutex recordsLock_;
  // Not owned: each record leaves its place when it is destroyed, and holds
  // the file until then. Once the last has left and no source is left, the
  // places go too: a report lets its records go as it writes them, and the
  // file object stays open to the end of the run.
  std::vector<CFileRecord*> sharedRecords_;
  size_t sharedCount_ = 0;  // the places that hold a record
  size_t sources_ = 0;      // the sources of its records alive
  void ReleasePlacesIfUnused();
  std::weak_ptr<const RecordTable> lastReading_;
};

// Argument `number` of a locator as a value of `type` (VT_BSTR or VT_I4),
// converted when it is of another; a value that cannot be converted raises
// a message that names the argument (`what`), the value, the kind wanted
// and, for a record's locator, the file (`file`, else null), where the
// platform's type-mismatch error would name none of them.
_variant_t Argument(FRWArguments& arguments, long number, VARTYPE type, const char* what,
                    const _bstr_t* file = nullptr);
// The same as text.
_bstr_t ArgumentText(FRWArguments& arguments, long number, const char* what, const _bstr_t* file = nullptr);

// A COM string value for a property; an empty text when there is none.
HRESULT AnswerText(VARIANT* value, const _bstr_t& text);

}  // namespace folvan
