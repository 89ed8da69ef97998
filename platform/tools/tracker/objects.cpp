// The tracker's objects (objects.h): the session and everything reached
// from it, each a thin face over the store (store.h).
#include "platform/tools/tracker/objects.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "platform/com/atl/error.h"
#include "platform/com/atl/guard.h"
#include "platform/com/atl/object.h"
#include "platform/com/oleauto.h"
#include "platform/tools/tracker/databasefile.h"
#include "platform/secrets/secrets.h"
#include "platform/sql/statement.h"
#include "platform/tools/tracker/sessiontokens.h"

namespace vorm::tracker {
namespace {

using Args = std::vector<VARIANT*>;

// Implements the tracker's automation objects. A call arrives at TrackerObject::Invoke, which
// orders the arguments, runs the object's Call with the member number and turns what it throws
// into an error answer. CSession is the root: after Logon it holds the Store, and the objects made
// from it that need data share that Store and outlive a log-off. A CQueryDef shares its QuerySpec
// with its filter nodes and display fields, while a CResultSet works on a copy. MakeObject returns
// an object with one reference, which SetObject moves into the result.
template <class T, class... A>
IDispatch* MakeObject(A&&... args) {
  auto* object = new vorm::atl::ComObject<T>(std::forward<A>(args)...);
  object->AddRef();
  return static_cast<IDispatch*>(object);
}

// Never returns, which the Call methods rely on: code after an `if (...) NoMember(member)` runs
// only for the member that was tested.
[[noreturn]] void NoMember(DISPID member) {
  throw TrackerError(static_cast<long>(DISP_E_MEMBERNOTFOUND), "The object has no member " + std::to_string(member));
}

// A null BSTR counts as an empty text. The `true` makes _bstr_t copy the string; without it the
// wrapper would take over the caller's BSTR and free it. The result ends at the first NUL
// character.
std::string Utf8(BSTR text) { return text ? std::string(static_cast<const char*>(_bstr_t(text, true))) : std::string(); }

// The value of a field as the tracker shows it in a VARIANT.
void SetValue(VARIANT& result, const Value& value) {
  if (const auto* number = std::get_if<std::int64_t>(&value)) {
    // VT_I4 holds 32 bits, so a larger number goes out as text: 3000000000 becomes "3000000000".
    if (*number >= INT32_MIN && *number <= INT32_MAX) return SetLong(result, static_cast<long>(*number));
    return SetText(result, std::to_string(*number));
  }
  if (const auto* real = std::get_if<double>(&value)) {
    result.vt = VT_R8;
    result.dblVal = *real;
    return;
  }
  // A value that is no number and no text leaves the result as it came, which from Invoke is
  // VT_EMPTY.
  if (const auto* text = std::get_if<std::string>(&value)) return SetText(result, *text);
}

class CDatabase : public TrackerObject {
 public:
  CDatabase(std::shared_ptr<Store> store, std::string name) : store_(std::move(store)), name_(std::move(name)) {}

 protected:
  void Call(DISPID member, Args&, VARIANT& result) override {
    if (member == Murrel::kDatabaseName) return SetText(result, name_);
    if (member == Murrel::kDatabaseDescription) return SetText(result, store_->Setting("description"));
    NoMember(member);
  }

 private:
  std::shared_ptr<Store> store_;
  std::string name_;
};

// Describes one record type and its fields. The definition is held by reference and must outlive
// the object; the shared store_ keeps its store open for that time.
class CRecordTypeDef : public TrackerObject {
 public:
  CRecordTypeDef(std::shared_ptr<Store> store, const RecordTypeDef& type) : store_(std::move(store)), type_(type) {}

 protected:
  void Call(DISPID member, Args& args, VARIANT& result) override {
    switch (member) {
      case Murrel::kRecordTypeName:
        return SetText(result, type_.name);
      case Murrel::kRecordTypeFieldNames: {
        std::vector<std::string> names;
        for (const FieldDef& field : type_.fields) names.push_back(field.name);
        return SetTextArray(result, names);
      }
      case Murrel::kRecordTypeFieldKind:
        return SetLong(result, Field(ArgText(args, 0)).kind);
      case Murrel::kRecordTypeReferenced: {
        const FieldDef& field = Field(ArgText(args, 0));
        // Attachment lists and journals carry their target in their kind, not in refType, so they
        // are mapped to the record types "attachments" and "history" here.
        const std::string target = field.kind == kAttachmentList ? "attachments"
                                   : field.kind == kJournal      ? "history"
                                                                 : field.refType;
        return SetObject(result, MakeObject<CRecordTypeDef>(store_, store_->RecordType(target)));
      }
      default:
        NoMember(member);
    }
  }

