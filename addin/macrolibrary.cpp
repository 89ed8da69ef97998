#include "addin/macrolibrary.h"

#include <iostream>
#include <optional>

#include "addin/commandwrapper.h"
#include "addin/webpagerun.h"
#include "base/lindelerate.h"
#include "wordops/worddocstate.h"
#include "wordops/worddocuments.h"
#include "wordops/wordhelpers.h"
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
  VormString page;
  try {
    page = WebPageNameOf(document);
    SaveActiveDocumentAsWebPage(false, document);
  } catch (const _com_error& error) {
    // A name without an extension is refused in the page's own message.
    const VormString reason = vorm::wordops::Text(error.Description());
    if (page.isEmpty()) throw VormStatus(kStatusCommandFailed, reason);
    throw SaveFailure(SaveStep::kPage, page, reason);
  }
}

// Saving the template as the page makes the open document the page, in its
// working folder, which goes: when the command ends, that document closes
// (it is saved) and the template opens again from its file.
class TemplateReopened {
 public:
  TemplateReopened() : template_(GetActiveDocumentFullName()) {}
  ~TemplateReopened() {
    try {
      if (GetActiveDocumentFullName() == template_) return;
      CloseActiveDocument(kDiscardChanges);
      OpenWordDocument(template_, false);
    } catch (const _com_error& error) {
      std::cerr << "*** The template " << template_.str() << " was not opened again: "
                << static_cast<const char*>(error.Description()) << std::endl;
    }
  }
  TemplateReopened(const TemplateReopened&) = delete;
  TemplateReopened& operator=(const TemplateReopened&) = delete;

 private:
  static constexpr short kDiscardChanges = 0;
  VormString template_;
};

}  // namespace

// A save that failed fails the command, as a generating command's failure
// does: its caller (a script step) is told why, not only the user.
int mSaveAsWebPage() {
  return RunReporting("mSaveAsWebPage", [] {
    SaveBesideAsWebPage();
    return VormString();
  });
}

int mGenerateWebPage() {
  return RunReporting("mGenerateWebPage", [] {
    // Refused before anything is written: the page is made from the template.
    if (const std::optional<VormString> refused = WebPageRefusal()) return *refused;
    // The generator first: a page nobody can generate is not written.
    ILindeleratePtr lindel;
    const HRESULT created = lindel.CreateInstance(kLindelerateProgId);
    if (created == REGDB_E_CLASSNOTREG || created == CO_E_CLASSSTRING) ThrowNotAvailable("the web-page generator");
    if (FAILED(created)) {
      ShowResourceMessage(kMsgNoWebPageGenerator, MB_OK | MB_ICONERROR);
      return LoadResourceString(kMsgNoWebPageGenerator);
    }
    // The template is opened again from its file once the page is made:
    // changes it has not saved are saved first, as for a report.
    if (IsActiveDocumentDirty()) {
      if (!AskYesNo(kMsgSaveBeforeReportQuestion)) return LoadResourceString(kMsgStatusCancelled);
      if (!SaveActiveDocumentUnderItsName()) return LoadResourceString(kMsgSaveFailed);
    }
    const WorkingWebPage page(GetActiveDocumentFullName());
    const TemplateReopened reopened;
    page.saveActiveDocument();
    LONG ready = 0;
    lindel->Init(&ready);
    // The generator showed why it did not start.
    if (!ready) return LoadResourceString(kMsgWebPageGeneratorNotStarted);
    // It fills the page where it was saved and puts it in place when whole;
    // else it keeps it beside the earlier page and says so.
    LONG filling = kPageFilled;
    lindel->Generate(_bstr_t(page.working().c_str()), &filling);
    return PageFillingReason(filling);
  });
}

}  // namespace vorm::addin
