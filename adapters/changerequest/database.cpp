// The tracker database: its registration, log-on and properties
// (database.h). Its schema and related records are in schema.cpp.
#include "adapters/changerequest/database.h"

#include <algorithm>
#include <cctype>

#include "adapters/changerequest/adapterinstance.h"
#include "adapters/changerequest/messages.h"
#include "adapters/changerequest/names.h"
#include "adapters/changerequest/query.h"
#include "adapters/changerequest/record.h"
#include "adapters/changerequest/trackercall.h"
#include "adapters/framework/secretvariant.h"
#include "platform/com/oleauto.h"
#include "platform/secrets/secrets.h"

namespace murrel {
namespace {

constexpr long kLocator = 1;
constexpr long kLocatorValue = 15;
constexpr long kKeyFlags = 4;
constexpr long kDescriptionFlags = 5;
constexpr long kUserNameEntry = 6;
constexpr long kPasswordEntry = 7;
constexpr HRESULT kNoUserName = static_cast<HRESULT>(0x8000000A);  // E_PENDING
constexpr HRESULT kRefusedOther = static_cast<HRESULT>(0x8004486C);

constexpr long kEnterprise = 4;

enum LogonArgument : long { kArgName = 1, kArgUserName, kArgPassword, kArgMinimizeSpace, kArgDatabaseSet, kArgSessionType };

long ParseSessionType(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static const char* const kKinds[] = {"SHARED", "PRIVATE", "ADMIN", "ENTERPRISE"};
  for (long i = 0; i < 4; ++i)
    if (upper == kKinds[i]) return i + 1;
  throw FRWException(kMsgBadSessionType, upper);
}

bool IsRefusal(const _com_error& error) {
  return error.Error() == Murrel::kLogonRefused || error.Error() == Murrel::kNoSuchDatabase ||
         error.Error() == kRefusedOther;
}

// A new session of the tracker, started.
IDispatchPtr StartedSession() {
  IDispatchPtr session;
  HRESULT hr = session.CreateInstance(Murrel::kSessionProgId);
  if (FAILED(hr) && hr != E_NOINTERFACE) _com_issue_error(hr);
  if (!session) _com_issue_error(E_POINTER);
  CallMember(session, Murrel::kSessionStart);
  return session;
}

// Whether the tracker can open the database at all, asked by a log-on
// without a user (no user's failed log-in is counted): refused, the
// database is there and a log-in can open it; failing for another reason
// (no such database, locked, damaged, no tracker database), the tracker's
// error is raised. Should the tracker let the empty user in, the log-on is
// ended.
void CheckDatabaseOpens(const std::string& name, const std::string& set) {
  constexpr long kPrivate = 2;
  IDispatchPtr session = StartedSession();
  try {
    CallMember(session, Murrel::kSessionLogon,
               {_variant_t(""), _variant_t(""), _variant_t(name.c_str()), _variant_t(kPrivate), _variant_t(set.c_str())});
  } catch (const _com_error& e) {
    if (IsRefusal(e)) return;
    throw;
  }
  CallMember(session, Murrel::kSessionLogoff);
}

bool ArgumentBool(FRWArguments& arguments, long position) {
  _variant_t value = arguments.GetArgument(position);
  if (value.vt == VT_EMPTY) return false;
  if (value.vt != VT_BOOL) {
    const HRESULT hr = VariantChangeType(&value, &value, 0, VT_BOOL);
    if (FAILED(hr)) _com_issue_error(hr);
  }
  return value.boolVal != VARIANT_FALSE;
}

// The token of the session's log-on, its copy in the tracker's answer wiped.
std::string LogonToken(IDispatch* session) {
  _variant_t answer = CallMember(session, Murrel::kSessionLogonToken);
  std::string token = TextOf(answer);
  if (answer.vt == VT_BSTR && answer.bstrVal) vorm::secrets::WipeBytes(answer.bstrVal, SysStringByteLen(answer.bstrVal));
  return token;
}

}  // namespace

std::string LocatorArgumentText(FRWArguments& arguments, long position) {
  return TextOf(arguments.GetArgument(position));
}

MurqDatabase& ContextDatabase(FRWInternalObject* context) {
  auto* database = dynamic_cast<MurqDatabase*>(context);
  if (!database) _com_issue_error(E_INVALIDARG);
  return *database;
}

MurqDatabase::MurqDatabase(IUnknown* session, LogonData logon, std::string token)
    : logon_(std::move(logon)), token_(std::move(token)) {
  SetNativeObject(session);
}

MurqDatabase::~MurqDatabase() {
  vorm::secrets::WipeText(token_);
  attachments_.RemoveFiles();
  if (!session_) return;
  try {
    CallMember(session_, Murrel::kSessionLogoff);
  } catch (const _com_error& e) {
    Report("The tracker session of " + logon_.databaseName + " did not log off: " + TextOf(_variant_t(e.Description())));
  }
}

void MurqDatabase::Register(FRWTypeRegistration& registration) {
  using T = MurqDatabase;
  registration.GetType()->SetProvidesTypes(true);
  registration.RegisterProperty<T>(u"Name", &T::GetQualifiedName, nullptr, VT_BSTR, kKeyFlags);
  registration.RegisterProperty<T>(u"QualifiedName", &T::GetQualifiedName, nullptr, VT_BSTR, kKeyFlags);
  registration.RegisterProperty<T>(u"DatabaseName", &T::GetDatabaseName, nullptr, VT_BSTR, kKeyFlags);
  registration.RegisterProperty<T>(u"Description", &T::GetDescription, nullptr, VT_BSTR, kDescriptionFlags);
  registration.RegisterProperty<T>(u"MinimizeSpace", &T::GetMinimizeSpace, nullptr, VT_BOOL, 0);
  registration.RegisterProperty<T>(u"DatabaseSet", &T::GetDatabaseSet, nullptr, VT_BSTR, 0);
  registration.RegisterProperty<T>(u"SessionType", &T::GetSessionType, nullptr, VT_BSTR, 0);
  registration.RegisterSingleRelationship<T>(1, u"Queries", kQueryType, &T::ListQueries, 1, nullptr, nullptr, 0);
  registration.RegisterCollectionRelationship<T>(3, u"Users", kUsersType, &T::ListUsers, 1, nullptr, nullptr, 0);
  registration.RegisterCollectionRelationship<T>(3, u"Groups", kGroupsType, &T::ListGroups, 1, nullptr, nullptr, 0);
  registration.RegisterCollectionRelationship<T>(3, u"History", kHistoryType, &T::ListHistory, 1, nullptr, nullptr, 0);

  if (!registration.RegisterAbsoluteLocator(kLocator, &T::Logon, kLocatorValue)) return;
  const _variant_t none;
  registration.RegisterLocatorKey(kLocator, kArgName, u"Name", none, 1);
  // The core knows a log-in argument by its entry value (6 the user name,
  // 7 the password), which follows the argument's type: it asks for a
  // missing one and never shows a password.
  registration.RegisterLocatorArgument(kLocator, kArgUserName, u"UserName", VT_BSTR, kUserNameEntry, -1, _variant_t(""), 0);
  registration.RegisterLocatorArgument(kLocator, kArgPassword, u"Password", VT_BSTR, kPasswordEntry, -1, _variant_t(""), 0);
  registration.RegisterLocatorKey(kLocator, kArgMinimizeSpace, u"MinimizeSpace", _variant_t(false), 0);
  registration.RegisterLocatorKey(kLocator, kArgDatabaseSet, u"DatabaseSet", _variant_t(""), 0);
  registration.RegisterLocatorKey(kLocator, kArgSessionType, u"SessionType", _variant_t("PRIVATE"), 0);
  registration.GetType()->SetLocatorArgumentCheck(kLocator, &T::CheckLogonArguments);
  registration.RegisterIdentifyingProperty(kArgName, u"Name", nullptr);
  registration.RegisterIdentifyingProperty(kArgUserName, u"UserName", nullptr);
  registration.RegisterIdentifyingProperty(kArgMinimizeSpace, u"MinimizeSpace", nullptr);
  registration.RegisterIdentifyingProperty(kArgDatabaseSet, u"DatabaseSet", nullptr);
}

// "Set:Db" and "Set::Db" name the database Db of the set Set.
//
// Without a user name or a password the core answers that a log-in is
// needed, and the caller asks for it. The tracker is asked first whether it
// can open the database at all (CheckDatabaseOpens): one it cannot open is
// said at once with the tracker's reason, where a log-in asked for first
// could only be cancelled, and the caller would then say no more than that
// the log-in was cancelled (the example's README promises no log-in for
// such a database).
bool MurqDatabase::CheckLogonArguments(FRWArguments& arguments) {
  std::string name = LocatorArgumentText(arguments, kArgName);
  std::string set = LocatorArgumentText(arguments, kArgDatabaseSet);
  if (const std::size_t colon = name.find(':'); colon != std::string::npos) {
    set = name.substr(0, colon);
    std::size_t rest = colon + 1;
    if (rest < name.size() && name[rest] == ':') ++rest;
    if (rest >= name.size()) throw FRWException(kMsgDatabaseNameMissing, name);
    name = name.substr(rest);
    arguments.SetArgument(kArgName, _variant_t(name.c_str()));
    arguments.SetArgument(kArgDatabaseSet, _variant_t(set.c_str()));
  }
  std::string password = LocatorArgumentText(arguments, kArgPassword);
  const vorm::secrets::WipeOnExit wipe(password);
  if (LocatorArgumentText(arguments, kArgUserName).empty() || password.empty()) CheckDatabaseOpens(name, set);
  return true;
}

bool MurqDatabase::Logon(FRWArguments& arguments, FRWInternalObjectReference& result) {
  IDispatchPtr session = StartedSession();

  LogonData logon;
  logon.databaseName = LocatorArgumentText(arguments, kArgName);
  logon.userName = LocatorArgumentText(arguments, kArgUserName);
  std::string passwordText = LocatorArgumentText(arguments, kArgPassword);
  const vorm::secrets::WipeOnExit wipe(passwordText);
  const SecretVariant password(passwordText);
  logon.minimizeSpace = ArgumentBool(arguments, kArgMinimizeSpace);
  logon.databaseSet = LocatorArgumentText(arguments, kArgDatabaseSet);
  logon.sessionType = LocatorArgumentText(arguments, kArgSessionType);

  std::vector<VARIANT> prepared(2);
  VARIANT first{}, second{};
  prepared[0].vt = VT_BYREF | VT_VARIANT;
  prepared[0].pvarVal = &first;
  prepared[1].vt = VT_BYREF | VT_VARIANT;
  prepared[1].pvarVal = &second;
  InvokeMember(session, Murrel::kSessionPrepare, DISPATCH_METHOD, prepared);
  VariantClear(&first);
  VariantClear(&second);

  if (logon.userName.empty()) throw kNoUserName;
  const long kind = ParseSessionType(logon.sessionType);
  try {
    CallMember(session, Murrel::kSessionMasterAccess,
               {_variant_t("MASTR"), _variant_t(logon.userName.c_str()), _variant_t(logon.databaseSet.c_str())});
  } catch (const _com_error&) {  // this step's failure does not stop the log-on
  }
  try {
    CallMember(session, Murrel::kSessionLogon,
               {_variant_t(logon.userName.c_str()), password.value(), _variant_t(logon.databaseName.c_str()),
                _variant_t(kind), _variant_t(logon.databaseSet.c_str())});
  } catch (const _com_error& e) {
    // A refusal is access denied, which makes the caller ask for the log-in
    // again; the tracker's reason goes with it.
    if (IsRefusal(e)) throw _com_error(E_ACCESSDENIED, e.ErrorInfo());
    throw;
  }
  vorm::secrets::WipeText(passwordText);
  // The database keeps the log-on's token, not the password: the tracker's
  // window logs on with it.
  FRWObjectReference<MurqDatabase> database(new MurqDatabase(session, std::move(logon), LogonToken(session)));
  return result.SetTypeByName(kDatabaseType, database);
}

HRESULT MurqDatabase::SetNativeObject(IUnknown* object) {
  session_ = nullptr;
  if (object) {
    const HRESULT hr = object->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(&session_));
    if (FAILED(hr) && hr != E_NOINTERFACE) _com_issue_error(hr);
  }
  return FRWInternalCOMObject::SetNativeObject(object);
}