 private:
  // Finds a field by its exact name, case included. It throws when there is none, so callers can
  // use the reference unchecked.
  const FieldDef& Field(const std::string& name) {
    for (const FieldDef& field : type_.fields)
      if (field.name == name) return field;
    throw TrackerError(kNotFound, "The record type " + type_.name + " has no field " + name);
  }

  std::shared_ptr<Store> store_;
  const RecordTypeDef& type_;
};

class CDisplayField : public TrackerObject {
 public:
  explicit CDisplayField(std::string path) : path_(std::move(path)) {}

 protected:
  void Call(DISPID member, Args&, VARIANT& result) override {
    if (member != Murrel::kDisplayFieldPath) NoMember(member);
    SetText(result, path_);
  }

 private:
  std::string path_;
};

// Shares the query's specification and does not copy it, so a display field added to the query
// later shows up in a collection handed out earlier.
class CDisplayFields : public TrackerObject {
 public:
  explicit CDisplayFields(std::shared_ptr<QuerySpec> query) : query_(std::move(query)) {}

 protected:
  void Call(DISPID member, Args& args, VARIANT& result) override {
    const auto& fields = query_->displayFields;
    if (member == Murrel::kCollectionCount) return SetLong(result, static_cast<long>(fields.size()));
    if (member != Murrel::kCollectionItem) NoMember(member);
    const long position = ArgLong(args, 0);
    // Positions count from 0, unlike a result set's columns: three fields have positions 0 to 2.
    // The test for negatives comes first because the cast would turn -1 into a huge number.
    if (position < 0 || static_cast<std::size_t>(position) >= fields.size())
      throw TrackerError(static_cast<long>(DISP_E_BADINDEX), "No display field at " + std::to_string(position));
    SetObject(result, MakeObject<CDisplayField>(fields[static_cast<std::size_t>(position)]));
  }

 private:
  std::shared_ptr<QuerySpec> query_;
};

// A node of a query's filter, found again from the query's root by its path
// of group positions (groups move as siblings are added).
class CFilterNode : public TrackerObject {
 public:
  CFilterNode(std::shared_ptr<QuerySpec> query, std::vector<std::size_t> path)
      : query_(std::move(query)), path_(std::move(path)) {}

 protected:
  void Call(DISPID member, Args& args, VARIANT& result) override {
    FilterGroup& group = Group();
    if (member == Murrel::kFilterGroup) {
      FilterGroup sub;
      // 2 asks for an or-group, and every other number gives an and-group. The argument is read
      // before the group is added, so a missing one leaves the filter unchanged.
      sub.orGroup = ArgLong(args, 0) == 2;
      group.groups.push_back(sub);
      std::vector<std::size_t> path = path_;
      // The new group is the last one of its parent. If the node with path {1} has two groups
      // already, the third gets the path {1, 2}.
      path.push_back(group.groups.size() - 1);
      return SetObject(result, MakeObject<CFilterNode>(query_, std::move(path)));
    }
    if (member != Murrel::kFilterCondition) NoMember(member);
    // All three arguments are read before push_back, so a bad one adds no half-filled condition.
    group.conditions.push_back({ArgText(args, 0), static_cast<int>(ArgLong(args, 1)), ArgText(args, 2)});
  }

 private:
  // Walks from the root on each call, because a pointer kept between calls would dangle once a
  // vector of groups grows. `at` throws for a position that is gone, which can happen to an older
  // node after the query's filter was started anew. An empty path is the root itself.
  FilterGroup& Group() {
    FilterGroup* group = &query_->filter;
    for (std::size_t index : path_) group = &group->groups.at(index);
    return *group;
  }

  std::shared_ptr<QuerySpec> query_;
  std::vector<std::size_t> path_;
};

// A query that the client can change. It owns its specification, and the shared_ptr lets filter
// nodes and display field collections change or read the same one even after this object is
// released.
class CQueryDef : public TrackerObject {
 public:
  CQueryDef(std::shared_ptr<Store> store, QuerySpec query)
      : store_(std::move(store)), query_(std::make_shared<QuerySpec>(std::move(query))) {}

  const QuerySpec& Query() const { return *query_; }

