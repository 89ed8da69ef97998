// The tracker's client application "Murrel.Application2" (the vtable
// interfaces of tracker_interfaces.h): it logs users on to tracker
// databases, keeps the sessions it gave until they end, and opens the
// window of a record, which here is a message box through the dialog
// driver that names the record and lists its fields.
#pragma once

#include <string>
#include <vector>

#include "platform/com/atl/coclass.h"
#include "platform/com/atl/dispatch.h"
#include "platform/com/atl/error.h"
#include "platform/com/atl/objectroot.h"
#include "platform/com/comdef.h"
#include "platform/tools/tracker/tracker_interfaces.h"

namespace vorm::tracker {

class CApplication : public vorm::atl::ObjectRoot,
                     public vorm::atl::CoClass<CApplication, &Murrel::CLSID_Application>,
                     public vorm::atl::DispatchImpl<CApplication, Murrel::IMurrelApplication>,
                     public vorm::atl::SupportErrorInfoImpl<&Murrel::IMurrelApplication::iid> {
 public:
  VORM_BEGIN_INTERFACE_TABLE(CApplication)
    VORM_INTERFACE(Murrel::IMurrelApplication)
    VORM_INTERFACE2(IDispatch, Murrel::IMurrelApplication)
    VORM_INTERFACE(ISupportErrorInfo)
  VORM_END_INTERFACE_TABLE()

  // Bound through the function table only.
  static const vorm::atl::DispMember* DispatchTable();

  HRESULT raw_Logon(VARIANT role, VARIANT user, VARIANT password, VARIANT database, VARIANT databaseSet,
                    VARIANT host, VARIANT mode, VARIANT joinOpen, Murrel::IMurrelAppSession** session) override;

 private:
  struct OpenSession {
    std::string databaseSet;
    std::string database;
    std::string user;
    _com_ptr_t<Murrel::IMurrelAppSession> session;
  };
  // The session open for the database, set and user; null when there is none.
  _com_ptr_t<Murrel::IMurrelAppSession> FindOpen(const std::string& set, const std::string& database,
                                                 const std::string& user);

  std::vector<OpenSession> sessions_;
};

}  // namespace vorm::tracker
