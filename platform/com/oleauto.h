// OLE Automation data types: BSTR, VARIANT, SAFEARRAY and their functions.
//
// A BSTR is a UTF-16 string preceded by its length in bytes (4 bytes) and
// followed by a zero code unit; the pointer points at the first character.
// A null BSTR is an empty string. Conversions to and from byte strings use
// the process code page (see platform/win/codepage.h).
#pragma once

#include "platform/com/guid.h"
#include "platform/win/winerror.h"

// Lays out the values that Automation calls pass around and declares the functions that manage
// them. A VARIANT pairs a type tag with a union, and the tag decides which member is meaningful. A
// SAFEARRAY describes a block of elements through one bound per dimension. DISPPARAMS carries the
// arguments of a dispatch call in, and EXCEPINFO carries error details out. The two interfaces are
// only declared by name, since nothing here needs more than pointers to them.
struct IUnknown;
struct IDispatch;

using BSTR = OLECHAR*;
using LPBSTR = BSTR*;
using VARTYPE = unsigned short;
using VARIANT_BOOL = short;
using SCODE = LONG;
using DATE = double;  // days since 1899-12-30, fraction = time of day
using DISPID = LONG;
using MEMBERID = DISPID;
using LCID = DWORD;

// True is -1, all 16 bits set, so a bitwise not turns it into VARIANT_FALSE and back. Test a value
// against VARIANT_FALSE, because comparing it with 1 or with the C++ true fails.
#define VARIANT_TRUE (static_cast<VARIANT_BOOL>(-1))
#define VARIANT_FALSE (static_cast<VARIANT_BOOL>(0))

// A fixed-point amount scaled by 10,000: 1.5 is stored as int64 = 15000. Lo and Hi are the two
// halves of the same 64 bits.
union CY {
  struct {
    ULONG Lo;
    LONG Hi;
  } s;
  LONGLONG int64;
};

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_DECIMAL = 14,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_VOID = 24,
  VT_HRESULT = 25,
  VT_LPSTR = 30,
  VT_LPWSTR = 31,
  VT_FILETIME = 64,
  VT_CLSID = 72,
  VT_VECTOR = 0x1000,
  // A flag added to an element type: an array of VT_I4 is 0x2000 + 3 = 0x2003, and the value is
  // then in parray.
  VT_ARRAY = 0x2000,
  // A flag meaning that the union holds a pointer to the value. VT_BYREF with VT_I4 is 0x4003 and
  // goes with plVal, not lVal.
  VT_BYREF = 0x4000,
  VT_RESERVED = 0x8000,
  // Strips the flags and leaves the base type: 0x6008, an array of BSTR by reference, masks to 8,
  // which is VT_BSTR.
  VT_TYPEMASK = 0x0fff,
};

// The highest valid index is lLbound + cElements - 1: a lower bound of 1 with 5 elements ends at
// 5. With no elements the upper bound lies one below the lower.
struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};
using LPSAFEARRAYBOUND = SAFEARRAYBOUND*;

// fFeatures
#define FADF_AUTO 0x0001
#define FADF_STATIC 0x0002
#define FADF_EMBEDDED 0x0004
#define FADF_FIXEDSIZE 0x0010
#define FADF_RECORD 0x0020
#define FADF_HAVEIID 0x0040
#define FADF_HAVEVARTYPE 0x0080
#define FADF_BSTR 0x0100
#define FADF_UNKNOWN 0x0200
#define FADF_DISPATCH 0x0400
#define FADF_VARIANT 0x0800

struct SAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  PVOID pvData;
  // The declared single entry covers one dimension, so an array of more needs room for cDims - 1
  // further bounds behind the structure. With two dimensions, rgsabound[0] describes dimension 2
  // and rgsabound[1] dimension 1.
  SAFEARRAYBOUND rgsabound[1];  // cDims entries, the last dimension first
};
using LPSAFEARRAY = SAFEARRAY*;

struct tagVARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  // All members share the same storage, so writing one overwrites the others. Release an owned
  // BSTR, interface or array before storing a new value, or it leaks.
  union {
    LONGLONG llVal;
    LONG lVal;
    BYTE bVal;
    SHORT iVal;
    FLOAT fltVal;
    DOUBLE dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    CY cyVal;
    DATE date;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
    BYTE* pbVal;
    SHORT* piVal;
    LONG* plVal;
    LONGLONG* pllVal;
    FLOAT* pfltVal;
    DOUBLE* pdblVal;
    VARIANT_BOOL* pboolVal;
    SCODE* pscode;
    CY* pcyVal;
    DATE* pdate;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    SAFEARRAY** pparray;
    tagVARIANT* pvarVal;
    PVOID byref;
    CHAR cVal;
    USHORT uiVal;
    ULONG ulVal;
    ULONGLONG ullVal;
    INT intVal;
    UINT uintVal;
    CHAR* pcVal;
    USHORT* puiVal;
    ULONG* pulVal;
    ULONGLONG* pullVal;
    INT* pintVal;
    UINT* puintVal;
  };
};
using VARIANT = tagVARIANT;
using VARIANTARG = VARIANT;
using LPVARIANT = VARIANT*;
using LPVARIANTARG = VARIANT*;

