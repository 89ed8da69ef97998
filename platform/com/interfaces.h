// The standard COM interfaces our code implements and calls.
//
// An interface is an abstract class whose virtual functions sit at the
// vtable slots of the real interface, in the same order; callers that use an
// interface by slot rely on this, so interfaces have no virtual destructor
// and no members beyond those listed. Each interface names its IID as the
// static member `iid`; `uuidof<I>()` reads it (and may be specialised for an
// interface declared without one).
#pragma once

#include "platform/com/guid.h"
#include "platform/com/oleauto.h"

template <class I>
constexpr const IID& uuidof() {
  return I::iid;
}

#define STDMETHODCALLTYPE
#define STDAPI extern "C" HRESULT
#define STDAPI_(type) extern "C" type

struct IUnknown {
  static constexpr IID iid = VORM_GUID("{00000000-0000-0000-C000-000000000046}");
  virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

  template <class Q>
  HRESULT QueryInterface(Q** object) {
    return QueryInterface(uuidof<Q>(), reinterpret_cast<void**>(object));
  }
};
using LPUNKNOWN = IUnknown*;

struct IClassFactory : IUnknown {
  static constexpr IID iid = VORM_GUID("{00000001-0000-0000-C000-000000000046}");
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;
};

// Type information is not modelled: GetTypeInfo answers E_NOTIMPL and callers
// bind by name through GetIDsOfNames.
struct ITypeInfo;

struct IDispatch : IUnknown {
  static constexpr IID iid = VORM_GUID("{00020400-0000-0000-C000-000000000046}");
  virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) = 0;
  virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* dispids) = 0;
  virtual HRESULT Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                         EXCEPINFO* excepInfo, UINT* argErr) = 0;
};
using LPDISPATCH = IDispatch*;

struct IErrorInfo : IUnknown {
  static constexpr IID iid = VORM_GUID("{1CF2B120-547D-101B-8E65-08002B2BD119}");
  virtual HRESULT GetGUID(GUID* guid) = 0;
  virtual HRESULT GetSource(BSTR* source) = 0;
  virtual HRESULT GetDescription(BSTR* description) = 0;
  virtual HRESULT GetHelpFile(BSTR* helpFile) = 0;
  virtual HRESULT GetHelpContext(DWORD* helpContext) = 0;
};

struct ICreateErrorInfo : IUnknown {
  static constexpr IID iid = VORM_GUID("{22F03340-547D-101B-8E65-08002B2BD119}");
  virtual HRESULT SetGUID(REFGUID guid) = 0;
  virtual HRESULT SetSource(LPOLESTR source) = 0;
  virtual HRESULT SetDescription(LPOLESTR description) = 0;
  virtual HRESULT SetHelpFile(LPOLESTR helpFile) = 0;
  virtual HRESULT SetHelpContext(DWORD helpContext) = 0;
};

struct ISupportErrorInfo : IUnknown {
  static constexpr IID iid = VORM_GUID("{DF0B3D60-548F-101B-8E65-08002B2BD119}");
  virtual HRESULT InterfaceSupportsErrorInfo(REFIID riid) = 0;
};

struct IEnumVARIANT : IUnknown {
  static constexpr IID iid = VORM_GUID("{00020404-0000-0000-C000-000000000046}");
  virtual HRESULT Next(ULONG count, VARIANT* items, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumVARIANT** copy) = 0;
};

// Connection points.
struct IConnectionPointContainer;

struct CONNECTDATA {
  IUnknown* pUnk;
  DWORD dwCookie;
};

struct IEnumConnections : IUnknown {
  static constexpr IID iid = VORM_GUID("{B196B287-BAB4-101A-B69C-00AA00341D07}");
  virtual HRESULT Next(ULONG count, CONNECTDATA* items, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumConnections** copy) = 0;
};

struct IConnectionPoint : IUnknown {
  static constexpr IID iid = VORM_GUID("{B196B286-BAB4-101A-B69C-00AA00341D07}");
  virtual HRESULT GetConnectionInterface(IID* iid) = 0;
  virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
  virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
  virtual HRESULT Unadvise(DWORD cookie) = 0;
  virtual HRESULT EnumConnections(IEnumConnections** connections) = 0;
};

struct IEnumConnectionPoints : IUnknown {
  static constexpr IID iid = VORM_GUID("{B196B285-BAB4-101A-B69C-00AA00341D07}");
  virtual HRESULT Next(ULONG count, IConnectionPoint** items, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumConnectionPoints** copy) = 0;
};

struct IConnectionPointContainer : IUnknown {
  static constexpr IID iid = VORM_GUID("{B196B284-BAB4-101A-B69C-00AA00341D07}");
  virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) = 0;
  virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) = 0;
};

// Marshalling is never needed in process; the free-threaded marshaler only
// answers this interface so that callers that ask for it find it.
struct IMarshal : IUnknown {
  static constexpr IID iid = VORM_GUID("{00000003-0000-0000-C000-000000000046}");
  virtual HRESULT GetUnmarshalClass(REFIID riid, void* pv, DWORD destContext, void* reserved, DWORD flags,
                                    CLSID* clsid) = 0;
  virtual HRESULT GetMarshalSizeMax(REFIID riid, void* pv, DWORD destContext, void* reserved, DWORD flags,
                                    DWORD* size) = 0;
  virtual HRESULT MarshalInterface(IUnknown* stream, REFIID riid, void* pv, DWORD destContext, void* reserved,
                                   DWORD flags) = 0;
  virtual HRESULT UnmarshalInterface(IUnknown* stream, REFIID riid, void** pv) = 0;
  virtual HRESULT ReleaseMarshalData(IUnknown* stream) = 0;
  virtual HRESULT DisconnectObject(DWORD reserved) = 0;
};

// Monikers and the running-object table, reduced to what binding by display
// name and the table of active objects need.
struct IBindCtx;
struct IMoniker : IUnknown {
  static constexpr IID iid = VORM_GUID("{0000000F-0000-0000-C000-000000000046}");
  virtual HRESULT BindToObject(IBindCtx* context, IMoniker* left, REFIID riid, void** object) = 0;
  virtual HRESULT GetDisplayName(IBindCtx* context, IMoniker* left, LPOLESTR* name) = 0;
  virtual HRESULT IsEqual(IMoniker* other) = 0;
};

struct IBindCtx : IUnknown {
  static constexpr IID iid = VORM_GUID("{0000000E-0000-0000-C000-000000000046}");
};

struct IRunningObjectTable : IUnknown {
  static constexpr IID iid = VORM_GUID("{00000010-0000-0000-C000-000000000046}");
  virtual HRESULT Register(DWORD flags, IUnknown* object, IMoniker* name, DWORD* cookie) = 0;
  virtual HRESULT Revoke(DWORD cookie) = 0;
  virtual HRESULT IsRunning(IMoniker* name) = 0;
  virtual HRESULT GetObject(IMoniker* name, IUnknown** object) = 0;
};

// Add-in connection and Office command-bar interfaces are declared by the
// word-processor layer, which owns them.
