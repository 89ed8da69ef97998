// The suite library's object "HalvernSuite.SuiteObjects" (see
// suite_interfaces.h): it keeps what the product registered and answers from
// the fixture that the registry names (fixture.h). A fixture that cannot be
// read fails every call with a description naming the file.
#pragma once

#include <string>

#include "platform/com/atl/coclass.h"
#include "platform/com/atl/dispatch.h"
#include "platform/com/atl/error.h"
#include "platform/com/atl/objectroot.h"
#include "platform/tools/suite/fixture.h"
#include "platform/tools/suite/suite_interfaces.h"

namespace vorm::suite {

class CSuiteObjects : public vorm::atl::ObjectRoot,
                      public vorm::atl::CoClass<CSuiteObjects, &HalvernSuite::CLSID_SuiteObjects>,
                      public vorm::atl::DispatchImpl<CSuiteObjects, HalvernSuite::ISuiteObjects>,
                      public vorm::atl::SupportErrorInfoImpl<&HalvernSuite::ISuiteObjects::iid> {
 public:
  VORM_BEGIN_INTERFACE_TABLE(CSuiteObjects)
    VORM_INTERFACE(HalvernSuite::ISuiteObjects)
    VORM_INTERFACE2(IDispatch, HalvernSuite::ISuiteObjects)
    VORM_INTERFACE(ISupportErrorInfo)
  VORM_END_INTERFACE_TABLE()

  static const vorm::atl::DispMember* DispatchTable();

  HRESULT raw_Register(BSTR product, FLOAT version) override;
  HRESULT raw_SetProductText(LONG index, BSTR text) override;
  HRESULT raw_AboutSuite() override;
  HRESULT raw_IsExtendedHelpAvailable(VARIANT_BOOL* available) override;
  HRESULT raw_InvokeExtendedHelp() override;
  HRESULT raw_DisplayError(LONG code, BSTR description, BSTR source) override;

 private:
  // Loads the fixture (one that cannot be read throws SuiteFixtureError)
  // and applies the failure it sets for `call`; S_OK when the call may go on.
  HRESULT Begin(const char* call);
  // The extended help without a viewer of its own: the shell's "Open".
  HRESULT OpenHelpWithShell();

  SuiteFixture fixture_;
  std::string product_;
  float version_ = 0;
  std::string texts_[HalvernSuite::kProductTextCount];
};

}  // namespace vorm::suite
