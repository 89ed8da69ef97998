// The web-page generator's COM class, the contract between the add-in, which
// creates it by its ProgID for one operation, and libLindel.so, which serves
// it. It lives here, below both, so that the two sides compile against one
// declaration and cannot drift apart slot by slot. Header only: no code.
//
// The interface's slots follow IDispatch's in this order; its dispatch
// identifiers are the positions 1 to 11. Every method answers S_OK and
// reports through its out value; a failure inside is the server's to record.
#pragma once

#include "platform/com/comdef.h"

inline constexpr const char* kLindelerateProgId = "Lindel.Lindelerate";
inline constexpr const char* kLindelerateVersionProgId = "Lindel.Lindelerate.1";
inline constexpr CLSID CLSID_Lindelerate = VORM_GUID("{45B15E68-B780-4E3C-B986-CF1DCFBB601D}");
inline constexpr GUID LIBID_LINDELLib = VORM_GUID("{DED5213A-9CD7-4C4A-BC27-072229692E93}");

struct ILindelerate : IDispatch {
  static constexpr IID iid = VORM_GUID("{CD42F93F-EE9F-40D0-904D-BE1467ACF49D}");
  // Fills the saved web page; `Success` answers a PageFilling (below). A
  // page saved into a working folder of its page (platform/win/webpagefiles.h)
  // is put in place only when whole.
  virtual HRESULT Generate(BSTR FileName, LONG* Success) = 0;
  virtual HRESULT ConvertToXML(BSTR FileName, LONG* Success) = 0;
  virtual HRESULT BuildVormNode(BSTR FileName, LONG* Success) = 0;
  // Non-zero when the generator is ready.
  virtual HRESULT Init(LONG* Success) = 0;
  virtual HRESULT Clean() = 0;
  virtual HRESULT Merging(BSTR InFileName, BSTR OutFileName, BSTR SearchText, LONG Index, LONG* Success) = 0;
  // Fills the saved web page from the objects of the locator; `Success`
  // answers a PageFilling (below).
  virtual HRESULT GenerateFromObjectIds(BSTR FileName, BSTR DomainName, BSTR ObjectIds, LONG* Success) = 0;
  virtual HRESULT GenerateFromLink(BSTR FileName, BSTR ArtifactLocator, BSTR ServerURL, LONG* Success) = 0;
  virtual HRESULT SetRegString(BSTR Root, BSTR KeyString, BSTR ValueName, BSTR ValueData) = 0;
  // The registry value's text ("HKCU" or "HKLM" as the root), "" when absent.
  virtual HRESULT GetRegString(BSTR Root, BSTR KeyString, BSTR ValueName, BSTR* ValueData) = 0;
  virtual HRESULT RefreshDomains() = 0;
};
// What Generate, GenerateFromObjectIds and GenerateFromLink answer: 0 when
// the page was filled whole, else why it was not. A page that is not whole
// leaves the reason, as the user was told it, as the thread's COM error
// information (GetErrorInfo), as a failing call leaves it.
enum PageFilling : LONG {
  kPageFilled = 0,
  kPageCancelled = 1,       // the user cancelled the run
  kPageLoginCancelled = 2,  // the user cancelled a log-in the run asked for
  kPageFailed = 3,          // the run failed or listed errors
};

_COM_SMARTPTR_TYPEDEF(ILindelerate, uuidof<ILindelerate>());
