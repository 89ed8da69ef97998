/*
 * Connects the add-in object to the word processor and routes button clicks and application events
 * to its handlers. The constructor gives each sink an id, and SinkTable pairs those ids with
 * handler methods. OnConnection stores the application and attaches the object-model layer,
 * OnAddInsUpdate connects the application events, and ConnectButtonSinks connects the clicks of
 * the buttons present at that moment. A process-wide flag leaves the application events to one
 * object at a time, and the destructor undoes the connections.
 */
#include "addin/vormwordaddin.h"

#include <array>

#include "wordops/wordapplication.h"
#include "platform/com/runtime.h"
#include "platform/word/om/appevents.h"

namespace vorm::addin {
bool ApplicationEventsConnected = false;
}

using vorm::addin::ApplicationEventsConnected;

VormWordAddIn::VormWordAddIn() {
  // The ids 1 to 33 and 100 must match the rows of SinkTable, which tie each id to its handler.
  for (int i = 1; i <= kButtonCount; ++i)
    buttonSinks_[i].Init(this, i, Office::DIID__CommandBarButtonEvents);
  applicationSink_.Init(this, kApplicationSink, Word::DIID_ApplicationEvents2);
}

// The sinks are part of this object: they leave the controls and the
// application before it goes, so no event ever reaches a freed sink.
VormWordAddIn::~VormWordAddIn() {
  for (int i = 1; i <= kButtonCount; ++i)
    if (buttonSinks_[i].IsAdvised() && sinkSources_[i]) buttonSinks_[i].Unadvise(sinkSources_[i]);
  // Only the object that set the process-wide flag clears it; another one going away leaves the
  // flag as it is.
  if (applicationEventsHere_) {
    if (applicationSink_.IsAdvised() && application) applicationSink_.Unadvise(application);
    ApplicationEventsConnected = false;
  }
  for (int i = 1; i <= kButtonCount; ++i) {
    sinkSources_[i] = nullptr;
    buttons[i] = nullptr;
  }
  menuBar = nullptr;
  application = nullptr;
}

const vorm::atl::DispMember* VormWordAddIn::DispatchTable() {
  static const vorm::atl::DispMember table[] = {{}};
  return table;
}

const vorm::atl::SinkEntry* VormWordAddIn::SinkTable() {
  using namespace vorm::atl;
  using A = VormWordAddIn;
  static const auto table = [] {
    // 33 button rows and 7 application rows fill 40 of the 41 places; a further event needs the 8
    // raised, or the empty end row is lost.
    std::array<SinkEntry, kButtonCount + 8> t{};
    size_t n = 0;
    for (int i = 1; i <= kButtonCount; ++i)
      t[n++] = SinkHandler<A, &A::OnButtonClick>(i, Office::DIID__CommandBarButtonEvents, Office::kCommandBarButtonClick);
    const IID& events = Word::DIID_ApplicationEvents2;
    t[n++] = SinkHandler<A, &A::OnStartup>(kApplicationSink, events, Word::kEventStartup);
    t[n++] = SinkHandler<A, &A::OnQuit>(kApplicationSink, events, Word::kEventQuit);
    t[n++] = SinkHandler<A, &A::OnDocumentOpen>(kApplicationSink, events, Word::kEventDocumentOpen);
    t[n++] = SinkHandler<A, &A::OnDocumentBeforeClose>(kApplicationSink, events, Word::kEventDocumentBeforeClose);
    t[n++] = SinkHandler<A, &A::OnNewDocument>(kApplicationSink, events, Word::kEventNewDocument);
    t[n++] = SinkHandler<A, &A::OnWindowActivate>(kApplicationSink, events, Word::kEventWindowActivate);
    t[n++] = SinkHandler<A, &A::OnWindowDeactivate>(kApplicationSink, events, Word::kEventWindowDeactivate);
    return t;  // the last row stays empty: it ends the table
  }();
  return table.data();
}

HRESULT VormWordAddIn::OnConnection(IDispatch* app, AddInDesignerObjects::ext_ConnectMode mode, IDispatch*,
                                    SAFEARRAY** custom) {
  if (!app) return E_POINTER;
  application = app;
  CoInitialize(nullptr);
  try {
    AttachWordApplication(application);
  } catch (const _com_error& error) {
    // Not the word processor's application: the word processor hears why.
    return error.Error();
  }
  // An add-in loaded after the start gets no OnStartupComplete from the word processor, so the
  // call is made here.
  if (mode != AddInDesignerObjects::ext_cm_Startup) OnStartupComplete(custom);
  return S_OK;
}

HRESULT VormWordAddIn::OnDisconnection(AddInDesignerObjects::ext_DisconnectMode, SAFEARRAY**) {
  HRESULT result = S_OK;
  try {
    DetachWordApplication();
  } catch (const _com_error& error) {
    // Not connected (or connected twice over): reported, never thrown at the word processor.
    result = error.Error();
  }
  // Reached after a failed detach too, to pair with the CoInitialize in OnConnection.
  CoUninitialize();
  return result;
}

HRESULT VormWordAddIn::OnAddInsUpdate(SAFEARRAY**) {
  if (!ApplicationEventsConnected) {
    applicationSink_.Advise(application);
    ApplicationEventsConnected = true;
    applicationEventsHere_ = true;
  }
  return S_OK;
}

HRESULT VormWordAddIn::OnStartupComplete(SAFEARRAY**) { return S_OK; }

HRESULT VormWordAddIn::OnBeginShutdown(SAFEARRAY**) { return S_OK; }

HRESULT VormWordAddIn::InterfaceSupportsErrorInfo(REFIID riid) {
  return riid == IVormWordAddIn::iid ? S_OK : S_FALSE;
}

void VormWordAddIn::ConnectButtonSinks() {
  for (int i = 1; i <= kButtonCount; ++i) {
    if (!buttonSinks_[i].IsAdvised()) continue;
    // Uses the source remembered at Advise, since buttons[i] may hold another control by now.
    if (sinkSources_[i]) buttonSinks_[i].Unadvise(sinkSources_[i]);
    sinkSources_[i] = nullptr;
  }
  for (int i = 1; i <= kButtonCount; ++i) {
    if (!buttons[i]) continue;
    // Remembered only on success, so an empty slot means there is nothing to unadvise.
    if (SUCCEEDED(buttonSinks_[i].Advise(buttons[i]))) sinkSources_[i] = buttons[i];
  }
}
