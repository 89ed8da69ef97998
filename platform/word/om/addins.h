// Add-ins: the application's list of loaded templates and add-in libraries
// (AddIns), and the interface through which COM add-ins are connected
// (IDTExtensibility2).
#pragma once

#include "platform/word/om/wordom.h"

namespace vorm::word::om {

// Where COM add-ins register to be loaded (HKEY_CURRENT_USER): a key per
// ProgID with its LoadBehavior.
inline constexpr const char* kAddInsKey = "Software\\Vorm\\Word Processor\\Addins";

}  // namespace vorm::word::om

namespace Word {

struct AddIns;
struct AddIn;
_COM_SMARTPTR_TYPEDEF(AddIns, uuidof<AddIns>());
_COM_SMARTPTR_TYPEDEF(AddIn, uuidof<AddIn>());

// The templates and libraries loaded as add-ins, in the order they were added.
struct AddIns : IDispatch {
  static constexpr IID iid = VORM_GUID("{4D1C1A90-6C43-4B57-9E1E-2F0B7C3E5A11}");
  VORM_WORD_GET(LONG, Count)
  // By 1-based number or by name or full name (ignoring case).
  virtual HRESULT raw_Item(VARIANT* index, AddIn** addIn) = 0;
  template <class Q = AddIn>
  _com_ptr_t<Q> Item(VARIANT* index) {
    Q* a = nullptr;
    VORM_WORD_CHECK(raw_Item(index, &a));
    return _com_ptr_t<Q>(a, false);
  }
  // Adds a template (its menus and macros become global) or an add-in
  // library; Install (default true) loads it now, which for a library means
  // its wdAutoOpen runs.
  virtual HRESULT raw_Add(BSTR FileName, VARIANT* Install, AddIn** addIn) = 0;
  template <class Q = AddIn>
  _com_ptr_t<Q> Add(const _bstr_t& FileName, VARIANT* Install = vorm::word::om::Missing()) {
    Q* a = nullptr;
    VORM_WORD_CHECK(raw_Add(static_cast<BSTR>(FileName), Install, &a));
    return _com_ptr_t<Q>(a, false);
  }
};

struct AddIn : IDispatch {
  static constexpr IID iid = VORM_GUID("{4D1C1A91-6C43-4B57-9E1E-2F0B7C3E5A11}");
  // The file name, its folder and both.
  VORM_WORD_GET_TEXT(Name)
  VORM_WORD_GET_TEXT(Path)
  VORM_WORD_GET_TEXT(FullName)
  // Loaded now; setting it false unloads (a library gets wdAutoRemove).
  VORM_WORD_PROP(VARIANT_BOOL, Installed)
  VORM_WORD_GET(VARIANT_BOOL, Compiled)  // true for a library
  // Unloads and leaves the list.
  VORM_WORD_METHOD0(Delete)
};

}  // namespace Word

namespace AddInDesignerObjects {

enum ext_ConnectMode { ext_cm_AfterStartup = 0, ext_cm_Startup = 1, ext_cm_External = 2, ext_cm_CommandLine = 3 };
enum ext_DisconnectMode { ext_dm_HostShutdown = 0, ext_dm_UserClosed = 1 };

// What a COM add-in implements so that the host can connect it. The host
// calls these through the vtable, in this order after IDispatch's own.
struct IDTExtensibility2 : IDispatch {
  static constexpr IID iid = VORM_GUID("{B65AD801-ABAF-11D0-BB8B-00A0C90F2744}");
  virtual HRESULT OnConnection(IDispatch* Application, ext_ConnectMode ConnectMode, IDispatch* AddInInst,
                               SAFEARRAY** custom) = 0;
  virtual HRESULT OnDisconnection(ext_DisconnectMode RemoveMode, SAFEARRAY** custom) = 0;
  virtual HRESULT OnAddInsUpdate(SAFEARRAY** custom) = 0;
  virtual HRESULT OnStartupComplete(SAFEARRAY** custom) = 0;
  virtual HRESULT OnBeginShutdown(SAFEARRAY** custom) = 0;
};
_COM_SMARTPTR_TYPEDEF(IDTExtensibility2, uuidof<IDTExtensibility2>());

}  // namespace AddInDesignerObjects
