// The tracker database's schema and its related-record queries
// (database.h): the record types, fields and stored queries are read at
// each request for the database's types and declared as types,
// properties and relationships; a related-records request becomes a
// tracker query whose rows the result-set iterator reads on demand.
#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <string>

#include "adapters/changerequest/database.h"
#include "adapters/changerequest/iterator.h"
#include "adapters/changerequest/messages.h"
#include "adapters/changerequest/names.h"
#include "adapters/changerequest/query.h"
#include "adapters/changerequest/record.h"
#include "adapters/changerequest/trackercall.h"
#include "platform/kdvicore/client_interfaces.h"
#include "platform/kdvicore/filterexpression.h"
#include "platform/kdvicore/locatortext.h"

namespace murrel {
namespace {

// The codes of the fields a query fetches ahead, and those fetched through a reference.
bool IsPrefetchedThroughReference(long code) {
  return code == kFieldShortText || code == kFieldInteger || code == kFieldDateTime || code == kFieldIdentifier ||
         code == kFieldNumber;
}
bool IsPrefetched(long code) { return IsPrefetchedThroughReference(code) || code == kFieldState; }

// The core's operator code of a filter operator.
long CoreOperatorCode(vorm::kdvi::FilterOp op) {
  using vorm::kdvi::FilterOp;
  switch (op) {
    case FilterOp::Equal: return kCoreEqual;
    case FilterOp::NotEqual: return kCoreNotEqual;
    case FilterOp::Less: return kCoreLess;
    case FilterOp::LessOrEqual: return kCoreLessOrEqual;
    case FilterOp::Greater: return kCoreGreater;
    case FilterOp::GreaterOrEqual: return kCoreGreaterOrEqual;
    case FilterOp::Matches: return kCoreMatches;
    case FilterOp::NotMatches: return kCoreNotMatches;
    case FilterOp::In: return kCoreIn;
    case FilterOp::IsClass: return kCoreIsClass;
  }
  return -1;
}

// Why a filter cannot go to the tracker; thrown while translating.
struct Untranslatable {
  std::string reason;
};

// A group nested in a tracker filter node.
IDispatchPtr NestedNode(IDispatch* node, bool orGroup) {
  IDispatchPtr sub = ObjectOf(CallMember(node, Murrel::kFilterGroup, {_variant_t(orGroup ? 2L : 1L)}));
  if (!sub) throw Untranslatable{"the tracker gave no nested filter"};
  return sub;
}

void AddTerm(IDispatch* node, const std::string& attribute, const TrackerTerm& term) {
  if (!term.IsGroup()) {
    CallMember(node, Murrel::kFilterCondition,
               {_variant_t(attribute.c_str()), _variant_t(term.code), _variant_t(term.value.c_str())});
    return;
  }
  IDispatchPtr sub = NestedNode(node, term.orGroup);
  for (const TrackerTerm& each : term.terms) AddTerm(sub, attribute, each);
}

// A field's name as the tracker matches it when its own does not: without
// case and the characters names drop.
std::string LooseName(const std::string& name) {
  std::string loose = NormalizeName(name);
  std::transform(loose.begin(), loose.end(), loose.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return loose;
}

// The tracker's kind of the field a condition names, found as the tracker
// finds it (its own name first); "dbid" is the record's number. 0 for a
// name of no field.
long TrackersFieldKind(const SchemaEntry& entry, const std::string& name) {
  const std::string loose = LooseName(name);
  if (loose == "dbid") return kFieldInteger;
  const FieldEntry* alike = nullptr;
  for (const FieldEntry& field : entry.fields) {
    if (field.trackerName == name) return field.code;
    if (!alike && LooseName(field.trackerName) == loose) alike = &field;
  }
  return alike ? alike->code : 0;
}

// The tracker's term of one condition of the core's filter.
TrackerTerm TranslateCondition(const vorm::kdvi::FilterNode& condition, const SchemaEntry& entry) {
  const std::string written = vorm::kdvi::WriteFilter(condition);
  if (condition.op == vorm::kdvi::FilterOp::IsClass)
    throw Untranslatable{written + ": the tracker's filters cannot ask for the type of a record"};
  const long kind = TrackersFieldKind(entry, condition.attribute);
  if (kind == 0) throw Untranslatable{written + ": the tracker's record type " + entry.name + " has no field " + condition.attribute};
  std::string value;
  for (const std::string& item : condition.values) {
    if (item.find(',') != std::string::npos)
      throw Untranslatable{written + ": the tracker reads a value with a comma in a list as two"};
    value += (value.empty() ? "" : ",") + item;
  }
  std::string why;
  const std::optional<TrackerTerm> term = TrackerOperator(CoreOperatorCode(condition.op), value, kind, &why);
  if (!term) throw Untranslatable{written + ": " + why};
  return *term;
}

// The core's filter group as the tracker's, its conditions on the fields
// of the record type `entry`.
void TranslateGroup(const vorm::kdvi::FilterNode& group, const SchemaEntry& entry, IDispatch* node) {
  if (!group.active) throw Untranslatable{"a group whose outcome is decided already"};
  for (const auto& child : group.children) {
    if (child->isGroup) {
      TranslateGroup(*child, entry, NestedNode(node, child->orGroup));
      continue;
    }
    AddTerm(node, child->attribute, TranslateCondition(*child, entry));
  }
}

// The filter's text form, empty without a filter.
std::string FilterText(IRelatedArtifactFilter* filter) {
  if (!filter) return {};
  IUnknownPtr object;
  if (FAILED(filter->FilterObjectA(&object)) || !object) return {};
  IArtifactFilterPtr artifactFilter;
  if (FAILED(object->QueryInterface(IArtifactFilter::iid, reinterpret_cast<void**>(&artifactFilter))) || !artifactFilter)
    return {};
  return TextOf(_variant_t(artifactFilter->GetExpression()));
}

template <class Entry>
void InsertByKey(std::vector<Entry>& list, Entry entry) {
  auto at = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.key >= entry.key; });
  list.insert(at, std::move(entry));
}

}  // namespace

