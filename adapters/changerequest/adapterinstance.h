// CMurrelAdapterInstance: the COM class through which the data-services
// core reads the change-request tracker ("KDVIMurrelAdapter.NameSpace").
// It declares the seven static types; every database it serves is opened
// by the database's own locator and holds its own tracker session.
#pragma once

#include "adapters/framework/adapterinstance.h"
#include "platform/com/atl/coclass.h"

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
  // Says in the core's log that the adapter lets go; answers S_OK.
  void OnDisconnect() override;
};

}  // namespace murrel
