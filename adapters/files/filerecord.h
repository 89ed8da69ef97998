// FileRecord: one record of a File read as a delimited data file
// (datafile.h). A record is reached through its File's Records, or located
// relative to a File by its unique key or its position; each keeps its own
// copy of the record as it was read and its File as its context artifact.
// The file is read anew for every request; a reading through Records hands
// out the object of a record still held from an earlier reading when the
// record reads the same (sections over one file share their records), and
// a new object otherwise.
#pragma once

#include "adapters/files/datafile.h"
#include "adapters/files/directoryobject.h"

namespace folvan {

class CFileRecord : public FRWInternalCOMObject {
 public:
  static constexpr int kFieldProperties = 30;

  CFileRecord() = default;
  CFileRecord(CFile* file, const DataRecord& record);
  // A record shared by the readings of its file: the `index`-th record read.
  CFileRecord(CFile* file, const DataRecord& record, size_t sharedIndex);
  ~CFileRecord() override;

  // Whether this object stands for the record as `read` now.
  bool Reads(const DataRecord& read) const;

  static void Register(FRWTypeRegistration& registration);

  HRESULT GetUniqueKey(VARIANT* value);
  HRESULT GetPosition(VARIANT* value);
  HRESULT GetFilename(VARIANT* value);
  HRESULT GetText(VARIANT* value);
  // Field<n>: the value of field n (from 0), for the properties Field01 to Field30.
  template <int N>
  HRESULT GetField(VARIANT* value) {
    return AnswerRecordText(value, record_.FieldView(N));
  }

  // The owning File.
  void GetContext(FRWInternalObjectReference& reference) override;

 private:
  static HRESULT AnswerRecordText(VARIANT* value, std::string_view text);

  DataRecord record_;
  FRWObjectReference<CFile> file_;
  static constexpr size_t kNotShared = static_cast<size_t>(-1);
  size_t sharedIndex_ = kNotShared;
};

}  // namespace folvan
