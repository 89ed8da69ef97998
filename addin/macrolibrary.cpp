#include "addin/macrolibrary.h"

#include "addin/commandwrapper.h"
#include "base/lindelerate.h"
#include "wordops/worddocuments.h"
#include "base/messagebox.h"
#include "base/messageids.h"
#include "platform/win/messagebox.h"

namespace vorm::addin {

namespace {

// By its full name, so that the page goes beside the document, not into
// whatever folder the word processor runs in.
void SaveBesideAsWebPage() { SaveActiveDocumentAsWebPage(false, GetActiveDocumentFullName()); }

}  // namespace

int mSaveAsWebPage() {
  return RunWrapped("mSaveAsWebPage", [] {
    SaveBesideAsWebPage();
    return 1;
  });
}

int mGenerateWebPage() {
  return RunWrapped("mGenerateWebPage", [] {
    // The generator first: saving makes the open document the web page, which
    // must not happen for a page nobody can generate.
    ILindeleratePtr lindel;
    const HRESULT created = lindel.CreateInstance(kLindelerateProgId);
    if (created == REGDB_E_CLASSNOTREG || created == CO_E_CLASSSTRING) ThrowNotAvailable("the web-page generator");
    if (FAILED(created)) {
      ShowResourceMessage(kMsgNoWebPageGenerator, MB_OK | MB_ICONERROR);
      return 0;
    }
    SaveBesideAsWebPage();
    const VormString page = GetActiveDocumentFullName();
    LONG ready = 0;
    lindel->Init(&ready);
    if (!ready) return 0;
    LONG ignored = 0;
    lindel->Generate(_bstr_t(page.c_str()), &ignored);
    return 1;
  });
}

}  // namespace vorm::addin
