// The tracker's client application, its sessions and record windows
// (application.h).
#include "platform/tools/tracker/application.h"

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/com/atl/guard.h"
#include "platform/com/atl/object.h"
#include "platform/com/oleauto.h"
#include "platform/tools/tracker/databasefile.h"
#include "platform/secrets/secrets.h"
#include "platform/tools/tracker/objects.h"
#include "platform/tools/tracker/sessiontokens.h"
#include "platform/tools/tracker/store.h"
#include "platform/win/messagebox.h"

namespace vorm::tracker {
namespace {

// Logs users on to tracker databases and shows a record's fields in a message box.
// CApplication::raw_Logon checks the log-in and hands out a CAppSession, which makes a
// CRecordWindow for a record that exists. A session and its windows share one Store, and the
// session counts as ended once its own share is gone. CApplication holds a reference to the
// sessions it made and drops ended ones as FindOpen passes them. Bodies that can throw run inside
// Guarded, so failures leave as HRESULTs.
constexpr const char* kWindowCaption = "Murrel";

// A VARIANT argument as text; DISP_E_TYPEMISMATCH when it is none.
std::string TextArgument(const VARIANT& value) {
  // The bitwise copy only provides the non-const pointer that ArgText's list needs. It owns
  // nothing, so it must not be cleared: its string is still the caller's.
  VARIANT copy = value;
  std::vector<VARIANT*> args{&copy};
  return ArgText(args, 0);
}

// A VARIANT argument as a number; DISP_E_TYPEMISMATCH when it is none.
long LongArgument(const VARIANT& value) {
  VARIANT copy = value;
  std::vector<VARIANT*> args{&copy};
  return ArgLong(args, 0);
}

// The client application's failures, for the guard around its methods.
struct ApplicationErrors : vorm::atl::ReportedBy<&Murrel::CLSID_Application> {
  using Rows = std::tuple<vorm::atl::Catch<TrackerError, &AnswerTrackerError>>;
  static constexpr HRESULT kFailure = E_FAIL;
  static constexpr const char* kOutOfMemory = "Out of memory";
};

// Runs a COM method's body: what it throws becomes the method's result, so
// no exception leaves the method.
template <class Body>
HRESULT Guarded(REFIID iid, Body&& body) {
  return vorm::atl::Guard<ApplicationErrors>(iid, std::forward<Body>(body));
}

// Creates the object and gives the caller the reference that AddRef takes, which the caller must
// release. If T's constructor throws, `*result` is left as it was.
template <class T, class I, class... A>
HRESULT Make(I** result, A&&... args) {
  auto* object = new vorm::atl::ComObject<T>(std::forward<A>(args)...);
  object->AddRef();
  *result = static_cast<I*>(object);
  return S_OK;
}

const vorm::atl::DispMember kNoMembers[] = {{}};

// A record's window: the record's type, database id and display name, then
// each field with its text, one line each.
class CRecordWindow : public vorm::atl::ObjectRoot,
                      public vorm::atl::DispatchImpl<CRecordWindow, Murrel::IMurrelRecordWindow>,
                      public vorm::atl::SupportErrorInfoImpl<&Murrel::IMurrelRecordWindow::iid> {
 public:
  VORM_BEGIN_INTERFACE_TABLE(CRecordWindow)
    VORM_INTERFACE(Murrel::IMurrelRecordWindow)
    VORM_INTERFACE2(IDispatch, Murrel::IMurrelRecordWindow)
    VORM_INTERFACE(ISupportErrorInfo)
  VORM_END_INTERFACE_TABLE()

  CRecordWindow(std::shared_ptr<Store> store, const RecordTypeDef& type, std::int64_t dbid)
      : store_(std::move(store)), type_(type), dbid_(dbid) {}
  static const vorm::atl::DispMember* DispatchTable() { return kNoMembers; }

  HRESULT raw_Show(VARIANT) override {
    return Guarded(Murrel::IMurrelRecordWindow::iid, [&] {
      std::string text = type_.name + " " + std::to_string(dbid_) + ": " + store_->DisplayName(type_.name, dbid_);
      // Record 42 of type Defect, with display name D42 and a field State that reads Open, gives
      // "Defect 42: D42", then "State: Open" on the next line.
      for (const FieldDef& field : type_.fields) text += "\n" + field.name + ": " + FieldText(*store_, type_, dbid_, field);
      MessageBoxA(nullptr, text.c_str(), kWindowCaption, MB_OK | MB_ICONINFORMATION);
      return S_OK;
    });
  }

 private:
  std::shared_ptr<Store> store_;
  // Held by reference, so the definition must outlive the window; store_ keeps the store it was
  // looked up in open meanwhile.
  const RecordTypeDef& type_;
  std::int64_t dbid_;
};

// One user's log-on to one database, until it ends.
class CAppSession : public vorm::atl::ObjectRoot,
                    public vorm::atl::DispatchImpl<CAppSession, Murrel::IMurrelAppSession>,
                    public vorm::atl::SupportErrorInfoImpl<&Murrel::IMurrelAppSession::iid> {
 public:
  VORM_BEGIN_INTERFACE_TABLE(CAppSession)
    VORM_INTERFACE(Murrel::IMurrelAppSession)
    VORM_INTERFACE2(IDispatch, Murrel::IMurrelAppSession)
    VORM_INTERFACE(ISupportErrorInfo)
  VORM_END_INTERFACE_TABLE()

  explicit CAppSession(std::shared_ptr<Store> store) : store_(std::move(store)) {}
  static const vorm::atl::DispMember* DispatchTable() { return kNoMembers; }

  bool Ended() const { return !store_; }

  HRESULT raw_EndSession() override {
    if (!store_) return vorm::atl::ReportError(Murrel::CLSID_Application, "The session has ended already",
                                               Murrel::IMurrelAppSession::iid, E_UNEXPECTED);
    // Only this session's share goes. Record windows opened earlier hold their own and can still
    // be shown.
    store_.reset();
    return S_OK;
  }

  HRESULT raw_OpenRecordWindow(VARIANT recordType, VARIANT dbid, VARIANT, VARIANT,
                               Murrel::IMurrelRecordWindow** window) override {
    if (!window) return E_POINTER;
    *window = nullptr;
    return Guarded(Murrel::IMurrelAppSession::iid, [&] {
      if (!store_) throw TrackerError(static_cast<long>(E_UNEXPECTED), "The session has ended");
      const RecordTypeDef& type = store_->RecordType(TextArgument(recordType));
      const long id = LongArgument(dbid);
      // Checked before the window is made, so a missing record fails here with kNotFound and not
      // later in raw_Show.
      if (!store_->RecordExists(type.name, id))
        throw TrackerError(kNotFound, "There is no " + type.name + " record " + std::to_string(id));
      return Make<CRecordWindow>(window, store_, type, id);
    });
  }

 private:
  std::shared_ptr<Store> store_;
};

}  // namespace

const vorm::atl::DispMember* CApplication::DispatchTable() { return kNoMembers; }

// Searches and tidies in one pass: ended sessions met on the way are erased, which releases the
// list's reference. The search stops at the first match, so ended entries behind it stay until a
// later call.
_com_ptr_t<Murrel::IMurrelAppSession> CApplication::FindOpen(const std::string& set, const std::string& database,
                                                             const std::string& user) {
  for (auto it = sessions_.begin(); it != sessions_.end();) {
    // The downcast holds because raw_Logon, which fills sessions_, puts only CAppSession objects
    // there.
    if (static_cast<CAppSession*>(it->session.GetInterfacePtr())->Ended()) {
      it = sessions_.erase(it);
      continue;
    }
    if (it->databaseSet == set && it->database == database && it->user == user) return it->session;
    ++it;
  }
  return nullptr;
}

HRESULT CApplication::raw_Logon(VARIANT, VARIANT user, VARIANT password, VARIANT database, VARIANT databaseSet,
                                VARIANT, VARIANT, VARIANT joinOpen, Murrel::IMurrelAppSession** session) {
  if (!session) return E_POINTER;
  *session = nullptr;
  // Declared outside the guarded body so that the wipe after it also runs when the body throws.
  std::string secret;
  const HRESULT hr = Guarded(Murrel::IMurrelApplication::iid, [&] {
    const std::string userName = TextArgument(user), name = TextArgument(database), set = TextArgument(databaseSet);
    secret = TextArgument(password);
    const bool joining = LongArgument(joinOpen) != 0;
    // Looked up even when not joining, which clears out ended sessions. The result is then
    // ignored, and the user gets a further session beside one already open.
    _com_ptr_t<Murrel::IMurrelAppSession> open = FindOpen(set, name, userName);
    if (joining && !open)
      throw TrackerError(Murrel::kNoOpenSession, "No session is open for " + userName + " on " + name);
    const std::string file = DatabaseFile(set, name);
    std::shared_ptr<Store> store = Store::Open(file);
    // A session's token stands for its log-on while the user keeps a log-in.
    const bool accepted = TokenHolds(secret, {file, userName}) ? store->HasLogin(userName)
                                                               : store->CheckLogin(userName, secret);
    vorm::secrets::WipeText(secret);
    if (!accepted) throw LogonRefusal(userName, name);
    // Joining needs an accepted password or token too. Detach passes FindOpen's reference on to
    // the caller, so the count stays balanced.
    if (joining) {
      *session = open.Detach();
      return S_OK;
    }
    Make<CAppSession>(session, std::move(store));
    // The smart pointer takes a reference of its own beside the one Make gave the caller, so the
    // session can still be joined after the caller lets go of it.
    sessions_.push_back({set, name, userName, _com_ptr_t<Murrel::IMurrelAppSession>(*session)});
    return S_OK;
  });
  vorm::secrets::WipeText(secret);  // whether the log-on went through or failed
  return hr;
}

}  // namespace vorm::tracker
