#include "wordops/wordviews.h"

#include "wordops/wordhelpers.h"
#include "platform/word/om/application.h"
#include "platform/word/om/document.h"
#include "platform/word/om/options.h"
#include "platform/word/om/windows.h"

using namespace vorm::wordops;

namespace {

constexpr LONG kNormalView = 1;
constexpr LONG kCommentsPane = 15;

Word::ViewPtr View() { return CurrentWordApplication()->GetActiveWindow()->GetView(); }
Word::OptionsPtr Options() { return CurrentWordApplication()->GetOptions(); }

}  // namespace

void SetShowFieldCodes(short show) { View()->PutShowFieldCodes(show ? VARIANT_TRUE : VARIANT_FALSE); }
short GetShowFieldCodes() { return View()->GetShowFieldCodes(); }
void SetShowAll(short show) { View()->PutShowAll(show); }
short GetShowAll() { return View()->GetShowAll(); }

void SetNormalView() {
  Word::WindowPtr window = CurrentWordApplication()->GetActiveWindow();
  Word::ViewPtr view = window->GetView();
  if (view->GetSplitSpecial() != 0) {
    view->PutType(kNormalView);
  } else {
    window->GetActivePane()->GetView()->PutType(kNormalView);
  }
}

void SetZoomPercentage(short apply, LONG percentage) {
  if (apply) View()->GetZoom()->PutPercentage(percentage);
}

LONG GetZoomPercentage() { return View()->GetZoom()->GetPercentage(); }

void ShowCommentsPane() { View()->PutSplitSpecial(kCommentsPane); }

void SetScreenUpdating(short update) { CurrentWordApplication()->PutScreenUpdating(update); }
int IsPrintPreview() { return CurrentWordApplication()->GetPrintPreview() == VARIANT_TRUE ? 1 : 0; }
int IsWordVisible() { return CurrentWordApplication()->GetVisible() == VARIANT_TRUE ? 1 : 0; }
VormString GetApplicationName() { return Text(CurrentWordApplication()->GetName()); }
VormString GetApplicationVersion() { return Text(CurrentWordApplication()->GetVersion()); }
VormString GetUserInitials() { return Text(CurrentWordApplication()->GetUserInitials()); }
void SetUserInitials(const VormString& initials) { CurrentWordApplication()->PutUserInitials(_bstr_t(initials.c_str())); }

LONG GetWindowCount() { return CurrentWordApplication()->GetWindows()->GetCount(); }

void ActivateNextWindow() {
  Word::WindowPtr next = CurrentWordApplication()->GetActiveDocument()->GetActiveWindow()->GetNext();
  if (next) next->Activate();
}

void SetSaveInterval(LONG minutes) { Options()->PutSaveInterval(minutes); }
LONG GetSaveInterval() { return Options()->GetSaveInterval(); }
void SetSavePropertiesPrompt(short prompt) { Options()->PutSavePropertiesPrompt(prompt); }
short GetSavePropertiesPrompt() { return Options()->GetSavePropertiesPrompt(); }
void SetPagination(short on) { Options()->PutPagination(on); }
void SetBackgroundSave(short on) { Options()->PutBackgroundSave(on); }
void SetSmartCutPaste(short on) { Options()->PutSmartCutPaste(on); }
short GetSmartCutPaste() { return Options()->GetSmartCutPaste(); }
