/*
 * Reads and sets properties of Word's active window, application and options. Nothing is cached:
 * each call starts again from the current application, so it acts on whichever window is active at
 * that moment. Changes stay in Word after the call, and a caller that wants a setting only for a
 * while has to put the old value back.
 */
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

// Fetched anew for each use, so two calls in a row can reach different windows if the active one
// changed between them.
Word::ViewPtr View() { return CurrentWordApplication()->GetActiveWindow()->GetView(); }
Word::OptionsPtr Options() { return CurrentWordApplication()->GetOptions(); }

}  // namespace

void SetShowFieldCodes(bool show) { View()->PutShowFieldCodes(WordBool(show)); }
bool GetShowFieldCodes() { return View()->GetShowFieldCodes() != VARIANT_FALSE; }
void SetShowAll(bool show) { View()->PutShowAll(WordBool(show)); }
bool GetShowAll() { return View()->GetShowAll() != VARIANT_FALSE; }

void SetNormalView() {
  Word::WindowPtr window = CurrentWordApplication()->GetActiveWindow();
  Word::ViewPtr view = window->GetView();
  // Zero means no special pane is open. After ShowCommentsPane the value is 15, and the active
  // pane may then be the comments pane itself, so the type is set on the window's view.
  if (view->GetSplitSpecial() != 0) {
    view->PutType(kNormalView);
  } else {
    window->GetActivePane()->GetView()->PutType(kNormalView);
  }
}

void SetZoomPercentage(bool apply, LONG percentage) {
  // Without apply Word is not reached at all, so the call cannot fail even when no window is open.
  if (apply) View()->GetZoom()->PutPercentage(percentage);
}

LONG GetZoomPercentage() { return View()->GetZoom()->GetPercentage(); }

void ShowCommentsPane() { View()->PutSplitSpecial(kCommentsPane); }

// Nothing here turns updating on again, so a caller passing false must pass true later, on its
// failure paths too.
void SetScreenUpdating(bool update) { CurrentWordApplication()->PutScreenUpdating(WordBool(update)); }
bool IsPrintPreview() { return CurrentWordApplication()->GetPrintPreview() == VARIANT_TRUE; }
bool IsWordVisible() { return CurrentWordApplication()->GetVisible() == VARIANT_TRUE; }
VormString GetApplicationName() { return Text(CurrentWordApplication()->GetName()); }
VormString GetApplicationVersion() { return Text(CurrentWordApplication()->GetVersion()); }
VormString GetUserInitials() { return Text(CurrentWordApplication()->GetUserInitials()); }
void SetUserInitials(const VormString& initials) { CurrentWordApplication()->PutUserInitials(_bstr_t(initials.c_str())); }

LONG GetWindowCount() { return CurrentWordApplication()->GetWindows()->GetCount(); }

void ActivateNextWindow() {
  Word::WindowPtr next = CurrentWordApplication()->GetActiveDocument()->GetActiveWindow()->GetNext();
  // A null next window means there is none after this one; the search does not wrap round to the
  // first.
  if (next) next->Activate();
}

void SetSaveInterval(LONG minutes) { Options()->PutSaveInterval(minutes); }
LONG GetSaveInterval() { return Options()->GetSaveInterval(); }
void SetSavePropertiesPrompt(bool prompt) { Options()->PutSavePropertiesPrompt(WordBool(prompt)); }
bool GetSavePropertiesPrompt() { return Options()->GetSavePropertiesPrompt() != VARIANT_FALSE; }
// Unlike the save interval, pagination and background saving have no getter here to read the
// earlier value from.
void SetPagination(bool on) { Options()->PutPagination(WordBool(on)); }
void SetBackgroundSave(bool on) { Options()->PutBackgroundSave(WordBool(on)); }
void SetSmartCutPaste(bool on) { Options()->PutSmartCutPaste(WordBool(on)); }
bool GetSmartCutPaste() { return Options()->GetSmartCutPaste() != VARIANT_FALSE; }
