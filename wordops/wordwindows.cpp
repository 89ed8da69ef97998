/*
 * Finds windows and add-ins by name in Word's collections, which count from 1, and sets a few
 * properties of the active window and the application. Each search stops at the first match.
 * Failures are treated differently by purpose: the add-in searches pass over an entry that cannot
 * be read, while the window search lets the error out.
 */
#include "wordops/wordwindows.h"

#include "wordops/wordhelpers.h"
#include "platform/word/om/addins.h"
#include "platform/word/om/application.h"
#include "platform/word/om/windows.h"

using namespace vorm::wordops;

namespace {

constexpr LONG kPrintLayout = 3;
constexpr char kCompatibilityMode[] = "[Compatibility Mode]";

// The whole caption is tried first, so a wanted name that itself carries the suffix matches too.
// In "a.docx [Compatibility Mode]" the suffix starts at 7, and cutting at 6 drops the space as
// well, leaving "a.docx". A position of 0 or less means no suffix, or no name before it.
bool CaptionMatches(const VormString& caption, const VormString& wanted) {
  if (SameName(caption, wanted)) return true;
  const int p = caption.indexOf(kCompatibilityMode);
  if (p <= 0) return false;
  VormString base = caption;
  base.truncateAt(p - 1);
  return SameName(base, wanted);
}

}  // namespace

VormString GetActiveWindowCaption() { return Text(CurrentWordApplication()->GetActiveWindow()->GetCaption()); }

bool ActivateWindowByCaption(const VormString& caption) {
  Word::WindowsPtr windows = CurrentWordApplication()->GetWindows();
  const LONG n = CountOrZero([&] { return windows->GetCount(); });
  for (LONG i = 1; i <= n; ++i) {
    _variant_t at = Long(i);
    Word::WindowPtr window = windows->Item(&at);
    if (!CaptionMatches(Text(window->GetCaption()), caption)) continue;
    // A window that is already active is left alone but still counts as found.
    if (window->GetActive() == VARIANT_FALSE) window->Activate();
    return true;
  }
  return false;
}

bool GetDocumentMapShown() { return CurrentWordApplication()->GetActiveWindow()->GetDocumentMap() != VARIANT_FALSE; }

void SetDocumentMapShown(bool show) { CurrentWordApplication()->GetActiveWindow()->PutDocumentMap(WordBool(show)); }

void SetPrintLayoutView() {
  // The try also covers fetching the window, so a failure at any step ends quietly and the caller
  // gets no sign of it.
  try {
    Word::WindowPtr window = CurrentWordApplication()->GetActiveWindow();
    Word::ViewPtr view = window->GetView();
    if (view->GetSplitSpecial() == 0) {
      window->GetActivePane()->GetView()->PutType(kPrintLayout);
    } else {
      view->PutType(kPrintLayout);
    }
  } catch (const _com_error&) {
  }
}

// A null text is sent as an empty string.
void SetStatusBarText(const char* text) { CurrentWordApplication()->PutStatusBar(_bstr_t(text ? text : "")); }

bool IsAddInListed(const VormString& name) {
  Word::AddInsPtr addIns = CurrentWordApplication()->GetAddIns();
  const LONG n = addIns->GetCount();
  for (LONG i = 1; i <= n; ++i) {
    // The try sits inside the loop so that one unreadable entry does not end the search; failing
    // to get the list or its count is still raised.
    try {
      _variant_t at = Long(i);
      if (SameName(Text(addIns->Item(&at)->GetName()), name)) return true;
    } catch (const _com_error&) {
    }
  }
  return false;
}

bool InstallAddInByName(const VormString& name) {
  Word::AddInsPtr addIns = CurrentWordApplication()->GetAddIns();
  const LONG n = addIns->GetCount();
  for (LONG i = 1; i <= n; ++i) {
    Word::AddInPtr addIn;
    try {
      _variant_t at = Long(i);
      addIn = addIns->Item(&at);
      if (!SameName(Text(addIn->GetName()), name)) continue;
    } catch (const _com_error&) {
      continue;
    }
    // Kept outside the try, so a failed load reaches the caller instead of being skipped like an
    // unreadable entry. That is why addIn is declared before the try.
    addIn->PutInstalled(VARIANT_TRUE);
    return true;
  }
  return false;
}
