// Reporting failures from COM methods: the description goes into the
// thread's error information, where callers (and the dispatch
// implementation, which turns it into EXCEPINFO) find it.
#pragma once

#include <string>

#include "platform/com/interfaces.h"

namespace vorm::atl {

// Sets the thread's error information (description, the interface that
// failed, and as source the ProgID of `clsid` when it is registered) and
// returns hr; a zero hr gives DISP_E_EXCEPTION.
HRESULT ReportError(REFCLSID clsid, const std::string& description, REFIID iid = GUID_NULL, HRESULT hr = 0);

// ISupportErrorInfo for the listed interfaces: S_OK for them, S_FALSE for others.
template <const IID*... Iids>
class SupportErrorInfoImpl : public ISupportErrorInfo {
 public:
  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override { return ((riid == *Iids) || ...) ? S_OK : S_FALSE; }
};

}  // namespace vorm::atl
