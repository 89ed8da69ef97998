// Automation through IDispatch the MFC way: COleDispatchDriver calls a
// member by DISPID with its arguments described by a VTS_ string, and the
// failures arrive as COleDispatchException (the member raised an error of
// its own: DISP_E_EXCEPTION with its code and description) or COleException
// (any other failure of the call).
//
// Unlike MFC, the exceptions are thrown by value (catch them by reference):
// nothing then has to delete them, whoever catches them.
#pragma once

#include <string>

#include "platform/com/interfaces.h"
#include "platform/com/oleauto.h"
#include "platform/mfc/object.h"

using LPDISPATCH = IDispatch*;

class CException : public CObject {
 public:
  ~CException() override = default;
};

class COleException : public CException {
 public:
  explicit COleException(SCODE sc) : m_sc(sc) {}
  SCODE m_sc;
};

class COleDispatchException : public CException {
 public:
  COleDispatchException(WORD code, SCODE error, std::string description, std::string source)
      : m_wCode(code), m_scError(error), m_strDescription(std::move(description)), m_strSource(std::move(source)) {}
  WORD m_wCode;       // the member's own error number (0 when it gave an SCODE)
  SCODE m_scError;    // the member's SCODE (0 when it gave a number)
  std::string m_strDescription;  // in the process code page
  std::string m_strSource;
};

// Argument kinds of InvokeHelper's parameter description: VTS_I2 (short),
// VTS_I4 (LONG), VTS_BOOL (BOOL), VTS_BSTR (a text in the process code page,
// const char*).
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_BSTR "\x08"
#define VTS_BOOL "\x0B"
#define VTS_NONE ""

class COleDispatchDriver {
 public:
  COleDispatchDriver() = default;
  explicit COleDispatchDriver(LPDISPATCH dispatch, BOOL autoRelease = TRUE)
      : m_lpDispatch(dispatch), m_bAutoRelease(autoRelease) {}
  ~COleDispatchDriver() { ReleaseDispatch(); }
  COleDispatchDriver(const COleDispatchDriver&) = delete;
  COleDispatchDriver& operator=(const COleDispatchDriver&) = delete;

  // Takes `dispatch` (its reference is released at the end when `autoRelease`).
  void AttachDispatch(LPDISPATCH dispatch, BOOL autoRelease = TRUE);
  LPDISPATCH DetachDispatch();
  void ReleaseDispatch();

  // Calls member `id` with `flags` (DISPATCH_METHOD, DISPATCH_PROPERTYGET,
  // ...). `returnType` says what `result` points at: VT_EMPTY (nothing),
  // VT_I2 (short), VT_I4 (LONG), VT_BOOL (BOOL), VT_BSTR (std::string, in
  // the process code page) or VT_DISPATCH (LPDISPATCH, counted for the
  // caller). `paramInfo` lists the arguments that follow, one VTS_ byte each.
  void InvokeHelper(DISPID id, WORD flags, VARTYPE returnType, void* result, const BYTE* paramInfo, ...);

  LPDISPATCH m_lpDispatch = nullptr;
  BOOL m_bAutoRelease = TRUE;
};
