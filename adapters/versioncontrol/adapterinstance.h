// CKestroveAdapterInstance: the COM object the data-services core creates
// to read the version-control tool ("KDVIVundle.AdapterInstance"). It
// declares the adapter's 31 types and holds the tool's application object,
// the running one when the tool runs, else one it creates, from the first
// request that needs it to its own end (disconnecting keeps it). One lock
// guards the application object, since the core may call from any thread.
// The tool's command-line object, shared by the process, goes with the
// instance too: released at the library's unloading it could outlive the
// tool's own library.
#pragma once

#include <mutex>

#include "adapters/framework/adapterinstance.h"
#include "platform/com/atl/coclass.h"
#include "platform/tools/versioncontrol/kestrove_interfaces.h"

namespace kestrove {

inline constexpr CLSID CLSID_AdapterInstance = VORM_GUID("{1D1C6A0C-7880-4D11-89FE-DDD6EA09B545}");
inline constexpr const char* kProgId = "KDVIVundle.AdapterInstance.1";
inline constexpr const char* kVersionIndependentProgId = "KDVIVundle.AdapterInstance";
inline constexpr const char* kClassDescription = "KDVI Kestrove Adapter Class";

class CKestroveAdapterInstance : public FRWAdapterInstance,
                                 public vorm::atl::CoClass<CKestroveAdapterInstance, &CLSID_AdapterInstance> {
 public:
  VORM_DECLARE_AGGREGATABLE(CKestroveAdapterInstance)

  CKestroveAdapterInstance();
  // Releases the tool's objects while the tool's library is still loaded.
  ~CKestroveAdapterInstance() override;

  HRESULT RegisterTypes(FRWTypeDeclarationTable& table) override;
  using FRWAdapterInstance::RegisterTypes;

  // The tool's application object with a new reference, found or created
  // on first use; the failure is raised and nothing is kept, so the next
  // call tries again.
  IKvApplicationPtr GetApplication();

  // The process-wide instance when it is one of ours, else null.
  static CKestroveAdapterInstance* GetInstance();

 private:
  std::mutex mutex_;
  IKvApplicationPtr application_;
};

}  // namespace kestrove
