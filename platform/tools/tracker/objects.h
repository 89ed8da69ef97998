// The tracker's late-bound objects: each answers its members by number
// (tracker_interfaces.h) through one Invoke that gathers the arguments in
// order and reports a failure with its description as automation does
// (DISP_E_EXCEPTION with the code in the exception information, and the
// thread's error information set).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/atl/coclass.h"
#include "platform/com/atl/guard.h"
#include "platform/com/atl/objectroot.h"
#include "platform/com/comdef.h"
#include "platform/tools/tracker/sessiontokens.h"
#include "platform/tools/tracker/store.h"
#include "platform/tools/tracker/tracker_interfaces.h"

namespace vorm::tracker {

// A TrackerError's answer at the COM boundary: its code and its text.
vorm::atl::ErrorAnswer AnswerTrackerError(const TrackerError& e);

class TrackerObject : public vorm::atl::ObjectRoot, public IDispatch {
 public:
  VORM_BEGIN_INTERFACE_TABLE(TrackerObject)
    VORM_INTERFACE(IDispatch)
  VORM_END_INTERFACE_TABLE()

  virtual ~TrackerObject() = default;
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  HRESULT Invoke(DISPID member, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excepInfo, UINT* argErr) override;

 protected:
  using Args = std::vector<VARIANT*>;
  // Answers one member; raises TrackerError (or _com_error) when it fails.
  virtual void Call(DISPID member, Args& args, VARIANT& result) = 0;
};

// Argument and result helpers of the members.
std::string ArgText(const std::vector<VARIANT*>& args, std::size_t i);
long ArgLong(const std::vector<VARIANT*>& args, std::size_t i);
void SetText(VARIANT& result, const std::string& text);
void SetLong(VARIANT& result, long value);
void SetBool(VARIANT& result, bool value);
void SetObject(VARIANT& result, IDispatch* object);  // takes over one reference
void SetTextArray(VARIANT& result, const std::vector<std::string>& texts);

// A field's text as the tracker gives it: a reference by its record's
// display name, a list of references, attachments or history entries as
// lines.
std::string FieldText(Store& store, const RecordTypeDef& type, std::int64_t dbid, const FieldDef& field);
// The display names of a reference list's records.
std::vector<std::string> ReferenceNames(Store& store, const RecordTypeDef& type, std::int64_t dbid,
                                        const FieldDef& field);

// The session: the tracker's COM class, one log-on to one database.
class CSession : public TrackerObject, public vorm::atl::CoClass<CSession, &Murrel::CLSID_Session> {
 public:
  ~CSession() override;

 protected:
  void Call(DISPID member, Args& args, VARIANT& result) override;

 private:
  void Logon(const Args& args);
  // Logs off: the store goes, and the log-on's token no longer holds.
  void EndLogon();
  Store& Open();

  std::shared_ptr<Store> store_;
  std::string databaseName_;
  TokenHolder holder_;  // of the log-on's token
  std::string token_;   // wiped when the log-on ends
  bool started_ = false;
};

}  // namespace vorm::tracker
