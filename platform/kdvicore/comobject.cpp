/*
 * Turns failed adapter calls into exceptions and those into answers for the guard. CheckAdapter
 * sets the error information before it throws, so AnswerAdapterFailure carries no text, while
 * AnswerCoreError brings its own.
 */
#include "platform/kdvicore/comobject.h"

#include <cstdio>

#include "platform/com/atl/error.h"
#include "platform/com/errorinfo.h"
#include "platform/com/oleauto.h"

namespace vorm::kdvi {

HRESULT Report(HRESULT hr, const std::string& text, REFIID iid) {
  return vorm::atl::ReportError(CLSID_CoreSession, text, iid, hr);
}

void CheckAdapter(HRESULT hr, const std::string& domain, const char* call) {
  if (SUCCEEDED(hr)) return;
  IErrorInfo* info = nullptr;
  // GetErrorInfo also takes the error object off the thread, so one that is found must be set
  // again.
  if (GetErrorInfo(0, &info) == S_OK && info != nullptr) {
    SetErrorInfo(0, info);  // handed on as the adapter left it
    info->Release();
  } else {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    Report(hr, "The adapter of domain '" + domain + "' failed in " + call + " (" + code + ")", GUID_NULL);
  }
  throw AdapterFailure{hr};
}

vorm::atl::ErrorAnswer AnswerAdapterFailure(const AdapterFailure& failure) { return {failure.hr, "", false}; }
vorm::atl::ErrorAnswer AnswerCoreError(const CoreError& error) { return {error.hr(), error.what()}; }

}  // namespace vorm::kdvi
