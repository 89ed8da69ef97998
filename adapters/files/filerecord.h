// FileRecord: one record of a File read as a delimited data file
// (datafile.h). A record is reached through its File's Records, or located
// relative to a File by its unique key or its position; each keeps the
// record as it was read and its File as its context artifact.
//
// The file is read anew for every request (a record located by key in a
// file looked up in before and unchanged since is read where the file's key
// index says it begins: keyindex.h). A reading through Records keeps
// its records in one table (RecordTable) and makes a record's object only
// when the core asks for that item; the object holds the table. It hands
// out the object of a record still held from an earlier reading when the
// record reads the same, with the same header settings (sections over one
// file share their records), and a new object otherwise. A reading that
// finds the file as the reading before it found it shares that reading's
// table.
#pragma once

#include <memory>

#include "adapters/files/datafile.h"
#include "adapters/files/directoryobject.h"

namespace folvan {

class CFileRecord : public FRWInternalCOMObject {
 public:
  static constexpr int kFieldProperties = 30;

  CFileRecord() = default;
  // Record `index` of `table`, a reading of `file`. A shared record is the
  // file's record at that index for later readings while it lives
  // (CFile::SharedRecord).
  CFileRecord(CFile* file, std::shared_ptr<const RecordTable> table, size_t index, bool shared);
  ~CFileRecord() override;

  // Whether this object stands for record `index` of `table`: the same
  // position and text, read with the same header settings.
  bool Reads(const RecordTable& table, size_t index) const;

  static void Register(FRWTypeRegistration& registration);

  HRESULT GetUniqueKey(VARIANT* value);
  HRESULT GetPosition(VARIANT* value);
  HRESULT GetFilename(VARIANT* value);
  HRESULT GetText(VARIANT* value);
  // Field<n>: the value of field n (from 0), for the properties Field01 to Field30.
  template <int N>
  HRESULT GetField(VARIANT* value) {
    std::string room;
    return AnswerRecordText(value, View().Field(N, room));
  }
  // The texts the getters above make their BSTRs of, for the core's reads
  // without a BSTR.
  bool UniqueKeyText(std::string& text);
  bool TextText(std::string& text);
  template <int N>
  bool FieldText(std::string& text) {
    std::string room;
    text.assign(View().Field(N, room));
    return true;
  }

  // The owning File.
  void GetContext(FRWInternalObjectReference& reference) override;

 private:
  static HRESULT AnswerRecordText(VARIANT* value, std::string_view text);
  // The record; an empty one for a record the type's factory made.
  RecordView View() const;

  std::shared_ptr<const RecordTable> table_;
  FRWObjectReference<CFile> file_;
  // The record's place and whether it is shared share a word: a report
  // holds one of these for each record of its sections.
  size_t index_ : 63 = 0;
  size_t shared_ : 1 = 0;
};

}  // namespace folvan