bool MurqDatabase::RegisterOwnTypes(FRWTypeDeclarationTable& table) {
  std::lock_guard lock(mutex_);
  typesDeclared_ = true;
  ReadSchema();
  DeclareTypes(table);
  return true;
}

void MurqDatabase::EnsureTypesDeclared() {
  if (typesDeclared_) return;
  FRWAdapterInstance* instance = FRWAdapterInstance::GetInstance();
  IFRWTypeContainerBase* container = Container();
  if (!instance || !container || !instance->GetRegistrar()) return;
  typesDeclared_ = true;
  const HRESULT hr = container->RegisterTypes(instance->GetRegistrar());
  if (FAILED(hr)) _com_issue_error(hr);
}

// Afresh at each read: entries read on top of the last read would list
// every record type, field and query twice.
void MurqDatabase::ReadSchema() {
  schema_.clear();
  ++schemaReads_;
  queriesLeftOut_.clear();
  if (!ReadList(Murrel::kSessionRecordTypes, Murrel::kSessionRecordTypeDef, kFirstList)) return;
  if (!ReadList(Murrel::kSessionAuxRecordTypes, Murrel::kSessionAuxRecordTypeDef, kSecondList)) return;
  if (!IsEnterpriseSession()) ReadStoredQueries();
}

bool MurqDatabase::ReadList(DISPID namesMember, DISPID definitionMember, int kind) {
  for (const std::optional<std::string>& name : TextsOf(CallMember(session_, namesMember))) {
    // A record type without a name is passed over: a template reaches a
    // type only by its name, so one declared under the empty name could be
    // reached by none, and its fields would be declared on a type no
    // locator or REPEAT can name.
    if (!name || name->empty()) continue;
    SchemaEntry entry;
    entry.name = *name;
    entry.key = NormalizeName(*name);
    entry.kind = kind;
    ReadFields(entry, definitionMember);
    AddEntry(std::move(entry));
  }
  return true;
}

void MurqDatabase::ReadFields(SchemaEntry& entry, DISPID definitionMember) {
  IDispatchPtr definition = ObjectOf(CallMember(session_, definitionMember, {_variant_t(entry.name.c_str())}));
  if (!definition) return;
  for (const std::optional<std::string>& name : TextsOf(CallMember(definition, Murrel::kRecordTypeFieldNames))) {
    if (!name) continue;
    FieldEntry field;
    field.trackerName = *name;
    field.key = NormalizeName(*name);
    field.code = static_cast<long>(_variant_t(CallMember(definition, Murrel::kRecordTypeFieldKind, {_variant_t(name->c_str())})));
    if (HasReferencedType(field.code)) {
      IDispatchPtr referenced = ObjectOf(CallMember(definition, Murrel::kRecordTypeReferenced, {_variant_t(name->c_str())}));
      if (referenced) field.referencedKey = NormalizeName(TextOf(CallMember(referenced, Murrel::kRecordTypeName)));
    }
    auto same = std::find_if(entry.fields.begin(), entry.fields.end(), [&](const FieldEntry& f) { return f.key == field.key; });
    if (same != entry.fields.end()) {
      Report(FRWException(kMsgNameCollision, field.key, same->trackerName, field.trackerName, logon_.databaseName)
                 .GetMessageText());
      continue;
    }
    InsertByKey(entry.fields, std::move(field));
  }
}

