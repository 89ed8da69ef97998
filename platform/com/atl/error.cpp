/*
 * Builds a COM error object and attaches it to the thread. When a COM call here fails, only detail
 * is lost: the caller still gets its HRESULT.
 */
#include "platform/com/atl/error.h"

#include "platform/com/errorinfo.h"
#include "platform/com/runtime.h"
#include "platform/win/taskmem.h"
#include "platform/win/codepage.h"

namespace vorm::atl {

HRESULT ReportError(REFCLSID clsid, const std::string& description, REFIID iid, HRESULT hr) {
  if (hr == 0) hr = DISP_E_EXCEPTION;
  ICreateErrorInfo* create = nullptr;
  if (FAILED(CreateErrorInfo(&create)) || !create) return hr;
  std::u16string text = vorm::win::ToUtf16(description);
  create->SetDescription(text.data());
  create->SetGUID(iid);
  LPOLESTR progId = nullptr;
  if (ProgIDFromCLSID(clsid, &progId) == S_OK) {
    create->SetSource(progId);
    // ProgIDFromCLSID allocates the string with the task allocator, so it is freed here.
    CoTaskMemFree(progId);
  }
  IErrorInfo* info = nullptr;
  if (SUCCEEDED(create->QueryInterface(IErrorInfo::iid, reinterpret_cast<void**>(&info))) && info) {
    SetErrorInfo(0, info);
    // SetErrorInfo holds its own reference.
    info->Release();
  }
  create->Release();
  return hr;
}

}  // namespace vorm::atl
