#include "addin/macrolibrary.h"

#include "addin/commandwrapper.h"
#include "base/lindelerate.h"
#include "generator/core/annotationcommandlist.h"
#include "wordops/worddocuments.h"
#include "wordops/wordselection.h"
#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "platform/com/comdef.h"
#include "platform/win/messagebox.h"

namespace vorm::addin {

namespace {

// By its full name, so that the page goes beside the document, not into
// whatever folder the word processor runs in.
void SaveBesideAsWebPage() {
  const VormString document = GetActiveDocumentFullName();
  try {
    SaveActiveDocumentAsWebPage(false, document);
  } catch (const _com_error& error) {
    // The word processor's reason names the page's file and the system's.
    throw SaveFailure(SaveStep::kPage, document, VormString(static_cast<const char*>(error.Description())));
  }
}

// Whether the active document holds blocks generated within it (Generate
// Batch, the generator dialog), each between LINK marks. The web-page
// generator wraps no LINK region: such a document gives no page, only a
// MASTER whose REPEAT it cannot find.
bool HoldsGeneratedBlocks() {
  Word::CommentsPtr comments;
  GetActiveDocumentComments(comments);
  AnnotationCommandList list(comments);
  list.reset();
  for (AnnotationCommand* entry = &list.current(); !entry->isEmpty(); entry = &list.next())
    if (entry->isLink()) return true;
  return false;
}

}  // namespace

int mSaveAsWebPage() {
  return RunWrapped("mSaveAsWebPage", [] {
    SaveBesideAsWebPage();
    return 1;
  });
}

int mGenerateWebPage() {
  return RunReporting("mGenerateWebPage", [] {
    // Refused before anything is written: the page is made from the template.
    if (HoldsGeneratedBlocks()) {
      ShowWarning(kMsgWebPageFromGeneratedBlocks);
      return LoadResourceString(kMsgWebPageFromGeneratedBlocks);
    }
    // The generator first: saving makes the open document the web page, which
    // must not happen for a page nobody can generate.
    ILindeleratePtr lindel;
    const HRESULT created = lindel.CreateInstance(kLindelerateProgId);
    if (created == REGDB_E_CLASSNOTREG || created == CO_E_CLASSSTRING) ThrowNotAvailable("the web-page generator");
    if (FAILED(created)) {
      ShowResourceMessage(kMsgNoWebPageGenerator, MB_OK | MB_ICONERROR);
      return LoadResourceString(kMsgNoWebPageGenerator);
    }
    SaveBesideAsWebPage();
    const VormString page = GetActiveDocumentFullName();
    LONG ready = 0;
    lindel->Init(&ready);
    // The generator showed why it did not start.
    if (!ready) return LoadResourceString(kMsgWebPageGeneratorNotStarted);
    // What went wrong in the page the generator tells itself: its list of
    // errors beside the page, and its question.
    LONG ignored = 0;
    lindel->Generate(_bstr_t(page.c_str()), &ignored);
    return VormString();
  });
}

}  // namespace vorm::addin