void MurqDatabase::ReadStoredQueries() {
  IDispatchPtr workspace = ObjectOf(CallMember(session_, Murrel::kSessionWorkspace));
  if (!workspace) _com_issue_error(E_POINTER);
  for (const std::optional<std::string>& name : TextsOf(CallMember(workspace, Murrel::kWorkspaceQueryNames))) {
    if (!name) continue;
    try {
      IDispatchPtr definition = ObjectOf(CallMember(workspace, Murrel::kWorkspaceQuery, {_variant_t(name->c_str())}));
      const std::string resultType = GetResultRecordType(definition);
      // A query without a name, or whose result type has none, is passed
      // over: a template runs a stored query by its name, and its records
      // are declared under their type's name.
      if (name->empty() || resultType.empty()) continue;
      SchemaEntry entry;
      entry.name = *name;
      entry.key = NormalizeName(*name);
      entry.targetKey = NormalizeName(resultType);
      entry.kind = kStoredQuery;
      AddEntry(std::move(entry));
    } catch (const _com_error& e) {
      queriesLeftOut_.insert(*name);
      Report("The stored query " + *name + " is left out: " + TextOf(_variant_t(e.Description())));
    }
  }
}

// Two names that stand for one key would serve one type, relationship or
// property under two meanings: the first is kept and the second reported.
void MurqDatabase::AddEntry(SchemaEntry entry) {
  for (const SchemaEntry& other : schema_) {
    if (other.key != entry.key) continue;
    Report(FRWException(kMsgNameCollision, entry.key, other.name, entry.name, logon_.databaseName).GetMessageText());
    return;
  }
  auto at = std::find_if(schema_.begin(), schema_.end(),
                         [&](const SchemaEntry& e) { return e.kind == entry.kind && e.key >= entry.key; });
  if (at == schema_.end())
    at = std::find_if(schema_.begin(), schema_.end(), [&](const SchemaEntry& e) { return e.kind > entry.kind; });
  schema_.insert(at, std::move(entry));
}

void MurqDatabase::DeclareTypes(FRWTypeDeclarationTable& table) {
  ITypeRegistrar* registrar = table.GetRegistrar();
  // A member of the type or of the base every record type shares: a field
  // named like one of the base's members is served by the base's.
  const short recordTypeId = TypeIdNamed("Record");
  auto hasProperty = [&](short typeId, const std::string& name) {
    for (short id : {typeId, recordTypeId}) {
      short found = 0;
      if (id > 0) registrar->LookupProperty(id, _bstr_t(name.c_str()), &found);
      if (found > 0) return true;
    }
    return false;
  };
  auto hasRelationship = [&](short typeId, const std::string& name) {
    for (short id : {typeId, recordTypeId}) {
      short found = -1;
      if (id > 0) registrar->LookupRelationship(id, _bstr_t(name.c_str()), &found);
      if (found > 0) return true;
    }
    return false;
  };
  auto relate = [&](short typeId, long mode, const std::string& name, const std::string& target, long many, long last) {
    if (!hasRelationship(typeId, name))
      table.RegisterRelationship(typeId, mode, Wide(name).c_str(), Wide(target).c_str(), many, 0, last);
  };
  for (SchemaEntry& entry : schema_) {
    if (entry.kind == kStoredQuery) continue;
    const std::u16string key = Wide(entry.key);
    FRWInternalObjectType* existing = table.GetContainer().GetTypeByName(key.c_str());
    entry.recordTypeId = existing ? existing->GetTypeId()
                                  : table.DeclareType(key.c_str(), kRecordType,
                                                      std::make_unique<FRWInternalObjectFactoryImpl<MurqRecord>>(),
                                                      nullptr, false);
    entry.queryTypeId = table.DeclareType(Wide(entry.key + "Query").c_str(), kQueryType,
                                          std::make_unique<FRWInternalObjectFactoryImpl<MurqQuery>>(), nullptr, false);
    relate(entry.queryTypeId, 3, entry.key + "Results", entry.key, 1, 1);
  }
  const short databaseTypeId = GetType() ? GetType()->GetTypeId() : TypeIdNamed("MurqDatabase");
  for (const SchemaEntry& entry : schema_) {
    std::string target = entry.kind == kStoredQuery ? entry.targetKey : entry.key;
    if (entry.kind != kStoredQuery) {
      const short typeId = entry.recordTypeId;
      if (entry.key == "Attachments" && !hasProperty(typeId, "FullPath"))
        table.RegisterProperty(typeId, u"FullPath", VT_BSTR, 0, -1);
      for (const FieldEntry& field : entry.fields) {
        switch (field.code) {
          case kFieldReference: relate(typeId, 1, field.key, field.referencedKey, 0, 0); break;
          case kFieldReferenceList: relate(typeId, 1, field.key, field.referencedKey, 1, 0); break;
          case kFieldAttachments: relate(typeId, 1, field.key, "Attachments", 1, 0); break;
          case kFieldHistory:
            relate(typeId, 3, "Latesthistory", "History", 0, 0);
            relate(typeId, 1, field.key, "History", 1, 0);
            break;
          default:
            if (!hasProperty(typeId, field.key)) table.RegisterProperty(typeId, Wide(field.key).c_str(), VT_BSTR, 0, -1);
        }
      }
    }
    const SchemaEntry* targetEntry = FindEntryByName(target);
    if (targetEntry && targetEntry->kind == kSecondList) target = "Record";
    if (target != "Attachments") relate(databaseTypeId, entry.kind == kStoredQuery ? 3 : 1, entry.key, target, 1, 1);
  }
}

