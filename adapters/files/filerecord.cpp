// File records (filerecord.h) and the Records relationship of File.
#include "adapters/files/filerecord.h"

#include <array>
#include <string>
#include <utility>

#include "adapters/files/messages.h"
#include "adapters/files/pathtext.h"
#include "adapters/files/typetable.h"
#include "adapters/framework/frwexception.h"

namespace folvan {
namespace {

constexpr long kByKey = 1;
constexpr long kByPosition = 2;
constexpr long kKeyPosition = 1;
constexpr long kByKeyValue = 10;
constexpr long kByPositionValue = 5;
constexpr BYTE kKeyFlag = 1;

// The data file of a File; a path no Linux name can have opens nothing.
std::string DataFilePath(const CFile& file) { return PathBytes(file.Path()).value_or(std::string()); }

CFile& ContextFile(FRWInternalObject* context) {
  auto* file = dynamic_cast<CFile*>(context);
  if (!file) _com_issue_error(E_INVALIDARG);
  return *file;
}

bool Bind(FRWInternalObjectReference& result, CFileRecord* record) {
  return result.SetTypeByName(kFileRecordType, record);
}

bool LocateRecordByKey(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  CFile& file = ContextFile(context);
  const _bstr_t key = ArgumentText(arguments, kKeyPosition);
  const char* keyText = key;
  DataFile data(DataFilePath(file));
  if (!data.FindRecordByKey(keyText ? keyText : ""))
    throw FRWException(kMsgNoRecordWithKey, key, file.Path());
  FRWObjectReference<CFileRecord> record(new CFileRecord(&file, data.CurrentRecord()));
  data.Close();
  record->SetNativeObject(file.RuntimeFile());
  return Bind(result, record);
}

bool LocateRecordByPosition(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  CFile& file = ContextFile(context);
  const long position = Argument(arguments, kKeyPosition, VT_I4).lVal;
  DataFile data(DataFilePath(file));
  if (!data.FindRecordByPosition(position))
    throw FRWException(kMsgNoRecordAtPosition, position, file.Path());
  FRWObjectReference<CFileRecord> record(new CFileRecord(&file, data.CurrentRecord()));
  data.Close();
  return Bind(result, record);
}

void RegisterRecordLocator(FRWTypeRegistration& registration, long number, FRWRelativeLocator locate, long value,
                           const OLECHAR* keyProperty) {
  if (!registration.RegisterRelativeLocator(number, kFileType, locate, value)) return;
  registration.RegisterLocatorKey(number, kKeyPosition, keyProperty, _variant_t(), kKeyFlag);
}

// "Field01" to "Field30", each read by GetField of its index.
template <std::size_t... I>
std::array<PropertyEntry<CFileRecord>, sizeof...(I)> FieldEntries(std::index_sequence<I...>) {
  static const std::array<std::u16string, sizeof...(I)> names = {
      (u"Field" + std::u16string(1, char16_t(u'0' + (I + 1) / 10)) + std::u16string(1, char16_t(u'0' + (I + 1) % 10)))...};
  return {PropertyEntry<CFileRecord>{names[I].c_str(), VT_BSTR, 0, &CFileRecord::GetField<static_cast<int>(I)>}...};
}

}  // namespace

CFileRecord::CFileRecord(CFile* file, const DataRecord& record) : record_(record), file_(file) {}

CFileRecord::CFileRecord(CFile* file, const DataRecord& record, size_t sharedIndex)
    : record_(record), file_(file), sharedIndex_(sharedIndex) {}

CFileRecord::~CFileRecord() {
  if (file_ && sharedIndex_ != kNotShared) file_->ForgetRecord(sharedIndex_, this);
}

bool CFileRecord::Reads(const DataRecord& read) const {
  return record_.GetPosition() == read.GetPosition() && record_.GetText() == read.GetText() &&
         record_.GetUniqueKey() == read.GetUniqueKey();
}

void CFileRecord::Register(FRWTypeRegistration& registration) {
  using T = CFileRecord;
  static const std::array<PropertyEntry<T>, 4 + kFieldProperties> properties = [] {
    std::array<PropertyEntry<T>, 4 + kFieldProperties> all{{
        {u"UniqueKey", VT_BSTR, 4, &T::GetUniqueKey},
        {u"Position", VT_I4, 0, &T::GetPosition},
        {u"Filename", VT_BSTR, 0, &T::GetFilename},
        {u"Text", VT_BSTR, 0, &T::GetText},
    }};
    const auto fields = FieldEntries(std::make_index_sequence<kFieldProperties>());
    std::copy(fields.begin(), fields.end(), all.begin() + 4);
    return all;
  }();
  RegisterMembers<T>(registration, {kFileRecordType, properties, {}, {}});
  RegisterRecordLocator(registration, kByKey, LocateRecordByKey, kByKeyValue, u"UniqueKey");
  RegisterRecordLocator(registration, kByPosition, LocateRecordByPosition, kByPositionValue, u"Position");
}

HRESULT CFileRecord::AnswerRecordText(VARIANT* value, std::string_view text) {
  if (!value) return E_POINTER;
  value->vt = VT_BSTR;
  value->bstrVal = vorm::com::NarrowToBstr(text);
  return S_OK;
}

HRESULT CFileRecord::GetUniqueKey(VARIANT* value) { return AnswerRecordText(value, record_.GetUniqueKey()); }
HRESULT CFileRecord::GetText(VARIANT* value) { return AnswerRecordText(value, record_.GetText()); }

HRESULT CFileRecord::GetPosition(VARIANT* value) {
  if (!value) return E_POINTER;
  value->vt = VT_I4;
  value->lVal = record_.GetPosition();
  return S_OK;
}

// A record made by the type's factory alone has no file: an empty name.
HRESULT CFileRecord::GetFilename(VARIANT* value) { return AnswerText(value, file_ ? file_->Path() : _bstr_t()); }

void CFileRecord::GetContext(FRWInternalObjectReference& reference) {
  if (file_) reference.SetInternalObject(file_);
}

// ------------------------------------------------------------ File's Records

bool CFile::GetRecords(FRWArtifactAdapterCollection* result) {
  DataFile data(DataFilePath(*this));
  const short recordType = LookupTypeId(kFileRecordType);
  if (!data.IsOpen()) throw FRWException(kMsgNoRecords, Path());
  for (size_t index = 0; data.ReadNextRecord(); ++index)
    result->AddObjectOfTypeId(recordType, SharedRecord(index, data.CurrentRecord()));
  return true;
}

FRWObjectReference<CFileRecord> CFile::SharedRecord(size_t index, const DataRecord& read) {
  std::lock_guard<std::mutex> lock(recordsLock_);
  if (index >= sharedRecords_.size()) sharedRecords_.resize(index + 1, nullptr);
  CFileRecord*& place = sharedRecords_[index];
  FRWObjectReference<CFileRecord> record;
  if (place && place->Reads(read) && place->TryRetain()) {
    record.Assign(place, false);
    return record;
  }
  // A record read anew (or changed in the file since) takes the place; one
  // still held elsewhere keeps its object, but is no longer shared.
  record = new CFileRecord(this, read, index);
  place = record.Get();
  return record;
}

void CFile::ForgetRecord(size_t index, const CFileRecord* record) {
  std::lock_guard<std::mutex> lock(recordsLock_);
  if (index < sharedRecords_.size() && sharedRecords_[index] == record) sharedRecords_[index] = nullptr;
}

}  // namespace folvan
