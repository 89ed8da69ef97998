// What refuses a page, the working page of a generated web page and the
// reason a run gave (webpagerun.h).
#include "addin/webpagerun.h"

#include <cstring>
#include <iostream>

#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/status.h"
#include "document/wordoperation.h"
#include "generator/core/annotationcommand.h"
#include "generator/core/annotationcommandlist.h"
#include "generator/core/commandsoutside.h"
#include "generator/core/commandwords.h"
#include "generator/core/sectionsacrosscells.h"
#include "platform/com/comdef.h"
#include "platform/com/errorinfo.h"
#include "platform/win/webpagefiles.h"
#include "wordops/worddocuments.h"
#include "wordops/wordhelpers.h"
#include "wordops/wordselection.h"

namespace vorm::addin {

namespace {

// Whether the active document holds a LINK mark, which only a generation
// within the document writes.
bool HoldsGeneratedBlocks() {
  Word::CommentsPtr comments;
  GetActiveDocumentComments(comments);
  AnnotationCommandList list(comments);
  list.reset();
  for (AnnotationCommand* entry = &list.current(); !entry->isEmpty(); entry = &list.next())
    if (entry->isLink()) return true;
  return false;
}

// Why a section written as text whose REPEAT reaches across table cells
// refuses the page, as it refuses a report: the page would write every
// block into the cells of the one row (generator/core/sectionsacrosscells.h).
std::optional<VormString> SectionAcrossCells() {
  Word::CommentsPtr comments;
  GetActiveDocumentComments(comments);
  WordOperation operation(true, false);
  AnnotationCommandList list(comments, true);
  const AnnotationCommand* repeat = vorm::generator::RepeatAcrossCells(list);
  if (!repeat) return std::nullopt;
  return FormatResourceString(kMsgRepeatAcrossCells, vorm::generator::CommandAndPlace(*repeat));
}

}  // namespace

std::optional<VormString> WebPageRefusal() {
  if (HoldsGeneratedBlocks()) {
    ShowWarning(kMsgWebPageFromGeneratedBlocks);
    return LoadResourceString(kMsgWebPageFromGeneratedBlocks);
  }
  std::optional<VormString> refused = vorm::generator::CommandOutsideTextRefusal();
  if (!refused) refused = SectionAcrossCells();
  if (refused) ShowWarning(*refused);
  return refused;
}

WorkingWebPage::WorkingWebPage(const VormString& file) : page_(WebPageNameOf(file)) {
  int error = 0;
  working_ = VormString(vorm::win::MakeWorkingPage(page_.str(), error).c_str());
  if (working_.isEmpty())
    throw VormStatus(kStatusCommandFailed, FormatResourceString(kMsgWebPageNotSaved, page_, std::strerror(error)));
}

void WorkingWebPage::saveActiveDocument() const {
  try {
    SaveActiveDocumentAsWebPage(false, working_);
  } catch (const _com_error& error) {
    throw SaveFailure(SaveStep::kPage, page_, vorm::wordops::Text(error.Description()));
  }
}

WorkingWebPage::~WorkingWebPage() { vorm::win::DropWorkingPage(working_.str()); }

VormString PageFillingReason(LONG filling) {
  if (filling == kPageFilled) return VormString();
  IErrorInfo* info = nullptr;
  VormString reason;
  if (GetErrorInfo(0, &info) == S_OK && info) {
    BSTR description = nullptr;
    if (SUCCEEDED(info->GetDescription(&description)) && description)
      reason = VormString(static_cast<const char*>(_bstr_t(description, false)));
    info->Release();
  }
  if (reason.isEmpty())
    reason = LoadResourceString(filling == kPageLoginCancelled ? kMsgLoginCancelled
                                : filling == kPageCancelled    ? kMsgStatusCancelled
                                                               : kMsgNothingGenerated);
  // Told on standard error as a report's end is.
  std::cerr << "--- " << reason.str() << std::endl;
  return reason;
}

}  // namespace vorm::addin