void MurqDatabase::EnsureSchema() {
  std::lock_guard lock(mutex_);
  if (!typesDeclared_) EnsureTypesDeclared();
  if (schema_.empty()) ReadSchema();
}

const SchemaEntry* MurqDatabase::FindEntry(const std::string& key) {
  std::lock_guard lock(mutex_);
  EnsureSchema();
  for (const SchemaEntry& entry : schema_)
    if (entry.key == key) return &entry;
  return nullptr;
}

const SchemaEntry* MurqDatabase::FindEntryByName(const std::string& name) { return FindEntry(NormalizeName(name)); }

const FieldEntry* SchemaEntry::FindField(const std::string& fieldKey) const {
  for (const FieldEntry& field : fields)
    if (field.key == fieldKey) return &field;
  return nullptr;
}

const FieldEntry* MurqDatabase::FindField(const std::string& typeKey, const std::string& fieldKey) {
  const SchemaEntry* entry = FindEntry(typeKey);
  return entry ? entry->FindField(fieldKey) : nullptr;
}

bool MurqDatabase::GetRelatedArtifacts(short relationshipId, short typeId, short, FRWArtifactAdapterCollection* collection,
                                       IRelatedArtifactFilter* filter, long) {
  FRWInternalObjectType* type = TypeNamed("MurqDatabase");
  if (!type) return false;
  (void)typeId;
  const std::string name = TextOf(_variant_t(type->GetRelationshipName(relationshipId)));
  return QueryRelated(name, collection, filter);
}

bool MurqDatabase::ListUsers(FRWArtifactAdapterCollection* collection, IRelatedArtifactFilter* filter, long) {
  return QueryRelated("Users", collection, filter);
}

bool MurqDatabase::ListGroups(FRWArtifactAdapterCollection* collection, IRelatedArtifactFilter* filter, long) {
  return QueryRelated("Groups", collection, filter);
}

bool MurqDatabase::ListHistory(FRWArtifactAdapterCollection* collection, IRelatedArtifactFilter* filter, long) {
  return QueryRelated("History", collection, filter);
}

