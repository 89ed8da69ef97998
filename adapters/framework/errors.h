// Failures at the COM boundary. Every COM method of the framework runs its
// body through FRWComMethod, which turns what the body throws into the
// method's HRESULT and the thread's error information for the core:
//   _com_error (a failed call into the core or the tool)  its HRESULT, with
//       its description, else the thread's current one;
//   FRWException  0x80048000 + its message number (for the framework's
//       numbers), with its text;
//   a bare error code (HRESULT, long)  that code, no error information;
//   a CStringParam reading error  as the FRWException of its code;
//   out of memory  E_OUTOFMEMORY; any other exception  E_UNEXPECTED with
//       its text; anything else E_UNEXPECTED.
// Nothing is thrown past the boundary: the core receives the HRESULT.
#pragma once

#include <string>
#include <tuple>
#include <utility>

#include "adapters/framework/frwexception.h"
#include "adapters/framework/stringparam.h"
#include "platform/com/atl/guard.h"
#include "platform/com/comdef.h"

// The kernel exception: an HRESULT and a description. Building one writes
// "Kernel Exception: <description>" as an entry of the framework's log when
// that is open; an empty description makes both the code and the text
// empty (0 and "").
struct KException {
  KException(HRESULT code, std::u16string description);
  HRESULT code;
  std::u16string description;
};

// The HRESULT of an FRWException with message number `id`.
HRESULT FRWHResultFromMessageId(unsigned long id);

// Sets the thread's error information (GUID_NULL, the description) and
// answers `hr`, or DISP_E_EXCEPTION for 0.
HRESULT FRWReportError(const std::u16string& description, HRESULT hr);
HRESULT FRWExceptionToHResult(const FRWException& error);

// The answers of the boundary to the failures the framework raises.
vorm::atl::ErrorAnswer FRWComErrorAnswer(const _com_error& error);
vorm::atl::ErrorAnswer FRWExceptionAnswer(const FRWException& error);
vorm::atl::ErrorAnswer FRWStringParamErrorAnswer(const CStringParamError& error);
template <class Code>
vorm::atl::ErrorAnswer FRWCodeAnswer(const Code& code) {
  return {static_cast<HRESULT>(code), "", false};
}

// The framework's failures, for the guard around every COM method. A
// description goes to the core as the thread's error information.
struct FRWErrors {
  using Rows = std::tuple<vorm::atl::Catch<_com_error, &FRWComErrorAnswer>,
                          vorm::atl::Catch<FRWException, &FRWExceptionAnswer>,
                          vorm::atl::Catch<CStringParamError, &FRWStringParamErrorAnswer>,
                          vorm::atl::Catch<HRESULT, &FRWCodeAnswer<HRESULT>>,  // as it is, out of a locator
                          vorm::atl::Catch<long, &FRWCodeAnswer<long>>>;       // the same, as a 32-bit long
  static constexpr HRESULT kFailure = E_UNEXPECTED;
  static constexpr const char* kOutOfMemory = "";
  static HRESULT Report(HRESULT hr, const std::string& text, REFIID);
};

// Runs a COM method's body: every failure the framework and its adapters
// raise becomes the method's HRESULT with the error information set; what
// is no exception class is answered E_UNEXPECTED by the guard's last resort.
template <class Body>
HRESULT FRWComMethod(Body&& body) {
  return vorm::atl::Guard<FRWErrors>(GUID_NULL, std::forward<Body>(body));
}

// Raises a failed call into the core or the tool as a _com_error that
// carries the object's error information for `iid` when it offers some.
inline void FRWCheck(HRESULT hr, IUnknown* object, REFIID iid) {
  if (FAILED(hr)) _com_issue_errorex(hr, object, iid);
}
template <class I>
void FRWCheck(HRESULT hr, I* object) {
  FRWCheck(hr, object, uuidof<I>());
}