 protected:
  void Call(DISPID member, Args& args, VARIANT& result) override {
    switch (member) {
      case Murrel::kQueryType:
        return SetLong(result, query_->queryType);
      case Murrel::kQuerySql:
        // Built anew on each call, so the SQL follows display fields and filter conditions added
        // since the last one.
        return SetText(result, store_->Build(*query_).sql);
      case Murrel::kQueryIsDirty:
        return SetBool(result, query_->isDirty);
      case Murrel::kQueryIsAggregated:
        return SetBool(result, query_->isAggregated);
      case Murrel::kQueryIsFamily:
        return SetBool(result, query_->isFamily);
      case Murrel::kQueryDisplayFields:
        return SetObject(result, MakeObject<CDisplayFields>(query_));
      case Murrel::kQueryAddDisplayField: {
        const std::string path = ArgText(args, 0);
        auto& fields = query_->displayFields;
        // Adding a path that is there already does nothing and is no error.
        if (std::find(fields.begin(), fields.end(), path) != fields.end()) return;
        // The path is tried on a copy. When Build throws, the query still has its old display
        // fields and stays usable.
        QuerySpec trial = *query_;
        trial.displayFields.push_back(path);
        store_->Build(trial);  // a path the tracker cannot read is refused here
        query_->displayFields = std::move(trial.displayFields);
        return;
      }
      case Murrel::kQueryStartFilter:
        // Drops every earlier group and condition. The node returned has an empty path and so
        // stands for the root.
        query_->filter = FilterGroup{};
        query_->filter.orGroup = ArgLong(args, 0) == 2;
        return SetObject(result, MakeObject<CFilterNode>(query_, std::vector<std::size_t>{}));
      default:
        NoMember(member);
    }
  }

 private:
  std::shared_ptr<Store> store_;
  std::shared_ptr<QuerySpec> query_;
};

class CWorkspace : public TrackerObject {
 public:
  explicit CWorkspace(std::shared_ptr<Store> store) : store_(std::move(store)) {}

 protected:
  void Call(DISPID member, Args& args, VARIANT& result) override {
    if (member == Murrel::kWorkspaceQueryNames) return SetTextArray(result, store_->StoredQueryNames());
    if (member != Murrel::kWorkspaceQuery) NoMember(member);
    // Each call makes a CQueryDef with a specification of its own, so changes to it reach neither
    // the stored query nor another client's object.
    SetObject(result, MakeObject<CQueryDef>(store_, store_->StoredQuery(ArgText(args, 0))));
  }

 private:
  std::shared_ptr<Store> store_;
};

// A query's rows: a cursor over its statement.
class CResultSet : public TrackerObject {
 public:
  // The query is built once, here, so one that cannot be built fails when the result set is made
  // and not at Execute. built_ is initialised from store_ and query_, so it must stay declared
  // after them.
  CResultSet(std::shared_ptr<Store> store, QuerySpec query)
      : store_(std::move(store)), query_(std::move(query)), built_(store_->Build(query_)) {}

 protected:
  void Call(DISPID member, Args& args, VARIANT& result) override {
    switch (member) {
      case Murrel::kResultRecordType:
      case Murrel::kResultRowRecordType:
        return SetText(result, query_.recordType);
      case Murrel::kResultExecute:
        return Execute();
      case Murrel::kResultExecuteAndCount:
        // Count asks the store separately and leaves the cursor alone, so the first MoveNext still
        // gives the first row.
        Execute();
        return Count();
      case Murrel::kResultRowCount:
        // Stays 0 until the member that executes and counts has run; a plain execute does not set
        // it.
        return SetLong(result, static_cast<long>(count_));
      case Murrel::kResultMoveNext:
        return SetLong(result, MoveNext() ? 1 : 0);
      case Murrel::kResultColumnCount:
        return SetLong(result, static_cast<long>(Columns().size()));
      case Murrel::kResultColumnName:
        return SetText(result, Columns().at(Column(args)));
      case Murrel::kResultColumnValue: {
        const std::size_t column = Column(args);
        // Right after Execute, and again once MoveNext has given 0, there is no row to read, so a
        // value may be asked for only after a MoveNext that gave 1.
        if (!onRow_) throw TrackerError(static_cast<long>(E_UNEXPECTED), "The result set stands on no row");
        return SetValue(result, statement_->ValueAt(static_cast<int>(column)));
      }
      default:
        NoMember(member);
    }
  }

