// CMurrelAdapterInstance: the COM class through which the data-services
// core reads the change-request tracker ("KDVIMurrelAdapter.NameSpace").
// It declares the seven static types; every database it serves is opened
// by the database's own locator and holds its own tracker session.
//
// Of its own it keeps one log-on to the tracker's client application, made
// when a record is first shown in the tracker's window and kept for the
// next record of the same database, set and user; another log-on ends it
// first, and so does the core's Disconnect. It logs on with the token of
// the database's own log-on, which the tracker takes in place of the
// password; the token is not kept either: a keyed hash of it tells whether
// a later request logs on the same way, and serves no log-on to whoever
// reads the process's memory.
#pragma once

#include <mutex>
#include <string>

#include "adapters/framework/adapterinstance.h"
#include "platform/com/atl/coclass.h"
#include "platform/secrets/secrets.h"
#include "platform/tools/tracker/tracker_interfaces.h"

namespace murrel {

inline constexpr CLSID CLSID_AdapterInstance = VORM_GUID("{FD61CD3B-397C-4CEF-9E9D-E8E1DF3ADC0A}");
inline constexpr const char* kProgId = "KDVIMurrelAdapter.NameSpace.1";
inline constexpr const char* kVersionIndependentProgId = "KDVIMurrelAdapter.NameSpace";
inline constexpr const char* kClassDescription = "KDVI Murrel Adapter Class";

class CMurrelAdapterInstance : public FRWAdapterInstance,
                               public vorm::atl::CoClass<CMurrelAdapterInstance, &CLSID_AdapterInstance> {
 public:
  VORM_DECLARE_AGGREGATABLE(CMurrelAdapterInstance)

  CMurrelAdapterInstance();

  HRESULT RegisterTypes(FRWTypeDeclarationTable& table) override;
  using FRWAdapterInstance::RegisterTypes;
  ~CMurrelAdapterInstance() override;

  // Ends the client's session (EndApplicationSession); a failure to end it
  // goes to the core's log, and the core's Disconnect succeeds all the same.
  void OnDisconnect() override;

  // The client application's session of that log-on, with a new reference:
  // the one held when it was made with the same texts, else a new log-on.
  // Null when the tracker refuses it (the reason goes to the core's log) or
  // the client offers no application interface; a client that cannot be
  // made raises its COM error. `secret` is what the client takes in place
  // of the password: the token of the database's log-on.
  _com_ptr_t<Murrel::IMurrelAppSession> GetApplicationSession(const std::string& databaseName,
                                                             const std::string& databaseSet,
                                                             const std::string& userName,
                                                             const std::string& secret);
  // Ends and releases the session and releases the client; a failure to end
  // it raises its COM error after both are released.
  void EndApplicationSession();

 private:
  struct LogonTexts {
    std::string databaseName;
    std::string databaseSet;
    std::string userName;
    vorm::secrets::Digest secret{};  // keyed hash
  };

  _com_ptr_t<Murrel::IMurrelAppSession> Logon(const LogonTexts& texts, const std::string& secret);
  void EndHeldSession();
  void Log(const std::string& text);

  std::mutex mutex_;
  const std::string hashKey_;
  LogonTexts logon_;
  _com_ptr_t<Murrel::IMurrelApplication> application_;
  _com_ptr_t<Murrel::IMurrelAppSession> session_;
};

}  // namespace murrel
