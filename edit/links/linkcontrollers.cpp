// LinkEditController and LinkAdjustController; see linkcontrollers.h.
#include "edit/links/linkcontrollers.h"

#include "base/helptopics.h"
#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/status.h"
#include "document/gendoc.h"

// False only when no such place was recorded. Answering No, or a selection that fails, still gives
// true, and LinkAdjustController::convert relies on that to show no second message about the
// outcome.
bool OfferRecordedPlace(RecordedPlaces& work, bool first) {
  if (first ? !work.hasFirstPlace() : !work.hasSecondPlace()) return false;
  // The place offered is the report of the errors the work marked, asked
  // for as every generation asks for its errors.
  if (AskYesNo(kMsgAddErrorSummary)) {
    VormStatus status;
    if (first)
      work.selectFirstPlace(status);
    else
      work.selectSecondPlace(status);
    if (!status.isOk()) status.show();
  }
  return true;
}

// ---------------------------------------------------------------- edit

LinkEditController::LinkEditController() = default;
LinkEditController::~LinkEditController() = default;

int LinkEditController::run(CWnd* parent) {
  LinkListDialog dialog(*this, parent);
  return dialog.DoModal() == IDOK ? 1 : 0;
}

void LinkEditController::help() { ShowHelpTopic(kResTopicEditLink); }

// A failure is shown before the dialog ends as cancelled, so run() then answers 0 and the user has
// seen why.
void LinkEditController::setUp(LinkListDialog& dialog) {
  dialog.clearList();
  dialog.setTitle(kMsgEditLinkTitle);
  VormStatus status;
  findCandidates(dialog, status);
  if (status.isOk()) return;
  status.show();
  dialog.endDialog(IDCANCEL);
}

// Works in dependent steps, each needing the one before: the document, its link work, the element
// at the cursor, the candidates. The context, element and candidates stay in members because
// accept() relinks with the same three.
void LinkEditController::findCandidates(LinkListDialog& dialog, VormStatus& status) {
  VormGenDoc document;
  GetActiveVormGenDoc(document, status);
  if (!status.isOk()) return;
  context_ = NewLinkEditContext(document, status);
  if (!status.isOk()) return;
  int situation = 0;
  GetElementAtCursor(element_, status, 0, true, true, situation);
  if (!status.isOk()) return;
  VormString text;
  candidates_ = VormObjectSet();
  context_->findCandidates(status, element_, candidates_, text);
  if (!status.isOk()) return;
  dialog.setText(text);
  // A text that cannot be read ends the loop with a failed status, on which setUp cancels the
  // dialog, so the user never picks from a partly filled list.
  for (std::uint32_t i = 0; i < candidates_.Length() && status.isOk(); ++i)
    dialog.addEntry(candidates_[i].getDisplayText(status));
}

// The dialog hands back only the text of the entry, so the object is found again by comparing
// display texts with the candidates. Accepted is cleared first, which lets every refusal simply
// return.
void LinkEditController::accept(LinkListDialog& dialog) {
  dialog.setAccepted(0);
  const VormString chosen = dialog.selectedEntry();
  if (chosen.isEmpty()) {
    ShowError(kMsgChooseLinkObject);
    return;
  }
  // The first object of that name, in the order the generator gave them.
  VormStatus status;
  for (std::uint32_t i = 0; i < candidates_.Length(); ++i) {
    const VormString text = candidates_[i].getDisplayText(status);
    if (!status.isOk()) {
      status.show();
      return;
    }
    if (text.str() != chosen.str()) continue;
    VormStatus relinked;
    context_->relink(relinked, element_, candidates_[i]);
    dialog.setAccepted(1);
    return;
  }
  ShowError(kMsgNoLinkObjectNamed, chosen);
}

// ---------------------------------------------------------------- adjust

LinkAdjustController::LinkAdjustController() { progress_.setText(LoadResourceString(kMsgAdjustingLinks)); }
LinkAdjustController::~LinkAdjustController() = default;

int LinkAdjustController::run(CWnd* parent) {
  LinkAdjustDialog dialog(*this, parent);
  return dialog.DoModal() == IDOK ? 1 : 0;
}

void LinkAdjustController::help() { ShowHelpTopic(kResTopicAdjustLinks); }

void LinkAdjustController::setUp(LinkAdjustDialog& dialog) { dialog.setTitle(kMsgAdjustLinksTitle); }

void LinkAdjustController::accept(LinkAdjustDialog& dialog) {
  VormGenDoc document;
  VormStatus status;
  GetActiveVormGenDoc(document, status);
  if (status.isOk())
    convert(dialog, document);
  else
    ShowError(kMsgNoDocumentForLinks);
  dialog.setAccepted(1);
}

// Has no early return, so the progress window is closed on every path, after the message boxes.
void LinkAdjustController::convert(LinkAdjustDialog& dialog, const VormGenDoc& document) {
  VormStatus status;
  progress_.openWindow(status);
  // Asking for the converter sets the status afresh, so a progress window that failed to open does
  // not stop the conversion.
  std::unique_ptr<LinkConversionWork> converter = NewLinkConverter(document, status);
  if (converter)
    converter->convert(status, progress_, dialog.secondText(), dialog.firstText(), dialog.isSecondChecked(),
                       dialog.isFirstChecked());
  // A missing converter must be tested first, since the offer dereferences it; its status then
  // reaches the error text below. When a first place was offered, neither the success nor the
  // failure message appears.
  if (!converter || !OfferRecordedPlace(*converter, true)) {
    if (status.isOk()) {
      VormStatus selected;
      if (dialog.isSecondChecked() && converter->hasSecondPlace()) converter->selectSecondPlace(selected);
      ShowInformation(kMsgLinksAdjusted);
    } else {
      // The reason follows after a blank, as in every status box.
      VormString text = FormatResourceString(kMsgLinksNotAdjusted, status.getText());
      text.append(' ');
      text.append(FormatResourceString(kMsgInBrackets, status.getCodeMessage()));
      ShowError(text);
    }
  }
  VormStatus closed;
  progress_.closeWindow(closed);
}
