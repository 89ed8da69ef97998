// Query rows read on demand (iterator.h).
#include "adapters/changerequest/iterator.h"

#include "adapters/changerequest/fieldmap.h"
#include "adapters/changerequest/messages.h"
#include "adapters/changerequest/names.h"
#include "adapters/changerequest/record.h"
#include "adapters/changerequest/trackercall.h"

namespace murrel {
namespace {

// The record of the row the result set stands on; its columns fill the
// record's field map. Values of every kind are kept as their text: the
// tracker gives numbers, "dbid" among them, as numbers, which kept as empty
// text would leave the row without its record.
FRWObjectReference<MurqRecord> RecordFromResultRow(MurqDatabase& database, IDispatch* resultSet) {
  auto map = std::make_shared<FieldMap>();
  const long columns = static_cast<long>(_variant_t(CallMember(resultSet, Murrel::kResultColumnCount)));
  for (long column = 1; column <= columns; ++column) {
    const std::string name = TextOf(CallMember(resultSet, Murrel::kResultColumnName, {_variant_t(column)}));
    map->SetPath(name, TextOf(CallMember(resultSet, Murrel::kResultColumnValue, {_variant_t(column)})));
  }
  const std::string type = NormalizeName(TextOf(CallMember(resultSet, Murrel::kResultRowRecordType)));
  FRWObjectReference<MurqRecord> record = RecordFromPrefetchedFields(database, map, type);
  if (!record) throw FRWException(kMsgNoDbidColumn, type);
  return record;
}

}  // namespace

// A repeated index reads the current row again; a smaller one, or the
// first request, starts from the first row.
bool FRWIteratorBase::GetAt(long index, FRWInternalObjectReference& reference) {
  if (index < 0) return false;
  if (index == position_) return Current(reference);
  if (position_ < 0 || index < position_) {
    position_ = -1;
    if (!First(reference)) return false;
    position_ = 0;
  }
  while (position_ < index) {
    if (!Next(reference)) return false;
    ++position_;
  }
  return true;
}

ResultSetIterator::ResultSetIterator(MurqDatabase* database, IDispatch* definition)
    : database_(database), definition_(definition) {}

ResultSetIterator::~ResultSetIterator() = default;

long ResultSetIterator::GetCount() {
  if (!countKnown_) {
    rowCount_ = CountRows();
    countKnown_ = true;
  }
  return rowCount_;
}

long ResultSetIterator::CountRows() {
  if (!resultSet_) {
    EnsureResultSet();
    if (!resultSet_) _com_issue_error(E_POINTER);
    CallMember(resultSet_, Murrel::kResultExecuteAndCount);
    executed_ = true;
  }
  return static_cast<long>(_variant_t(CallMember(resultSet_, Murrel::kResultRowCount)));
}

void ResultSetIterator::EnsureResultSet() {
  if (resultSet_) return;
  if (!database_->Session()) _com_issue_error(E_POINTER);
  resultSet_ = ObjectOf(CallMember(database_->Session(), Murrel::kSessionRunQuery, {_variant_t(static_cast<IDispatch*>(definition_))}));
}

bool ResultSetIterator::First(FRWInternalObjectReference& reference) {
  EnsureResultSet();
  if (!resultSet_) _com_issue_error(E_POINTER);
  if (!executed_) {
    CallMember(resultSet_, Murrel::kResultExecute);
    executed_ = true;
  }
  return Step(reference);
}

bool ResultSetIterator::Next(FRWInternalObjectReference& reference) {
  executed_ = false;
  if (!resultSet_) _com_issue_error(E_POINTER);
  return Step(reference);
}

bool ResultSetIterator::Step(FRWInternalObjectReference& reference) {
  if (static_cast<long>(_variant_t(CallMember(resultSet_, Murrel::kResultMoveNext))) != 1) return false;
  return Current(reference);
}

bool ResultSetIterator::Current(FRWInternalObjectReference& reference) {
  FRWObjectReference<MurqRecord> record = RecordFromResultRow(*database_, resultSet_);
  if (!reference.SetTypeByName(Wide(record->GetRecordType()).c_str(), record, database_, database_->Container()))
    return false;
  record->Attach(reference);
  return true;
}

}  // namespace murrel
