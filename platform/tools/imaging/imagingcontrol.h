// The COM object of the imaging control (control.h describes its members):
// a Picture, the drawing context lent out by GetDrawingDC, and the resize
// filter. Internal to the control's library.
#pragma once

#include "platform/com/atl/coclass.h"
#include "platform/com/atl/dispatch.h"
#include "platform/com/atl/objectroot.h"
#include "platform/com/oleobject.h"
#include "platform/tools/imaging/control.h"
#include "platform/tools/imaging/picture.h"
#include "platform/win/gdi.h"

namespace vorm::tools::imaging {

class ImagingControl : public vorm::atl::ObjectRoot,
                       public vorm::atl::DispatchImpl<ImagingControl>,
                       public IOleObject,
                       public IPersistMemory,
                       public vorm::atl::CoClass<ImagingControl, &CLSID_ImagingControl> {
 public:
  ImagingControl() = default;
  ~ImagingControl();

  VORM_BEGIN_INTERFACE_TABLE(ImagingControl)
  VORM_INTERFACE(IDispatch)
  VORM_INTERFACE(IOleObject)
  VORM_INTERFACE(IPersistMemory)
  VORM_INTERFACE2(IPersist, IPersistMemory)
  VORM_END_INTERFACE_TABLE()

  static const vorm::atl::DispMember* DispatchTable();

  // Dispatch members; 16-bit results travel as VT_I2.
  HRESULT get_Width(FLOAT* inches);
  HRESULT get_Height(FLOAT* inches);
  HRESULT get_PictureFormat(VARIANT* code);
  HRESULT get_ResizeFilter(VARIANT* filter);
  HRESULT put_ResizeFilter(LONG filter);
  HRESULT SaveFile(BSTR file, LONG format, LONG bitsPerPixel, LONG quality, LONG flags, VARIANT* result);
  HRESULT CreateBlank(FLOAT width, FLOAT height, LONG bitsPerPixel, VARIANT* result);
  HRESULT GetDrawingDC(LONG* dc);
  HRESULT EndDrawing(VARIANT* result);
  HRESULT Resize(FLOAT width, FLOAT height, LONG flags, VARIANT* result);
  HRESULT LoadFile(BSTR file, LONG bitsPerPixel, LONG firstPage, LONG pageCount, VARIANT* result);

  // IOleObject: only what a container needs to hold the control.
  HRESULT SetClientSite(IOleClientSite* site) override;
  HRESULT GetClientSite(IOleClientSite** site) override;
  HRESULT SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  HRESULT Close(DWORD) override;
  HRESULT SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  HRESULT GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  HRESULT InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  HRESULT GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  HRESULT DoVerb(LONG, MSG*, IOleClientSite*, LONG, HWND, const RECT*) override { return E_NOTIMPL; }
  HRESULT EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
  HRESULT Update() override { return S_OK; }
  HRESULT IsUpToDate() override { return S_OK; }
  HRESULT GetUserClassID(CLSID* clsid) override { return GetClassID(clsid); }
  HRESULT GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
  HRESULT SetExtent(DWORD, SIZE*) override { return E_NOTIMPL; }
  HRESULT GetExtent(DWORD, SIZE*) override { return E_NOTIMPL; }
  HRESULT Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT Unadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  HRESULT GetMiscStatus(DWORD, DWORD* status) override;
  HRESULT SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // IPersistMemory: a new control holds no picture; nothing is stored.
  HRESULT GetClassID(CLSID* clsid) override;
  HRESULT IsDirty() override { return S_FALSE; }
  HRESULT Load(LPVOID, ULONG) override { return E_NOTIMPL; }
  HRESULT Save(LPVOID, BOOL, ULONG) override { return E_NOTIMPL; }
  HRESULT GetSizeMax(ULONG*) override { return E_NOTIMPL; }
  HRESULT InitNew() override;

 private:
  // Gives back the drawing context; with `keep` the drawing lands in the
  // picture (false when it cannot).
  bool EndDrawingContext(bool keep);

  Picture picture_;
  ResizeFilter filter_ = kFilterDefault;
  HDC drawing_ = nullptr;        // lent out by GetDrawingDC
  HBITMAP drawingBitmap_ = nullptr;
  void* drawingBits_ = nullptr;
  HGDIOBJ drawingOriginal_ = nullptr;
};

}  // namespace vorm::tools::imaging
