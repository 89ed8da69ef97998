// The change-request adapter's instance (adapterinstance.h).
#include "adapters/changerequest/adapterinstance.h"

#include <memory>

#include "adapters/changerequest/database.h"
#include "adapters/changerequest/messages.h"
#include "adapters/changerequest/names.h"
#include "adapters/changerequest/query.h"
#include "adapters/changerequest/record.h"
#include "adapters/changerequest/trackercall.h"
#include "adapters/framework/secretvariant.h"
#include "platform/com/raisingcall.h"

namespace murrel {
namespace {

template <class T>
std::unique_ptr<FRWInternalObjectFactory> Factory() {
  return std::make_unique<FRWInternalObjectFactoryImpl<T>>();
}

template <class T>
std::unique_ptr<FRWInternalObjectRegistrationMethod> Registration() {
  return std::make_unique<FRWInternalObjectRegistrationMethodImpl<T>>();
}

constexpr std::size_t kHashKeyLength = 32;

_variant_t Text(const std::string& text) { return _variant_t(text.c_str()); }

std::string Description(const _com_error& e) {
  const _bstr_t description = e.Description();
  const char* text = static_cast<const char*>(description);
  return text && *text ? text : "code " + std::to_string(static_cast<unsigned long>(e.Error()));
}

}  // namespace

CMurrelAdapterInstance::CMurrelAdapterInstance()
    : FRWAdapterInstance(OwnStrings()), hashKey_(vorm::secrets::RandomBytes(kHashKeyLength)) {}

CMurrelAdapterInstance::~CMurrelAdapterInstance() {
  try {
    EndApplicationSession();
  } catch (const _com_error&) {  // released all the same; nobody is left to tell
  }
}

// The order of declaration is the order in which the core numbers the types.
HRESULT CMurrelAdapterInstance::RegisterTypes(FRWTypeDeclarationTable& table) {
  table.DeclareType(kDatabaseType, short{0}, nullptr, Registration<MurqDatabase>(), false);
  table.DeclareType(kQueryType, short{0}, Factory<MurqQuery>(), Registration<MurqQuery>(), false);
  table.DeclareType(kRecordType, short{0}, Factory<MurqRecord>(), Registration<MurqRecord>(), true);
  table.DeclareType(kAttachmentsType, kRecordType, Factory<MurqAttachment>(), Registration<MurqAttachment>(), false);
  table.DeclareType(kHistoryType, kRecordType, Factory<MurqHistory>(), Registration<MurqHistory>(), false);
  table.DeclareType(kUsersType, kRecordType, Factory<MurqUser>(), Registration<MurqUser>(), false);
  table.DeclareType(kGroupsType, kRecordType, Factory<MurqGroup>(), Registration<MurqGroup>(), false);
  return S_OK;
}

// Each database logs off when its last holder lets it go; the client's
// session is the instance's own to end. A failure to end it is logged and
// Disconnect succeeds: the core lets the adapter go either way.
void CMurrelAdapterInstance::OnDisconnect() {
  try {
    if (IsTracing()) Trace(u"Murrel: the core disconnects the adapter");
  } catch (const _com_error&) {  // the core's log refused the line
  }
  try {
    EndApplicationSession();
  } catch (const _com_error& e) {
    Log("the tracker's client did not end its session: " + Description(e));
  }
}

_com_ptr_t<Murrel::IMurrelAppSession> CMurrelAdapterInstance::GetApplicationSession(const std::string& databaseName,
                                                                                   const std::string& databaseSet,
                                                                                   const std::string& userName,
                                                                                   const std::string& secret) {
  std::lock_guard lock(mutex_);
  LogonTexts texts{databaseName, databaseSet, userName, vorm::secrets::HmacSha256(hashKey_, secret)};
  if (session_ && texts.databaseName == logon_.databaseName && texts.databaseSet == logon_.databaseSet &&
      texts.userName == logon_.userName && vorm::secrets::SameDigest(texts.secret, logon_.secret))
    return session_;
  // The held session is ended, not only released: released alone it would
  // stay open in the client under the user's log-in.
  if (session_) {
    try {
      EndHeldSession();
    } catch (const _com_error& e) {
      Log("the tracker's client did not end the session it had: " + Description(e));
    }
  }
  if (!application_) {
    _com_ptr_t<Murrel::IMurrelApplication> application;
    const HRESULT hr = application.CreateInstance(Murrel::kApplicationProgId, nullptr, CLSCTX_ALL);
    if (hr == E_NOINTERFACE) return nullptr;
    if (FAILED(hr)) _com_issue_error(hr);
    application_ = application;
  }
  return Logon(texts, secret);
}

// First as a join of a session the client has open; only when it has none,
// a log-on of its own. Any other refusal is not tried again: the tracker
// would refuse the same token again and count a second failed log-in.
_com_ptr_t<Murrel::IMurrelAppSession> CMurrelAdapterInstance::Logon(const LogonTexts& texts,
                                                                   const std::string& secret) {
  const SecretVariant passed(secret);
  const _variant_t empty(""), user = Text(texts.userName), database = Text(texts.databaseName),
                   set = Text(texts.databaseSet);
  Murrel::IMurrelAppSession* session = nullptr;
  HRESULT hr = application_->raw_Logon(empty, user, passed.value(), database, set, empty, empty, _variant_t(true), &session);
  if (hr == Murrel::kNoOpenSession) {
    LastError(hr);  // the expected answer leaves no error behind
    hr = application_->raw_Logon(empty, user, passed.value(), database, set, empty, empty, _variant_t(false), &session);
  }
  if (FAILED(hr)) {
    Log("the tracker refused the log-on of " + texts.userName + " to " + texts.databaseName + ": " +
        Description(LastError(hr)));
    return nullptr;
  }
  session_.Attach(session);
  logon_ = texts;
  return session_;
}

void CMurrelAdapterInstance::EndApplicationSession() {
  std::lock_guard lock(mutex_);
  try {
    EndHeldSession();
  } catch (const _com_error&) {
    application_ = nullptr;
    throw;
  }
  application_ = nullptr;
}

// Releases the session whether or not it ends.
void CMurrelAdapterInstance::EndHeldSession() {
  if (!session_) return;
  _com_ptr_t<Murrel::IMurrelAppSession> session = session_;
  session_ = nullptr;
  vorm::com::CheckResult(session->raw_EndSession(), session, Murrel::IMurrelAppSession::iid);
}

void CMurrelAdapterInstance::Log(const std::string& text) {
  try {
    TraceError(Wide("Murrel: " + text).c_str());
  } catch (const _com_error&) {  // the core's log refused the line
  }
}

}  // namespace murrel