 private:
  // A query without display fields still has one column, the record's "dbid", so the column count
  // is never 0.
  std::vector<std::string> Columns() const {
    return query_.displayFields.empty() ? std::vector<std::string>{"dbid"} : query_.displayFields;
  }
  std::size_t Column(const Args& args) const {
    const long column = ArgLong(args, 0);
    // Clients count columns from 1 and the list from 0. With two columns, 1 and 2 are accepted and
    // become 0 and 1.
    if (column < 1 || static_cast<std::size_t>(column) > Columns().size())
      throw TrackerError(static_cast<long>(DISP_E_BADINDEX), "The result set has no column " + std::to_string(column));
    return static_cast<std::size_t>(column - 1);
  }
  void Execute() {
    // The old statement goes first, so if Prepare throws, MoveNext reports a query that has not
    // been run and does not step through stale rows.
    statement_.reset();
    onRow_ = false;
    statement_.emplace(store_->Prepare(built_));
  }
  bool MoveNext() {
    if (!statement_) throw TrackerError(static_cast<long>(E_UNEXPECTED), "The query has not been run");
    onRow_ = statement_->Step();
    return onRow_;
  }
  void Count() { count_ = store_->Count(built_); }

  std::shared_ptr<Store> store_;
  QuerySpec query_;
  BuiltQuery built_;
  // Declared after store_, so it is destroyed before this object's share of the store is given up.
  // Empty until Execute has run.
  std::optional<vorm::sql::Statement> statement_;
  bool onRow_ = false;
  std::int64_t count_ = 0;
};

class CAttachment : public TrackerObject {
 public:
  CAttachment(std::shared_ptr<Store> store, AttachmentRow row) : store_(std::move(store)), row_(std::move(row)) {}

 protected:
  void Call(DISPID member, Args& args, VARIANT& result) override {
    switch (member) {
      case Murrel::kAttachmentFileName:
        return SetText(result, row_.filename);
      case Murrel::kAttachmentIdentity:
        // The database id and file name with a line break between them, such as "12", then
        // "log.txt". The id keeps two attachments with the same file name apart.
        return SetText(result, std::to_string(row_.dbid) + "\n" + row_.filename);
      case Murrel::kAttachmentWrite:
        // The content is fetched from the store only now; row_ serves just for its id and name. A
        // file that cannot be written gives a false result, not an error.
        return SetBool(result, WriteContent(ArgText(args, 0), store_->AttachmentContent(row_.dbid)));
      default:
        NoMember(member);
    }
  }

 private:
  std::shared_ptr<Store> store_;
  AttachmentRow row_;
};

// Holds the rows as they were when the collection was made. Later changes in the database show
// only in a collection fetched anew from the attachment field.
class CAttachments : public TrackerObject {
 public:
  CAttachments(std::shared_ptr<Store> store, std::vector<AttachmentRow> rows)
      : store_(std::move(store)), rows_(std::move(rows)) {}

 protected:
  void Call(DISPID member, Args& args, VARIANT& result) override {
    if (member == Murrel::kCollectionCount) return SetLong(result, static_cast<long>(rows_.size()));
    if (member != Murrel::kCollectionItem) NoMember(member);
    const long position = ArgLong(args, 0);
    if (position < 0 || static_cast<std::size_t>(position) >= rows_.size())
      throw TrackerError(static_cast<long>(DISP_E_BADINDEX), "No attachment at " + std::to_string(position));
    SetObject(result, MakeObject<CAttachment>(store_, rows_[static_cast<std::size_t>(position)]));
  }

 private:
  std::shared_ptr<Store> store_;
  std::vector<AttachmentRow> rows_;
};

class CAttachmentField : public TrackerObject {
 public:
  CAttachmentField(std::shared_ptr<Store> store, std::string type, std::int64_t dbid, std::string field)
      : store_(std::move(store)), type_(std::move(type)), dbid_(dbid), field_(std::move(field)) {}

 protected:
  void Call(DISPID member, Args&, VARIANT& result) override {
    if (member == Murrel::kAttachmentFieldName) return SetText(result, field_);
    if (member != Murrel::kAttachmentFieldItems) NoMember(member);
    SetObject(result, MakeObject<CAttachments>(store_, store_->Attachments(type_, dbid_, field_)));
  }

