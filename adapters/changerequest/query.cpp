// Stored queries (query.h) and the database's Queries relationship.
#include "adapters/changerequest/query.h"

#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "adapters/changerequest/messages.h"
#include "adapters/changerequest/names.h"
#include "adapters/changerequest/trackercall.h"

namespace murrel {
namespace {

IDispatchPtr Workspace(MurqDatabase& database) {
  if (!database.Session()) _com_issue_error(E_POINTER);
  IDispatchPtr workspace = ObjectOf(CallMember(database.Session(), Murrel::kSessionWorkspace));
  if (!workspace) _com_issue_error(E_POINTER);
  return workspace;
}

}  // namespace

MurqQuery::MurqQuery(MurqDatabase* database, IDispatch* workspace, std::string name)
    : name_(std::move(name)), database_(database), workspace_(workspace) {}

void MurqQuery::Register(FRWTypeRegistration& registration) {
  using T = MurqQuery;
  registration.RegisterProperty<T>(u"Name", &T::GetName, nullptr, VT_BSTR, 4);
  registration.RegisterProperty<T>(u"QueryType", &T::GetQueryType, nullptr, VT_BSTR, 5);
  registration.RegisterProperty<T>(u"ResultType", &T::GetResultType, nullptr, VT_BSTR, 0);
  registration.RegisterProperty<T>(u"SQL", &T::GetSql, nullptr, VT_BSTR, 0);
  registration.RegisterProperty<T>(u"IsDirty", &T::GetIsDirty, nullptr, VT_BOOL, 0);
  registration.RegisterProperty<T>(u"IsAggregated", &T::GetIsAggregated, nullptr, VT_BOOL, 0);
  registration.RegisterProperty<T>(u"IsFamilyQuery", &T::GetIsFamilyQuery, nullptr, VT_BOOL, 0);
  registration.RegisterSingleRelationship<T>(3, u"Database", kDatabaseType, &T::ListDatabase, 0, nullptr, nullptr, 0);
  registration.RegisterSingleRelationship<T>(1, u"Results", kRecordType, &T::ListResults, 1, nullptr, nullptr, 1);
  if (registration.RegisterRelativeLocator(1, kDatabaseType, &T::Locate, 15))
    registration.RegisterLocatorKey(1, 1, u"Name", _variant_t(), 1);
}

bool MurqQuery::Locate(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  MurqDatabase* database = &ContextDatabase(context);
  FRWObjectReference<MurqQuery> query(new MurqQuery(database, Workspace(*database), LocatorArgumentText(arguments, 1)));
  const std::string resultType = query->ResultType();
  const SchemaEntry* entry = database->FindEntryByName(resultType);
  if (!entry || !entry->queryTypeId)
    throw FRWException(kMsgRecordTypeUndefined, resultType, database->TrackerDatabaseName());
  return result.SetTypeById(entry->queryTypeId, query, nullptr, database->Container());
}

// A stored query that cannot be built is left out of the list, and the
// log says once which and why: a query that vanishes from a report without
// a word would leave its user nothing to go on. When this listing read the
// schema, that read has said it already for the queries it left out.
//
// Only the failures of building one query are caught: the tracker's, which
// every call raises as a COM error, and the adapter's own message for a
// result type the schema lacks. Any other exception is a fault of the
// adapter or the process (out of memory among them) and fails the whole
// request at the COM boundary, where the framework's guard reports it: a
// catch-all here would show such a fault as a query the tracker lacks.
bool MurqDatabase::ListQueries(FRWArtifactAdapterCollection* collection) {
  IDispatchPtr workspace = Workspace(*this);
  std::unique_lock lock(mutex_);
  const unsigned readsBefore = schemaReads_;
  EnsureSchema();
  const bool readNow = schemaReads_ != readsBefore;
  const std::set<std::string> saidAlready = readNow ? queriesLeftOut_ : std::set<std::string>();
  lock.unlock();
  const auto leftOut = [&](const std::string& name, const std::string& why) {
    if (!saidAlready.count(name)) Report("The stored query " + name + " is left out: " + why);
  };
  for (const std::optional<std::string>& name : TextsOf(CallMember(workspace, Murrel::kWorkspaceQueryNames))) {
    if (!name) continue;
    try {
      FRWObjectReference<MurqQuery> query(new MurqQuery(this, workspace, *name));
      const std::string resultType = query->ResultType();
      const SchemaEntry* entry = FindEntryByName(resultType);
      if (!entry || !entry->queryTypeId) throw FRWException(kMsgRecordTypeUndefined, resultType, TrackerDatabaseName());
      collection->AddObjectOfTypeId(entry->queryTypeId, query, nullptr, Container());
    } catch (const FRWException& e) {
      leftOut(*name, e.GetMessageText() ? e.GetMessageText() : "");
    } catch (const _com_error& e) {
      leftOut(*name, TextOf(_variant_t(e.Description())));
    }
  }
  return true;
}

HRESULT MurqQuery::SetNativeObject(IUnknown* object) { return FRWInternalCOMObject::SetNativeObject(object); }

IUnknownPtr MurqQuery::GetNativeObject() {
  GetDefinition();
  return FRWInternalCOMObject::GetNativeObject();
}

void MurqQuery::GetContextReference(FRWInternalObjectReference& reference) {
  reference.SetInternalObject(database_);
}

// The query types a database declares for itself reach their members here.
bool MurqQuery::GetProperty(const OLECHAR* name, short, short, VARIANT* value) {
  using Getter = HRESULT (MurqQuery::*)(VARIANT*);
  static const std::pair<const char*, Getter> kOwn[] = {
      {"Name", &MurqQuery::GetName},           {"QueryType", &MurqQuery::GetQueryType},
      {"ResultType", &MurqQuery::GetResultType}, {"SQL", &MurqQuery::GetSql},
      {"IsDirty", &MurqQuery::GetIsDirty},     {"IsAggregated", &MurqQuery::GetIsAggregated},
      {"IsFamilyQuery", &MurqQuery::GetIsFamilyQuery}};
  const std::string wanted = Narrow(name ? name : u"");
  for (const auto& [own, getter] : kOwn)
    if (wanted == own) return SUCCEEDED((this->*getter)(value));
  return false;
}

bool MurqQuery::GetRelatedArtifacts(short relationshipId, short typeId, short, FRWArtifactAdapterCollection* collection,
                                    IRelatedArtifactFilter*, long) {
  FRWInternalObjectType* declaring = database_->Container() ? database_->Container()->GetTypeById(typeId) : nullptr;
  if (declaring && TextOf(_variant_t(declaring->GetRelationshipName(relationshipId))) == "Database")
    return ListDatabase(collection);
  return ListResults(collection);
}

IDispatchPtr MurqQuery::GetDefinition() {
  if (definition_) return definition_;
  if (!workspace_) _com_issue_error(E_POINTER);
  definition_ = ObjectOf(CallMember(workspace_, Murrel::kWorkspaceQuery, {_variant_t(name_.c_str())}));
  if (definition_) SetNativeObject(definition_);
  return definition_;
}

std::string MurqQuery::ResultType() {
  IDispatchPtr definition = GetDefinition();
  if (!definition) _com_issue_error(E_POINTER);
  return database_->GetResultRecordType(definition);
}

HRESULT MurqQuery::GetName(VARIANT* value) {
  SetTextValue(value, name_);
  return S_OK;
}

HRESULT MurqQuery::GetQueryType(VARIANT* value) {
  IDispatchPtr definition = GetDefinition();
  if (!definition) return E_POINTER;
  static const char* const kTypes[] = {"List", "Report", "Chart"};
  const long type = static_cast<long>(_variant_t(GetMember(definition, Murrel::kQueryType)));
  SetTextValue(value, type >= 1 && type <= 3 ? kTypes[type - 1] : "Unknown type");
  return S_OK;
}

HRESULT MurqQuery::GetResultType(VARIANT* value) {
  SetTextValue(value, ResultType());
  return S_OK;
}

HRESULT MurqQuery::DefinitionMember(DISPID member, VARIANT* value, bool asBool) {
  IDispatchPtr definition = GetDefinition();
  if (!definition) return E_POINTER;
  const _variant_t result = GetMember(definition, member);
  if (!asBool) {
    SetTextValue(value, TextOf(result));
    return S_OK;
  }
  _variant_t flag;
  const HRESULT hr = VariantChangeType(&flag, &result, 0, VT_BOOL);
  value->vt = VT_BOOL;
  value->boolVal = SUCCEEDED(hr) && flag.boolVal ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT MurqQuery::GetSql(VARIANT* value) { return DefinitionMember(Murrel::kQuerySql, value, false); }
HRESULT MurqQuery::GetIsDirty(VARIANT* value) { return DefinitionMember(Murrel::kQueryIsDirty, value, true); }
HRESULT MurqQuery::GetIsAggregated(VARIANT* value) { return DefinitionMember(Murrel::kQueryIsAggregated, value, true); }
HRESULT MurqQuery::GetIsFamilyQuery(VARIANT* value) { return DefinitionMember(Murrel::kQueryIsFamily, value, true); }

bool MurqQuery::ListDatabase(FRWArtifactAdapterCollection* collection) { return collection->AddObject(database_); }

bool MurqQuery::ListResults(FRWArtifactAdapterCollection* collection) {
  IDispatchPtr definition = GetDefinition();
  if (!definition) _com_issue_error(E_POINTER);
  return database_->RunQuery(definition, collection);
}

}  // namespace murrel