bool MurqDatabase::QueryRelated(const std::string& key, FRWArtifactAdapterCollection* collection,
                                IRelatedArtifactFilter* filter) {
  const SchemaEntry* entry = FindEntry(key);
  if (!entry) return false;
  IDispatchPtr definition;
  if (entry->kind == kStoredQuery) {
    IDispatchPtr workspace = ObjectOf(CallMember(session_, Murrel::kSessionWorkspace));
    if (!workspace) _com_issue_error(E_POINTER);
    definition = ObjectOf(CallMember(workspace, Murrel::kWorkspaceQuery, {_variant_t(entry->name.c_str())}));
  } else {
    std::string reason;
    definition = BuildFilteredQuery(*entry, filter, reason);
    // The core applies the filter to what comes back as well, so a filter
    // the tracker cannot take costs time, never a wrong answer.
    if (!reason.empty()) Report(FRWException(kMsgFilterNotTaken, key, reason).GetMessageText());
    if (!definition) definition = ObjectOf(CallMember(session_, Murrel::kSessionNewQuery, {_variant_t(entry->name.c_str())}));
    if (definition) CallMember(definition, Murrel::kQueryAddDisplayField, {_variant_t("dbid")});
  }
  if (!definition) return false;
  return RunQuery(definition, collection);
}

IDispatchPtr MurqDatabase::BuildFilteredQuery(const SchemaEntry& entry, IRelatedArtifactFilter* filter,
                                              std::string& reason) {
  const std::string text = FilterText(filter);
  if (text.empty()) return nullptr;
  try {
    const std::shared_ptr<vorm::kdvi::FilterNode> group = vorm::kdvi::ParseFilter(text);
    if (group->children.empty()) return nullptr;
    IDispatchPtr definition =
        ObjectOf(CallMember(session_, Murrel::kSessionNewQuery, {_variant_t(entry.name.c_str())}));
    if (!definition) return nullptr;
    IDispatchPtr node = ObjectOf(CallMember(definition, Murrel::kQueryStartFilter, {_variant_t(group->orGroup ? 2L : 1L)}));
    if (!node) throw Untranslatable{"the tracker gave no filter"};
    TranslateGroup(*group, entry, node);
    return definition;
  } catch (const Untranslatable& e) {
    reason = e.reason;
  } catch (const vorm::kdvi::LocatorSyntaxError& e) {
    reason = e.what();
  } catch (const _com_error& e) {
    reason = TextOf(_variant_t(e.Description()));
    if (reason.empty()) reason = e.ErrorMessage();
  }
  return nullptr;
}

std::string MurqDatabase::GetResultRecordType(IDispatch* definition) {
  IDispatchPtr result = ObjectOf(CallMember(session_, Murrel::kSessionRunQuery, {_variant_t(definition)}));
  if (!result) _com_issue_error(E_POINTER);
  return TextOf(CallMember(result, Murrel::kResultRecordType));
}

bool MurqDatabase::RunQuery(IDispatch* definition, FRWArtifactAdapterCollection* collection) {
  const SchemaEntry* entry = FindEntryByName(GetResultRecordType(definition));
  auto add = [&](const std::string& path) {
    try {
      CallMember(definition, Murrel::kQueryAddDisplayField, {_variant_t(path.c_str())});
    } catch (const _com_error&) {  // a column the tracker cannot give is left out
    }
  };
  if (entry && !logon_.minimizeSpace) {
    for (const FieldEntry& field : entry->fields) {
      if (field.code == kFieldReference) {
        if (const SchemaEntry* referenced = FindEntry(field.referencedKey))
          for (const FieldEntry& through : referenced->fields)
            if (IsPrefetchedThroughReference(through.code)) add(field.trackerName + "." + through.trackerName);
      } else if (IsPrefetched(field.code)) {
        add(field.trackerName);
      }
    }
  }
  // Every referenced record whose fields a column brings gets its "dbid"
  // too, so that the reference finds its record without a further call;
  // this runs after the columns above were added, which need it as well.
  IDispatchPtr fields = ObjectOf(GetMember(definition, Murrel::kQueryDisplayFields));
  std::set<std::string> existing, pending;
  const long count = fields ? static_cast<long>(_variant_t(GetMember(fields, Murrel::kCollectionCount))) : 0;
  for (long i = 0; i < count; ++i) {
    IDispatchPtr field = ObjectOf(CallMember(fields, Murrel::kCollectionItem, {_variant_t(i)}));
    std::string path = field ? TextOf(GetMember(field, Murrel::kDisplayFieldPath)) : std::string();
    existing.insert(path);
    if (pending.erase(path)) continue;
    for (std::size_t dot = path.rfind('.'); dot != std::string::npos; dot = path.rfind('.')) {
      path.erase(dot);
      if (!pending.insert(path + ".dbid").second) break;
    }
  }
  for (const std::string& path : pending)
    if (!existing.count(path)) add(path);
  collection->SetDataSource(new ResultSetIterator(this, definition));
  return true;
}

}  // namespace murrel