 private:
  std::shared_ptr<Store> store_;
  std::string type_;
  std::int64_t dbid_;
  std::string field_;
};

class CAttachmentFields : public TrackerObject {
 public:
  CAttachmentFields(std::shared_ptr<Store> store, const RecordTypeDef& type, std::int64_t dbid)
      : store_(std::move(store)), type_(type), dbid_(dbid) {
    // Positions count attachment fields only. For the fields Title, Files, State and Logs, with
    // Files and Logs being attachment lists, Files is item 0 and Logs item 1.
    for (const FieldDef& field : type.fields)
      if (field.kind == kAttachmentList) fields_.push_back(field.name);
  }

 protected:
  void Call(DISPID member, Args& args, VARIANT& result) override {
    if (member == Murrel::kCollectionCount) return SetLong(result, static_cast<long>(fields_.size()));
    if (member != Murrel::kCollectionItem) NoMember(member);
    const long position = ArgLong(args, 0);
    if (position < 0 || static_cast<std::size_t>(position) >= fields_.size())
      throw TrackerError(static_cast<long>(DISP_E_BADINDEX), "No attachment field at " + std::to_string(position));
    SetObject(result, MakeObject<CAttachmentField>(store_, type_.name, dbid_, fields_[static_cast<std::size_t>(position)]));
  }

 private:
  std::shared_ptr<Store> store_;
  const RecordTypeDef& type_;
  std::int64_t dbid_;
  std::vector<std::string> fields_;
};

class CField : public TrackerObject {
 public:
  CField(std::shared_ptr<Store> store, const RecordTypeDef& type, std::int64_t dbid, FieldDef field)
      : store_(std::move(store)), type_(type), dbid_(dbid), field_(std::move(field)) {}

 protected:
  void Call(DISPID member, Args&, VARIANT& result) override {
    if (member == Murrel::kFieldText) return SetText(result, FieldText(*store_, type_, dbid_, field_));
    if (member != Murrel::kFieldList) NoMember(member);
    // For a field of another kind the result stays empty, with no error, so a client can ask for
    // the list of any field.
    if (field_.kind == kReferenceList) return SetTextArray(result, ReferenceNames(*store_, type_, dbid_, field_));
  }

 private:
  std::shared_ptr<Store> store_;
  const RecordTypeDef& type_;
  std::int64_t dbid_;
  // A copy, not a reference, because CRecord may pass in a temporary definition made up for
  // "dbid".
  FieldDef field_;
};

class CRecord : public TrackerObject {
 public:
  CRecord(std::shared_ptr<Store> store, const RecordTypeDef& type, std::int64_t dbid)
      : store_(std::move(store)), type_(type), dbid_(dbid) {}

 protected:
  void Call(DISPID member, Args& args, VARIANT& result) override {
    switch (member) {
      case Murrel::kRecordDisplayName:
        return SetText(result, store_->DisplayName(type_.name, dbid_));
      case Murrel::kRecordDbid:
        return SetLong(result, static_cast<long>(dbid_));
      case Murrel::kRecordAttachmentFields:
        return SetObject(result, MakeObject<CAttachmentFields>(store_, type_, dbid_));
      case Murrel::kRecordField: {
        const std::string name = ArgText(args, 0);
        // The id can be read like a field without being looked up in the type's list: a definition
        // is made up for it, and FieldText recognises it by name.
        if (name == "dbid") return SetObject(result, MakeObject<CField>(store_, type_, dbid_, FieldDef{"dbid", kNumber, ""}));
        for (const FieldDef& field : type_.fields)
          if (field.name == name) return SetObject(result, MakeObject<CField>(store_, type_, dbid_, field));
        throw TrackerError(kNotFound, "The record type " + type_.name + " has no field " + name);
      }
      default:
        NoMember(member);
    }
  }