void MurqDatabase::ReleaseResources() {
  std::lock_guard lock(mutex_);
  attachments_.RemoveFiles();
}

HRESULT MurqDatabase::GetQualifiedName(VARIANT* value) {
  SetTextValue(value, logon_.databaseSet.empty() ? logon_.databaseName : logon_.databaseSet + ":" + logon_.databaseName);
  return S_OK;
}

HRESULT MurqDatabase::GetDatabaseName(VARIANT* value) {
  SetTextValue(value, logon_.databaseName);
  return S_OK;
}

HRESULT MurqDatabase::GetDescription(VARIANT* value) {
  SetTextValue(value, TextOf(CallMember(ObjectOf(CallMember(session_, Murrel::kSessionDatabase)), Murrel::kDatabaseDescription)));
  return S_OK;
}

HRESULT MurqDatabase::GetMinimizeSpace(VARIANT* value) {
  value->vt = VT_BOOL;
  value->boolVal = logon_.minimizeSpace ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT MurqDatabase::GetDatabaseSet(VARIANT* value) {
  SetTextValue(value, logon_.databaseSet);
  return S_OK;
}

HRESULT MurqDatabase::GetSessionType(VARIANT* value) {
  SetTextValue(value, logon_.sessionType);
  return S_OK;
}

_com_ptr_t<Murrel::IMurrelAppSession> MurqDatabase::GetApplicationSession() {
  auto* instance = dynamic_cast<CMurrelAdapterInstance*>(FRWAdapterInstance::GetInstance());
  if (!instance) _com_issue_error(E_UNEXPECTED);
  return instance->GetApplicationSession(logon_.databaseName, logon_.databaseSet, logon_.userName, token_);
}

std::string MurqDatabase::TrackerDatabaseName() {
  return TextOf(CallMember(ObjectOf(CallMember(session_, Murrel::kSessionDatabase)), Murrel::kDatabaseName));
}

bool MurqDatabase::IsEnterpriseSession() const { return ParseSessionType(logon_.sessionType) == kEnterprise; }

// The container of the database's artifact while the core holds it; none
// is made here, since one made without a holder would never go.
IFRWTypeContainerBase* MurqDatabase::Container() {
  FRWArtifactAdapter* adapter = GetArtifactAdapter();
  return adapter ? static_cast<IFRWTypeContainerBase*>(adapter) : nullptr;
}

FRWInternalObjectType* MurqDatabase::TypeNamed(const std::string& name) {
  const std::u16string wide = Wide(name);
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (IFRWTypeContainerBase* container = Container())
      if (FRWInternalObjectType* type = container->GetTypeByName(wide.c_str())) return type;
    if (FRWInternalObjectType* type = LookupType(wide.c_str())) return type;
    std::lock_guard lock(mutex_);
    if (typesDeclared_) break;
    EnsureTypesDeclared();
  }
  return nullptr;
}

short MurqDatabase::TypeIdNamed(const std::string& name) {
  FRWInternalObjectType* type = TypeNamed(name);
  return type ? type->GetTypeId() : 0;
}

FRWObjectReference<MurqRecord> MurqDatabase::CachedRecord(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto found = records_.find(key);
  // A record whose last holder let it go is on its way out: not a hit.
  if (found == records_.end() || !found->second->TryRetain()) return {};
  FRWObjectReference<MurqRecord> record;
  record.Assign(found->second, false);
  return record;
}

void MurqDatabase::CacheRecord(const std::string& key, MurqRecord* record) {
  std::lock_guard lock(mutex_);
  records_[key] = record;
}

void MurqDatabase::ForgetRecord(const std::string& key, MurqRecord* record) {
  std::lock_guard lock(mutex_);
  auto found = records_.find(key);
  if (found != records_.end() && found->second == record) records_.erase(found);
}

void MurqDatabase::Report(const std::string& text) {
  FRWAdapterInstance* instance = FRWAdapterInstance::GetInstance();
  if (!instance) return;
  try {
    instance->TraceError(Wide("Murrel: " + text).c_str());
  } catch (const _com_error&) {  // the core's log refused the line; the request goes on
  }
}

}  // namespace murrel