// Accessors in the platform's style.
#define V_VT(X) ((X)->vt)
// Gives the flag bit itself, 0x4000 when set, so test it for nonzero and don't compare it with 1.
// V_ISARRAY works the same way with 0x2000.
#define V_ISBYREF(X) (V_VT(X) & VT_BYREF)
#define V_ISARRAY(X) (V_VT(X) & VT_ARRAY)
// The accessors from here on pick a union member without looking at vt, so check the tag first.
// They expand to the member itself and can be assigned to; assigning does not update vt.
#define V_I1(X) ((X)->cVal)
#define V_I2(X) ((X)->iVal)
#define V_I4(X) ((X)->lVal)
#define V_I8(X) ((X)->llVal)
#define V_UI1(X) ((X)->bVal)
#define V_UI2(X) ((X)->uiVal)
#define V_UI4(X) ((X)->ulVal)
#define V_INT(X) ((X)->intVal)
#define V_UINT(X) ((X)->uintVal)
#define V_R4(X) ((X)->fltVal)
#define V_R8(X) ((X)->dblVal)
#define V_BOOL(X) ((X)->boolVal)
#define V_ERROR(X) ((X)->scode)
#define V_DATE(X) ((X)->date)
#define V_BSTR(X) ((X)->bstrVal)
#define V_UNKNOWN(X) ((X)->punkVal)
#define V_DISPATCH(X) ((X)->pdispVal)
#define V_ARRAY(X) ((X)->parray)
#define V_VARIANTREF(X) ((X)->pvarVal)
#define V_BYREF(X) ((X)->byref)

// VariantChangeType flags.
#define VARIANT_NOVALUEPROP 0x01
#define VARIANT_ALPHABOOL 0x02
#define VARIANT_NOUSEROVERRIDE 0x04
#define VARIANT_LOCALBOOL 0x10

#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LOCALE_NEUTRAL 0x0000

// BSTR functions.
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);       // length in characters; text may be null
BSTR SysAllocStringByteLen(const char* bytes, UINT length);     // length in bytes; copied as is
INT SysReAllocString(BSTR* bstr, const OLECHAR* text);
INT SysReAllocStringLen(BSTR* bstr, const OLECHAR* text, UINT length);
void SysFreeString(BSTR bstr);
UINT SysStringLen(BSTR bstr);      // characters
// For the text "abc" this is 6 where SysStringLen gives 3, as an OLECHAR takes two bytes. The
// closing zero is not counted.
UINT SysStringByteLen(BSTR bstr);  // bytes

// VARIANT functions.
void VariantInit(VARIANTARG* v);
HRESULT VariantClear(VARIANTARG* v);
HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src);
HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* src);
HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE vt);
HRESULT VariantChangeTypeEx(VARIANTARG* dest, const VARIANTARG* src, LCID lcid, USHORT flags, VARTYPE vt);

// DATE conversions.
INT SystemTimeToVariantTime(const SYSTEMTIME* st, DATE* date);
// As an example of the scale, 2.5 stands for noon on 1900-01-01: two days after 1899-12-30 plus
// half a day.
INT VariantTimeToSystemTime(DATE date, SYSTEMTIME* st);

// SAFEARRAY functions.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, SAFEARRAYBOUND* bounds);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements);
HRESULT SafeArrayDestroy(SAFEARRAY* sa);
HRESULT SafeArrayCopy(SAFEARRAY* sa, SAFEARRAY** copy);
UINT SafeArrayGetDim(SAFEARRAY* sa);
UINT SafeArrayGetElemsize(SAFEARRAY* sa);
HRESULT SafeArrayGetVartype(SAFEARRAY* sa, VARTYPE* vt);
HRESULT SafeArrayGetLBound(SAFEARRAY* sa, UINT dim, LONG* lower);  // dim is 1-based
HRESULT SafeArrayGetUBound(SAFEARRAY* sa, UINT dim, LONG* upper);
HRESULT SafeArrayGetElement(SAFEARRAY* sa, LONG* indices, void* value);  // copies out (AddRef, BSTR copy)
HRESULT SafeArrayPutElement(SAFEARRAY* sa, LONG* indices, void* value);  // copies in
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* sa, LONG* indices, void** element);
HRESULT SafeArrayLock(SAFEARRAY* sa);
HRESULT SafeArrayUnlock(SAFEARRAY* sa);
// Pair each successful call with SafeArrayUnaccessData, and don't use the data pointer after that.
HRESULT SafeArrayAccessData(SAFEARRAY* sa, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* sa);
HRESULT SafeArrayRedim(SAFEARRAY* sa, SAFEARRAYBOUND* lastDimBound);

// Dispatch call records.
struct DISPPARAMS {
  VARIANTARG* rgvarg;  // arguments in reverse order: the last argument first
  DISPID* rgdispidNamedArgs;
  // For a call f(a, b, c) this is 3, with c in rgvarg[0] and a in rgvarg[2]; the argument at
  // position i, counted from zero, is rgvarg[cArgs - 1 - i].
  UINT cArgs;
  UINT cNamedArgs;
};

struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  PVOID pvReserved;
  // When this is not null, the receiver calls it to have the remaining fields filled in before
  // reading them.
  HRESULT(*pfnDeferredFillIn)(EXCEPINFO*);
  SCODE scode;
};

#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4
#define DISPATCH_PROPERTYPUTREF 0x8

#define DISPID_UNKNOWN (-1)
#define DISPID_VALUE 0
#define DISPID_PROPERTYPUT (-3)
#define DISPID_NEWENUM (-4)
#define DISPID_EVALUATE (-5)
