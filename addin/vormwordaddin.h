// The add-in class that the word processor connects: VormWordAddIn keeps the
// word processor's application, hands it to the add-in's object-model layer,
// connects its event sinks and forwards every event to the handlers of the
// menu (button clicks) and of the application events. Nothing of the system
// (settings, log, resources, domains) is touched when it is connected; the
// first document event of a system document does that.
#pragma once

#include "base/vormstring.h"
#include "platform/com/atl/coclass.h"
#include "platform/com/atl/dispatch.h"
#include "platform/com/atl/dispevent.h"
#include "platform/com/atl/objectroot.h"
#include "platform/word/om/addins.h"
#include "platform/word/om/commandbars.h"

// The add-in's own dual interface; it has no members of its own.
struct IVormWordAddIn : IDispatch {
  static constexpr IID iid = VORM_GUID("{9F7A01CE-7B67-4C7C-BA55-80304798F749}");
};

inline constexpr CLSID CLSID_VormWordAddIn = VORM_GUID("{E15325EF-D340-4427-886C-7D58605F9A0A}");
inline constexpr GUID LIBID_VORMWORDLib = VORM_GUID("{F29FAAF7-AC67-4173-9918-BD059AC8818F}");

class VormWordAddIn : public vorm::atl::ObjectRoot,
                      public vorm::atl::DispatchImpl<VormWordAddIn, IVormWordAddIn>,
                      public vorm::atl::DispatchImpl<VormWordAddIn, AddInDesignerObjects::IDTExtensibility2>,
                      public ISupportErrorInfo,
                      public vorm::atl::CoClass<VormWordAddIn, &CLSID_VormWordAddIn> {
 public:
  // Buttons are numbered 1 to 33; slot 0 is never used.
  static constexpr int kButtonCount = 33;
  static constexpr int kApplicationSink = 100;

  VORM_BEGIN_INTERFACE_TABLE(VormWordAddIn)
  VORM_INTERFACE(IVormWordAddIn)
  VORM_INTERFACE2(IDispatch, IVormWordAddIn)
  VORM_INTERFACE(AddInDesignerObjects::IDTExtensibility2)
  VORM_INTERFACE(ISupportErrorInfo)
  VORM_END_INTERFACE_TABLE()

  VormWordAddIn();
  ~VormWordAddIn();

  static const vorm::atl::DispMember* DispatchTable();
  static const vorm::atl::SinkEntry* SinkTable();

  // IDTExtensibility2. Each returns an HRESULT; nothing thrown leaves them.
  HRESULT OnConnection(IDispatch* application, AddInDesignerObjects::ext_ConnectMode mode, IDispatch* addIn,
                       SAFEARRAY** custom) override;
  HRESULT OnDisconnection(AddInDesignerObjects::ext_DisconnectMode mode, SAFEARRAY** custom) override;
  HRESULT OnAddInsUpdate(SAFEARRAY** custom) override;
  HRESULT OnStartupComplete(SAFEARRAY** custom) override;
  HRESULT OnBeginShutdown(SAFEARRAY** custom) override;

  // ISupportErrorInfo: S_OK for IVormWordAddIn only.
  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

  // The application events (addinevents.cpp). Nothing thrown leaves them:
  // a failure is written to the log.
  void OnStartup();
  void OnQuit();
  void OnDocumentOpen(IDispatch** document);
  void OnDocumentBeforeClose(IDispatch* document, SHORT* cancel);
  void OnNewDocument(IDispatch** document);
  void OnWindowActivate(IDispatch* document, IDispatch** window);
  void OnWindowDeactivate(IDispatch* document, IDispatch** window);
  // The click of any button (addinmenu.cpp): S_OK, or the failure of the
  // generating command it ran, with its error information.
  HRESULT OnButtonClick(IDispatch* control, SHORT* cancelDefault);

  // First disconnects every button's sink from the control it serves, then
  // connects the sink of each numbered button to its control.
  void ConnectButtonSinks();

  // The word processor's application as OnConnection received it.
  IDispatchPtr application;
  // The active menu bar, kept by the menu's binding.
  Office::CommandBarPtr menuBar;
  // The numbered buttons.
  Office::CommandBarControlPtr buttons[kButtonCount + 1];
  // What a button's "VormMacros:" parameter said once it was taken off the
  // control, kept per button so later clicks still see it.
  VormString buttonParameters[kButtonCount + 1];

 private:
  vorm::atl::DispEventSink buttonSinks_[kButtonCount + 1];
  IUnknownPtr sinkSources_[kButtonCount + 1];  // the control each button sink is connected to
  vorm::atl::DispEventSink applicationSink_;
  bool applicationEventsHere_ = false;  // this object holds the process's application-events connection
};

namespace vorm::addin {

// Whether the application-events sink is connected in this process (once).
extern bool ApplicationEventsConnected;

}  // namespace vorm::addin
