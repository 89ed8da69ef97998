// The OLE embedding interfaces that a control answers when a client creates
// it in process: IOleObject (the embedded object) and IPersistMemory (its
// initialisation as a new object). Only the slots matter to callers; the
// interfaces their methods take are declared but not modelled, so a control
// answers those methods with E_NOTIMPL.
#pragma once

#include "platform/com/interfaces.h"

struct IOleClientSite;
struct IDataObject;
struct IEnumOLEVERB;
struct IAdviseSink;
struct IEnumSTATDATA;
struct MSG;
struct LOGPALETTE;

struct IPersist : IUnknown {
  static constexpr IID iid = VORM_GUID("{0000010C-0000-0000-C000-000000000046}");
  virtual HRESULT GetClassID(CLSID* clsid) = 0;
};

struct IPersistMemory : IPersist {
  static constexpr IID iid = VORM_GUID("{BD1AE5E0-A6AE-11CE-BD37-504200C10000}");
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(LPVOID memory, ULONG size) = 0;
  virtual HRESULT Save(LPVOID memory, BOOL clearDirty, ULONG size) = 0;
  virtual HRESULT GetSizeMax(ULONG* size) = 0;
  virtual HRESULT InitNew() = 0;
};

struct IOleObject : IUnknown {
  static constexpr IID iid = VORM_GUID("{00000112-0000-0000-C000-000000000046}");
  virtual HRESULT SetClientSite(IOleClientSite* site) = 0;
  virtual HRESULT GetClientSite(IOleClientSite** site) = 0;
  virtual HRESULT SetHostNames(LPCOLESTR application, LPCOLESTR object) = 0;
  virtual HRESULT Close(DWORD saveOption) = 0;
  virtual HRESULT SetMoniker(DWORD which, IMoniker* moniker) = 0;
  virtual HRESULT GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) = 0;
  virtual HRESULT InitFromData(IDataObject* data, BOOL creation, DWORD reserved) = 0;
  virtual HRESULT GetClipboardData(DWORD reserved, IDataObject** data) = 0;
  virtual HRESULT DoVerb(LONG verb, MSG* message, IOleClientSite* site, LONG index, HWND parent,
                         const RECT* position) = 0;
  virtual HRESULT EnumVerbs(IEnumOLEVERB** verbs) = 0;
  virtual HRESULT Update() = 0;
  virtual HRESULT IsUpToDate() = 0;
  virtual HRESULT GetUserClassID(CLSID* clsid) = 0;
  virtual HRESULT GetUserType(DWORD form, LPOLESTR* type) = 0;
  virtual HRESULT SetExtent(DWORD aspect, SIZE* size) = 0;
  virtual HRESULT GetExtent(DWORD aspect, SIZE* size) = 0;
  virtual HRESULT Advise(IAdviseSink* sink, DWORD* connection) = 0;
  virtual HRESULT Unadvise(DWORD connection) = 0;
  virtual HRESULT EnumAdvise(IEnumSTATDATA** advises) = 0;
  virtual HRESULT GetMiscStatus(DWORD aspect, DWORD* status) = 0;
  virtual HRESULT SetColorScheme(LOGPALETTE* palette) = 0;
};
