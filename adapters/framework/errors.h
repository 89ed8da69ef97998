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
//       its text.
// Nothing is thrown past the boundary: the core receives the HRESULT.
#pragma once

#include <string>

#include <exception>

#include "adapters/framework/frwexception.h"
#include "adapters/framework/stringparam.h"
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
HRESULT FRWComErrorToHResult(const _com_error& error);
HRESULT FRWExceptionToHResult(const FRWException& error);
HRESULT FRWStringParamErrorToHResult(const CStringParamError& error);
HRESULT FRWStdExceptionToHResult(const std::exception& error);

// Runs a COM method's body: every failure the framework and its adapters
// raise becomes the method's HRESULT with the error information set, so
// none crosses the COM boundary. Adapters raise nothing else; anything
// else is a fault of the program, which ends it (the method is noexcept).
template <class Body>
HRESULT FRWComMethod(Body&& body) noexcept {
  try {
    return body();
  } catch (const _com_error& error) {
    return FRWComErrorToHResult(error);
  } catch (const FRWException& error) {
    return FRWExceptionToHResult(error);
  } catch (const CStringParamError& error) {
    return FRWStringParamErrorToHResult(error);
  } catch (HRESULT code) {  // an HRESULT thrown as it is, out of a locator
    return code;
  } catch (long code) {  // the same, thrown as a 32-bit long
    return static_cast<HRESULT>(code);
  } catch (const std::exception& error) {
    return FRWStdExceptionToHResult(error);
  }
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
