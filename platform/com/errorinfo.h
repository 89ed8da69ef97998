// Error information: the description, source and help reference that a
// failing COM call leaves for its caller. Each thread holds at most one
// error-information object; a callee sets it just before returning a
// failure and the caller takes it.
#pragma once

#include "platform/win/winerror.h"

struct IErrorInfo;
struct ICreateErrorInfo;

// Makes `info` (may be null) the calling thread's error information,
// releasing the one held before. `reserved` must be 0.
HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info);
// Hands the thread's error information to the caller (who releases it) and
// clears it: S_OK, or S_FALSE with a null pointer when there is none.
HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info);
// A new, empty error-information object; query it for IErrorInfo.
HRESULT CreateErrorInfo(ICreateErrorInfo** info);
