#include "addin/macrolibrary.h"

#include "addin/commandwrapper.h"
#include "addin/lindelerate.h"
#include "wordops/worddocuments.h"
#include "base/messagebox.h"
#include "base/messageids.h"
#include "platform/win/messagebox.h"

namespace vorm::addin {

int mSaveAsWebPage() {
  return RunWrapped("mSaveAsWebPage", [] {
    SaveActiveDocumentAsWebPage(0, VormString());
    return 1;
  });
}

int mGenerateWebPage() {
  return RunWrapped("mGenerateWebPage", [] {
    SaveActiveDocumentAsWebPage(0, VormString());
    const VormString page = GetActiveDocumentFullName();
    ILindeleratePtr lindel;
    if (FAILED(lindel.CreateInstance(kLindelerateProgId))) {
      ShowResourceMessage(kMsgNoWebPageGenerator, MB_OK | MB_ICONERROR);
      return 0;
    }
    LONG ready = 0;
    lindel->Init(&ready);
    if (!ready) return 0;
    LONG ignored = 0;
    lindel->Generate(_bstr_t(page.c_str()), &ignored);
    return 1;
  });
}

}  // namespace vorm::addin