 private:
  std::shared_ptr<Store> store_;
  const RecordTypeDef& type_;
  std::int64_t dbid_;
};

// Joins with line breaks between the entries and none at the end: "a" and "b" give two lines, and
// an empty list gives an empty text.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

}  // namespace

// Gives the display names of the records a list field points to, in the order the store lists
// them, with one lookup for each target.
std::vector<std::string> ReferenceNames(Store& store, const RecordTypeDef& type, std::int64_t dbid,
                                        const FieldDef& field) {
  std::vector<std::string> names;
  for (std::int64_t target : store.ReferenceList(type.name, dbid, field.name))
    names.push_back(store.DisplayName(field.refType, target));
  return names;
}

std::string FieldText(Store& store, const RecordTypeDef& type, std::int64_t dbid, const FieldDef& field) {
  // Answered from the argument before the kind is looked at, so the store is never asked for a
  // field named "dbid".
  if (field.name == "dbid") return std::to_string(dbid);
  switch (field.kind) {
    case kReference: {
      const Value target = store.FieldValue(type.name, dbid, field.name);
      // A reference is stored as the target's id. When the value is not an integer, as in a field
      // that is not set, the text is empty.
      const auto* id = std::get_if<std::int64_t>(&target);
      return id ? store.DisplayName(field.refType, *id) : std::string();
    }
    case kReferenceList:
      return Lines(ReferenceNames(store, type, dbid, field));
    case kAttachmentList: {
      std::vector<std::string> names;
      for (const AttachmentRow& row : store.Attachments(type.name, dbid, field.name)) names.push_back(row.filename);
      return Lines(names);
    }
    // The history belongs to the whole record, so the field's name plays no part here.
    case kJournal:
      return Lines(store.HistoryLines(type.name, dbid));
    default:
      return ValueText(store.FieldValue(type.name, dbid, field.name));
  }
}

// Reads argument i, counted from 0 in the order the client wrote them. A BSTR is taken directly
// and anything else goes through VariantChangeType, so the number 42 reads as "42". CApplication
// reads its arguments through this too.
std::string ArgText(const Args& args, std::size_t i) {
  if (i >= args.size()) throw TrackerError(static_cast<long>(DISP_E_BADPARAMCOUNT), "An argument is missing");
  if (args[i]->vt == VT_BSTR) return Utf8(args[i]->bstrVal);
  _variant_t text;
  const HRESULT hr = VariantChangeType(&text, args[i], 0, VT_BSTR);
  if (FAILED(hr)) throw TrackerError(static_cast<long>(DISP_E_TYPEMISMATCH), "An argument is not a text");
  return Utf8(text.bstrVal);
}

long ArgLong(const Args& args, std::size_t i) {
  if (i >= args.size()) throw TrackerError(static_cast<long>(DISP_E_BADPARAMCOUNT), "An argument is missing");
  // A _variant_t clears itself, so nothing leaks when the conversion fails and the throw leaves
  // the function. Texts are converted as well: "42" gives 42.
  _variant_t number;
  const HRESULT hr = VariantChangeType(&number, args[i], 0, VT_I4);
  if (FAILED(hr)) throw TrackerError(static_cast<long>(DISP_E_TYPEMISMATCH), "An argument is not a number");
  return number.lVal;
}

// Clears the old value while its type tag is still right, since overwriting the tag first would
// lose a string or object held there. Detach then makes the VARIANT the BSTR's owner. The other
// setters clear first for the same reason.
void SetText(VARIANT& result, const std::string& text) {
  VariantClear(&result);
  result.vt = VT_BSTR;
  result.bstrVal = _bstr_t(text.c_str()).Detach();
}

void SetLong(VARIANT& result, long value) {
  VariantClear(&result);
  result.vt = VT_I4;
  result.lVal = value;
}

void SetBool(VARIANT& result, bool value) {
  VariantClear(&result);
  result.vt = VT_BOOL;
  // VARIANT_TRUE is -1, not 1, so a C++ bool must not be stored directly.
  result.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

// Takes over the caller's reference without an AddRef of its own, which fits MakeObject's result.
// A pointer that is still needed elsewhere must get an AddRef first.
void SetObject(VARIANT& result, IDispatch* object) {
  VariantClear(&result);
  result.vt = VT_DISPATCH;
  result.pdispVal = object;
}

void SetTextArray(VARIANT& result, const std::vector<std::string>& texts) {
  VariantClear(&result);
  // The array holds VARIANTs and starts at index 0. An empty list gives an array with no elements,
  // not an empty result.
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(texts.size()));
  // The result was cleared above, so it is a valid empty VARIANT when this throws.
  if (!array) throw TrackerError(static_cast<long>(E_OUTOFMEMORY), "Out of memory");
  for (std::size_t i = 0; i < texts.size(); ++i) {
    _variant_t item(texts[i].c_str());
    LONG index = static_cast<LONG>(i);
    // SafeArrayPutElement stores a copy, so `item` can free its own string at the end of each
    // turn.
    SafeArrayPutElement(array, &index, &item);
  }
  result.vt = VT_ARRAY | VT_VARIANT;
  result.parray = array;
}

// A count of 0 tells clients that there is no type information, in line with GetTypeInfo's
// E_NOTIMPL.
HRESULT TrackerObject::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT TrackerObject::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

// The tracker's objects are bound by member number only.
HRESULT TrackerObject::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return DISP_E_UNKNOWNNAME; }

