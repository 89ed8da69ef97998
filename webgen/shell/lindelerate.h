// Lindelerate: the web-page generator's one COM class. It holds no state of
// its own: each method runs the process-wide start-up, shut-down, registry
// strings or generation requests of the shell.
//
// No failure leaves a method: every method answers S_OK, and a COM error or
// a status thrown by the work below is logged and recorded, and turns the
// method's Success into 0. The methods that need the start-up answer 0 (and
// log why) when `Init` has not succeeded.
#pragma once

#include "base/lindelerate.h"
#include "platform/com/atl/coclass.h"
#include "platform/com/atl/dispatch.h"
#include "platform/com/atl/objectroot.h"

class CLindelerate : public vorm::atl::ObjectRoot,
                     public vorm::atl::DispatchImpl<CLindelerate, ILindelerate>,
                     public vorm::atl::CoClass<CLindelerate, &CLSID_Lindelerate> {
 public:
  VORM_BEGIN_INTERFACE_TABLE(CLindelerate)
  VORM_INTERFACE(ILindelerate)
  VORM_INTERFACE2(IDispatch, ILindelerate)
  VORM_END_INTERFACE_TABLE()

  static const vorm::atl::DispMember* DispatchTable();

  HRESULT Generate(BSTR FileName, LONG* Success) override;
  HRESULT ConvertToXML(BSTR FileName, LONG* Success) override;
  HRESULT BuildVormNode(BSTR FileName, LONG* Success) override;
  HRESULT Init(LONG* Success) override;
  HRESULT Clean() override;
  HRESULT Merging(BSTR InFileName, BSTR OutFileName, BSTR SearchText, LONG Index, LONG* Success) override;
  HRESULT GenerateFromObjectIds(BSTR FileName, BSTR DomainName, BSTR ObjectIds, LONG* Success) override;
  HRESULT GenerateFromLink(BSTR FileName, BSTR ArtifactLocator, BSTR ServerURL, LONG* Success) override;
  HRESULT SetRegString(BSTR Root, BSTR KeyString, BSTR ValueName, BSTR ValueData) override;
  HRESULT GetRegString(BSTR Root, BSTR KeyString, BSTR ValueName, BSTR* ValueData) override;
  HRESULT RefreshDomains() override;
};

// The registration of the class (ProgIDs, description, threading model).
extern const vorm::atl::ClassRegistration kLindelerateRegistration;
