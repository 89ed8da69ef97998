// File records (filerecord.h) and the Records relationship of File.
#include "adapters/files/filerecord.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "adapters/files/keyindex.h"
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

// The data file's current record as a record of its own, and the file closed.
FRWObjectReference<CFileRecord> MakeFileRecord(CFile& file, DataFile& data) {
  auto table = std::make_shared<const RecordTable>(data.CurrentRecord(), data.Settings());
  data.Close();
  return FRWObjectReference<CFileRecord>(new CFileRecord(&file, std::move(table), 0, false));
}

// The records of one reading as the items of a Records request: a record's
// object is made (or the one still held handed over) when the core asks
// for that item, so a file of millions of records costs its table and the
// objects the core holds.
class RecordSource : public FRWDataSource {
 public:
  RecordSource(CFile* file, std::shared_ptr<const RecordTable> reading, short typeId)
      : file_(file), reading_(std::move(reading)), typeId_(typeId) {
    file_->SourceMade();
  }
  ~RecordSource() override { file_->SourceGone(); }

  long GetCount() override { return static_cast<long>(reading_->Count()); }
  bool GetAt(long index, FRWInternalObjectReference& reference) override {
    if (index < 0 || static_cast<size_t>(index) >= reading_->Count()) return false;
    FRWObjectReference<CFileRecord> record = file_->SharedRecord(static_cast<size_t>(index), reading_);
    if (!reference.SetTypeById(typeId_, record, nullptr, reference.GetContainer())) {
      reference.Clear();
      return true;
    }
    record->Attach(reference);
    return true;
  }

 private:
  FRWObjectReference<CFile> file_;
  std::shared_ptr<const RecordTable> reading_;
  short typeId_;
};

bool Bind(FRWInternalObjectReference& result, CFileRecord* record) {
  return result.SetTypeByName(kFileRecordType, record);
}

bool LocateRecordByKey(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  CFile& file = ContextFile(context);
  const _bstr_t key = ArgumentText(arguments, kKeyPosition, "UniqueKey", &file.Path());
  const char* keyText = key;
  DataFile data(DataFilePath(file));
  if (!KeyIndexes::Shared().Find(data, keyText ? keyText : ""))
    throw FRWException(kMsgNoRecordWithKey, key, file.Path());
  FRWObjectReference<CFileRecord> record = MakeFileRecord(file, data);
  record->SetNativeObject(file.RuntimeFile());
  return Bind(result, record);
}

bool LocateRecordByPosition(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  CFile& file = ContextFile(context);
  const long position = Argument(arguments, kKeyPosition, VT_I4, "Position", &file.Path()).lVal;
  DataFile data(DataFilePath(file));
  if (!data.FindRecordByPosition(position))
    throw FRWException(kMsgNoRecordAtPosition, position, file.Path());
  return Bind(result, MakeFileRecord(file, data));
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
  return {PropertyEntry<CFileRecord>{names[I].c_str(), VT_BSTR, 0, &CFileRecord::GetField<static_cast<int>(I)>,
                                     &CFileRecord::FieldText<static_cast<int>(I)>}...};
}

}  // namespace

CFileRecord::CFileRecord(CFile* file, std::shared_ptr<const RecordTable> table, size_t index, bool shared)
    : table_(std::move(table)), file_(file), index_(index), shared_(shared ? 1 : 0) {}

CFileRecord::~CFileRecord() {
  if (file_ && shared_) file_->ForgetRecord(index_, this);
}

RecordView CFileRecord::View() const {
  return table_ ? table_->Record(index_) : RecordView({}, {}, 0, DataSettings().quote);
}

bool CFileRecord::Reads(const RecordTable& table, size_t index) const {
  if (!table_) return false;
  if (table_.get() == &table) return index_ == index;
  const RecordView mine = View(), read = table.Record(index);
  return mine.Position() == read.Position() && mine.Text() == read.Text() && table_->Settings() == table.Settings();
}

