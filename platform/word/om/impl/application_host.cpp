// The application's host members: each is answered by the host program's
// extension; an application nobody hosts has none of them.
#include "platform/word/om/impl/application.h"

#include "platform/com/errorinfo.h"

#include "platform/word/om/addins.h"
#include "platform/word/om/commandbars.h"

namespace vorm::word::om {

namespace {

// Fail has to throw, since the line after it dereferences the pointer. The members below can
// therefore call through the result without a null test of their own.
ApplicationExtension& HostOf(ApplicationExtension* extension) {
  if (!extension)
    Fail(kErrNotAvailable, "This method or property is not available because the application has no host program.");
  return *extension;
}

// A failure the host returned, with the error information it left.
void CheckHost(HRESULT hr) {
  if (!FAILED(hr)) return;
  IErrorInfo* info = nullptr;
  // GetErrorInfo returns S_FALSE when the thread has no error object; the exception then carries
  // the code alone.
  if (GetErrorInfo(0, &info) != S_OK) info = nullptr;
  // The exception takes over the reference GetErrorInfo handed out, so there is no Release here.
  throw _com_error(hr, info);
}

}  // namespace

// The members from here on share one path: HostOf finds the host, the call is forwarded, CheckHost
// throws on failure, and Safely turns the exception back into an HRESULT.
HRESULT CApplication::get_AddIns(Word::AddIns** v) {
  return Safely([&] { CheckHost(HostOf(extension_).GetAddIns(&Out(v))); });
}
HRESULT CApplication::get_CommandBars(Office::CommandBars** v) {
  return Safely([&] { CheckHost(HostOf(extension_).GetCommandBars(&Out(v))); });
}
HRESULT CApplication::get_CustomizationContext(IDispatch** v) {
  return Safely([&] { CheckHost(HostOf(extension_).GetCustomizationContext(&Out(v))); });
}
HRESULT CApplication::put_CustomizationContext(IDispatch* v) {
  return Safely([&] { CheckHost(HostOf(extension_).PutCustomizationContext(v)); });
}
HRESULT CApplication::get_WordBasic(IDispatch** v) {
  return Safely([&] { CheckHost(HostOf(extension_).GetWordBasic(&Out(v))); });
}
HRESULT CApplication::raw_Run(BSTR MacroName, VARIANT* a1, VARIANT* a2, VARIANT* a3, VARIANT* a4, VARIANT* a5, VARIANT* a6, VARIANT* a7, VARIANT* a8, VARIANT* a9, VARIANT* a10, VARIANT* a11, VARIANT* a12, VARIANT* a13, VARIANT* a14, VARIANT* a15, VARIANT* a16, VARIANT* a17, VARIANT* a18, VARIANT* a19, VARIANT* a20, VARIANT* a21, VARIANT* a22, VARIANT* a23, VARIANT* a24, VARIANT* a25, VARIANT* a26, VARIANT* a27, VARIANT* a28, VARIANT* a29, VARIANT* a30, VARIANT* result) {
  return Safely([&] {
    // Gathers the arguments in order, a1 at args[0] and a30 at args[29]. The array lives only as
    // long as this call.
    VARIANT* args[30] = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30};
    CheckHost(HostOf(extension_).Run(MacroName, args, result));
  });
}
// Only SaveChanges reaches the host; the other two arguments are ignored.
HRESULT CApplication::raw_Quit(VARIANT* SaveChanges, VARIANT*, VARIANT*) {
  return Safely([&] { CheckHost(HostOf(extension_).Quit(SaveChanges)); });
}

}  // namespace vorm::word::om
