// The interface of the suite library's object ("HalvernSuite.SuiteObjects",
// libVormSuite.so) that the add-in calls: a product registers its name,
// version and six texts once, then asks for the suite's About box, for
// extended help, and for the display of a COM error. The server owns the
// contract, so it is declared here; the add-in's client side includes it.
//
// Slot order (IUnknown 0-2, IDispatch 3-6, then):
//   7 Register  8 SetProductText  9 AboutSuite  10 IsExtendedHelpAvailable
//   11 InvokeExtendedHelp  12 DisplayError
// The same members answer late binding by name.
//
// A failing call answers an HRESULT with error information whose
// description says what went wrong; the wrappers without prefix raise a
// _com_error carrying it.
#pragma once

#include "platform/com/comdef.h"
#include "platform/com/raisingcall.h"

namespace HalvernSuite {

inline constexpr CLSID CLSID_SuiteObjects = VORM_GUID("{6B1C3E52-7A0D-4F7B-9D1E-3C58A2F0B914}");
inline constexpr const char* kSuiteObjectsProgId = "HalvernSuite.SuiteObjects";

// Where the server finds its fixture: HKEY_LOCAL_MACHINE\<key>, value
// "Fixture" naming a JSON file (see the server's README.md). Without one the
// server answers from its defaults.
inline constexpr const char* kSuiteKey = "SOFTWARE\\Halvern Software\\Suite";
inline constexpr const char* kSuiteFixtureValue = "Fixture";

// The six product texts a product hands over, in this order.
inline constexpr long kProductTextCount = 6;

struct ISuiteObjects;
_COM_SMARTPTR_TYPEDEF(ISuiteObjects, uuidof<ISuiteObjects>());

struct ISuiteObjects : IDispatch {
  static constexpr IID iid = VORM_GUID("{0C9E4D27-52B3-4B8A-A6F1-7E2D90C3B5A8}");
  // The product that uses the object: its name and version.
  virtual HRESULT raw_Register(BSTR product, FLOAT version) = 0;                       // 7
  // One of the product's texts, index 0 to kProductTextCount - 1.
  virtual HRESULT raw_SetProductText(LONG index, BSTR text) = 0;                      // 8
  // Shows the suite's About box (a message box through the dialog driver).
  virtual HRESULT raw_AboutSuite() = 0;                                               // 9
  virtual HRESULT raw_IsExtendedHelpAvailable(VARIANT_BOOL* available) = 0;           // 10
  // Opens the extended help with its viewer, without waiting.
  virtual HRESULT raw_InvokeExtendedHelp() = 0;                                       // 11
  // Shows a COM error: its description (or, without one, the code) and source.
  virtual HRESULT raw_DisplayError(LONG code, BSTR description, BSTR source) = 0;    // 12

  void Register(const _bstr_t& product, float version) {
    vorm::com::CheckResult(raw_Register(vorm::com::Raw(product), version), this, iid);
  }
  void SetProductText(long index, const _bstr_t& text) {
    vorm::com::CheckResult(raw_SetProductText(index, vorm::com::Raw(text)), this, iid);
  }
  void AboutSuite() { vorm::com::CheckResult(raw_AboutSuite(), this, iid); }
  bool IsExtendedHelpAvailable() {
    VARIANT_BOOL available = VARIANT_FALSE;
    vorm::com::CheckResult(raw_IsExtendedHelpAvailable(&available), this, iid);
    return available != VARIANT_FALSE;
  }
  void InvokeExtendedHelp() { vorm::com::CheckResult(raw_InvokeExtendedHelp(), this, iid); }
  void DisplayError(HRESULT code, const _bstr_t& description, const _bstr_t& source) {
    vorm::com::CheckResult(raw_DisplayError(code, vorm::com::Raw(description), vorm::com::Raw(source)), this, iid);
  }
};

}  // namespace HalvernSuite