vorm::atl::ErrorAnswer AnswerTrackerError(const TrackerError& e) { return {static_cast<HRESULT>(e.code()), e.what()}; }

namespace {

// The session objects' failures, for the guard around Invoke.
struct SessionErrors {
  using Rows = std::tuple<vorm::atl::Catch<TrackerError, &AnswerTrackerError>,
                          vorm::atl::Catch<_com_error, &vorm::atl::AnswerComError>>;
  static constexpr HRESULT kFailure = E_FAIL;
  static constexpr const char* kOutOfMemory = "Out of memory";
};

}  // namespace

HRESULT TrackerObject::Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result,
                              EXCEPINFO* excepInfo, UINT*) {
  Args args;
  // DISPPARAMS lists arguments last to first, with named ones at the front, so the loop runs
  // backwards and stops before the named ones. With three arguments and none named it takes
  // rgvarg[2], [1], [0]; with two and one named, only rgvarg[1].
  if (params)
    for (UINT i = params->cArgs; i-- > params->cNamedArgs;) {
      VARIANT* arg = &params->rgvarg[i];
      // Script clients often pass variables by reference. One level is followed here, so Call sees
      // the value itself; `args` only points into the caller's VARIANTs and frees nothing.
      if (arg->vt == (VT_BYREF | VT_VARIANT) && arg->pvarVal) arg = arg->pvarVal;
      args.push_back(arg);
    }
  // Call fills this local value, so the caller's result is written only when the call succeeds.
  VARIANT value;
  VariantInit(&value);
  return vorm::atl::GuardWith<SessionErrors>(
      [&] {
        Call(member, args, value);
        // The plain assignment moves ownership of any string, array or object to the caller, so
        // `value` must not be cleared after it. A caller that wants no result gets it freed
        // instead.
        if (result)
          *result = value;
        else
          VariantClear(&value);
        return S_OK;
      },
      [&](const vorm::atl::ErrorAnswer& failure) {
        // Frees what Call may have put there before it threw.
        VariantClear(&value);
        vorm::atl::ReportError(Murrel::CLSID_Session, failure.text, IDispatch::iid, failure.hr);
        // Without an EXCEPINFO the caller gets the failure's own code. With one, the code and text
        // travel in it, and the method returns DISP_E_EXCEPTION to say so.
        if (!excepInfo) return failure.hr;
        // Zeroed first because the caller looks at every member, including the deferred fill-in
        // function pointer, which has to be null when unused.
        std::memset(excepInfo, 0, sizeof *excepInfo);
        excepInfo->scode = failure.hr;
        excepInfo->bstrSource = _bstr_t("Murrel").Detach();
        excepInfo->bstrDescription = _bstr_t(failure.text.c_str()).Detach();
        return DISP_E_EXCEPTION;
      });
}

// A client that drops the session without logging off still has its token released.
CSession::~CSession() { EndLogon(); }

// Does nothing when no one is logged on, so a second log-off and the destructor after a log-off
// are harmless. An empty store_ is the mark of being logged off; objects handed out before keep
// their own share of the store.
void CSession::EndLogon() {
  if (!store_) return;
  ReleaseToken(holder_);
  vorm::secrets::WipeText(token_);
  store_.reset();
}

// The check that members needing a log-on pass through. Some call it just for its throw and then
// use store_ itself, because they need the shared pointer and not the reference.
Store& CSession::Open() {
  if (!store_) throw TrackerError(static_cast<long>(E_UNEXPECTED), "The session is not logged on");
  return *store_;
}

void CSession::Logon(const Args& args) {
  std::string password = ArgText(args, 1);
  // Set up right after the password is read, so the text is wiped on every way out, including a
  // later argument that cannot be read.
  const vorm::secrets::WipeOnExit wipe(password);
  const std::string user = ArgText(args, 0), database = ArgText(args, 2), set = ArgText(args, 4);
  const long kind = ArgLong(args, 3);
  // The kind is only checked to be 1 to 4; nothing further in the log-on depends on it.
  if (kind < 1 || kind > 4) throw TrackerError(kBadRequest, "The session kind " + std::to_string(kind) + " is unknown");
  const std::string file = DatabaseFile(set, database);
  // The database is opened before the log-in is checked, so that a log-on
  // tells first why the database cannot be opened: the adapter asks so,
  // with a log-on of no user, before a log-in is asked of the user.
  std::shared_ptr<Store> store = Store::Open(file);
  if (!store->CheckLogin(user, password)) throw LogonRefusal(user, database);
  // The members are set only after the log-in was accepted, so a refused log-on leaves the session
  // logged off and free to try again.
  store_ = std::move(store);
  databaseName_ = database;
  // The same pair of file and user that CApplication::raw_Logon hands to TokenHolds, so the token
  // stands for this user on this database only.
  holder_ = {file, user};
  token_ = IssueToken(holder_);
}