void CFileRecord::Register(FRWTypeRegistration& registration) {
  using T = CFileRecord;
  static const std::array<PropertyEntry<T>, 4 + kFieldProperties> properties = [] {
    std::array<PropertyEntry<T>, 4 + kFieldProperties> all{{
        {u"UniqueKey", VT_BSTR, 4, &T::GetUniqueKey, &T::UniqueKeyText},
        {u"Position", VT_I4, 0, &T::GetPosition},
        {u"Filename", VT_BSTR, 0, &T::GetFilename},
        {u"Text", VT_BSTR, 0, &T::GetText, &T::TextText},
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

HRESULT CFileRecord::GetUniqueKey(VARIANT* value) {
  std::string key;
  UniqueKeyText(key);
  return AnswerRecordText(value, key);
}
HRESULT CFileRecord::GetText(VARIANT* value) { return AnswerRecordText(value, View().Text()); }

// A record made by the type's factory alone has an empty key.
bool CFileRecord::UniqueKeyText(std::string& text) {
  text = table_ ? View().UniqueKey(table_->Settings()) : std::string();
  return true;
}
bool CFileRecord::TextText(std::string& text) {
  text.assign(View().Text());
  return true;
}

HRESULT CFileRecord::GetPosition(VARIANT* value) {
  if (!value) return E_POINTER;
  value->vt = VT_I4;
  value->lVal = View().Position();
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
  if (!data.IsOpen()) {
    // With the system's reason when there is one: "cannot retrieve" alone
    // leaves the user guessing between a missing file, a denied one and a
    // pipe.
    if (data.OpenFailure().empty()) throw FRWException(kMsgNoRecords, Path());
    throw FRWException(kMsgNoRecordsBecause, Path(), data.OpenFailure());
  }
  result->SetDataSource(new RecordSource(this, KeepReading(data.ReadRecords()), recordType));
  return true;
}

std::shared_ptr<const RecordTable> CFile::KeepReading(std::shared_ptr<const RecordTable> reading) {
  std::lock_guard<std::mutex> lock(recordsLock_);
  if (std::shared_ptr<const RecordTable> last = lastReading_.lock(); last && last->SameRecords(*reading)) return last;
  lastReading_ = reading;
  return reading;
}

FRWObjectReference<CFileRecord> CFile::SharedRecord(size_t index, const std::shared_ptr<const RecordTable>& reading) {
  std::lock_guard<std::mutex> lock(recordsLock_);
  if (index >= sharedRecords_.size()) sharedRecords_.resize(index + 1, nullptr);
  CFileRecord*& place = sharedRecords_[index];
  FRWObjectReference<CFileRecord> record;
  if (place && place->Reads(*reading, index) && place->TryRetain()) {
    record.Assign(place, false);
    return record;
  }
  // A record read anew (or changed in the file since) takes the place; one
  // still held elsewhere keeps its object, but is no longer shared.
  record = new CFileRecord(this, reading, index, true);
  if (!place) ++sharedCount_;
  place = record.Get();
  return record;
}

void CFile::ForgetRecord(size_t index, const CFileRecord* record) {
  std::lock_guard<std::mutex> lock(recordsLock_);
  if (index >= sharedRecords_.size() || sharedRecords_[index] != record) return;
  sharedRecords_[index] = nullptr;
  --sharedCount_;
  ReleasePlacesIfUnused();
}

void CFile::SourceMade() {
  std::lock_guard<std::mutex> lock(recordsLock_);
  ++sources_;
}

void CFile::SourceGone() {
  std::lock_guard<std::mutex> lock(recordsLock_);
  --sources_;
  ReleasePlacesIfUnused();
}

// Under recordsLock_.
void CFile::ReleasePlacesIfUnused() {
  if (sharedCount_ == 0 && sources_ == 0) std::vector<CFileRecord*>().swap(sharedRecords_);
}

}  // namespace folvan