void CSession::Call(DISPID member, Args& args, VARIANT& result) {
  switch (member) {
    case Murrel::kSessionStart:
      started_ = true;
      return SetBool(result, true);
    case Murrel::kSessionPrepare:
    // Accepted without doing anything, so clients that make these calls get an empty result and no
    // error.
    case Murrel::kSessionMasterAccess:
      return;
    case Murrel::kSessionLogon:
      // One log-on at a time: replacing store_ here would lose the holder whose token still has to
      // be released.
      if (store_) throw TrackerError(static_cast<long>(E_UNEXPECTED), "The session is already logged on");
      return Logon(args);
    case Murrel::kSessionLogoff:
      EndLogon();
      return;
    case Murrel::kSessionLogonToken:
      Open();
      return SetText(result, token_);
    case Murrel::kSessionDatabase:
      // The comma expression runs Open for its check and then passes the shared store_, so no
      // object is ever made around a null store.
      return SetObject(result, MakeObject<CDatabase>((Open(), store_), databaseName_));
    case Murrel::kSessionRecordTypes:
      return SetTextArray(result, Open().RecordTypeNames(0));
    case Murrel::kSessionAuxRecordTypes:
      return SetTextArray(result, Open().RecordTypeNames(1));
    case Murrel::kSessionRecordTypeDef:
    case Murrel::kSessionAuxRecordTypeDef: {
      const RecordTypeDef& type = Open().RecordType(ArgText(args, 0));
      // Each of the two members answers only for its own list, 0 for the record types and 1 for
      // the auxiliary ones, matching the name lists above.
      if (type.list != (member == Murrel::kSessionRecordTypeDef ? 0 : 1))
        throw TrackerError(kNotFound, "The record type " + type.name + " is in the other list");
      return SetObject(result, MakeObject<CRecordTypeDef>(store_, type));
    }
    case Murrel::kSessionWorkspace:
      return SetObject(result, MakeObject<CWorkspace>((Open(), store_)));
    case Murrel::kSessionNewQuery: {
      QuerySpec query;
      query.recordType = Open().RecordType(ArgText(args, 0)).name;
      return SetObject(result, MakeObject<CQueryDef>(store_, std::move(query)));
    }
    case Murrel::kSessionRunQuery: {
      Open();
      // Becomes null for a missing argument, one that is no object, a null object, or another of
      // the tracker's objects, and all of these end in the same refusal.
      auto* query = args.empty() || args[0]->vt != VT_DISPATCH ? nullptr : dynamic_cast<CQueryDef*>(args[0]->pdispVal);
      if (!query) throw TrackerError(kBadRequest, "The argument is no query definition of this tracker");
      // The result set takes a copy of the specification, so later changes to the query do not
      // reach rows that are being read.
      return SetObject(result, MakeObject<CResultSet>(store_, query->Query()));
    }
    case Murrel::kSessionRecordById: {
      const RecordTypeDef& type = Open().RecordType(ArgText(args, 0));
      const long dbid = ArgLong(args, 1);
      // CRecord does not check its id, so a missing record has to be refused before one is made.
      if (!store_->RecordExists(type.name, dbid))
        throw TrackerError(kNotFound, "There is no " + type.name + " record " + std::to_string(dbid));
      return SetObject(result, MakeObject<CRecord>(store_, type, dbid));
    }
    case Murrel::kSessionFindByDisplayName: {
      const RecordTypeDef& type = Open().RecordType(ArgText(args, 0));
      const std::string name = ArgText(args, 1);
      const std::optional<std::int64_t> dbid = store_->FindByDisplayName(type.name, name);
      if (!dbid) throw TrackerError(kNotFound, "There is no " + type.name + " record " + name);
      return SetObject(result, MakeObject<CRecord>(store_, type, *dbid));
    }
    default:
      NoMember(member);
  }
}

}  // namespace vorm::tracker
