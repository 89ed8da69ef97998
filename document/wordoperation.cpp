#include "document/wordoperation.h"

#include <algorithm>
#include <exception>
#include <iostream>

#include "wordops/wordapplication.h"
#include "wordops/wordcommands.h"
#include "wordops/wordcursor.h"
#include "wordops/wordextras.h"
#include "wordops/wordfields.h"
#include "wordops/worddocuments.h"
#include "wordops/wordhelpers.h"
#include "wordops/wordmoves.h"
#include "wordops/wordselection.h"
#include "wordops/wordviews.h"
#include "wordops/wordwindows.h"
#include "base/status.h"
#include "document/clipboardkeeper.h"
#include "document/commentcommands.h"
#include "document/cursorhelpers.h"
#include "document/selectionrange.h"
#include "platform/win/window.h"

namespace {

// What the outermost bracket found and what it left set. The `has...` flags
// say which settings were read, so a bracket whose opening failed half way
// puts back exactly what it had changed.
struct WordOperationState {
  int depth = 0;
  bool hasShowAll = false;
  bool showAllSaved = false, showAllCurrent = false;
  bool hasFieldCodes = false;
  bool fieldCodesSaved = false, fieldCodesCurrent = false;
  bool hasSavePrompt = false;
  bool savePromptSaved = false, savePromptCurrent = false;
  bool hasSaveInterval = false;
  int saveIntervalSaved = 0;
  bool hasSaveFormat = false;
  VormString saveFormatSaved;
  bool hasDocumentMap = false;
  bool documentMapSaved = false;
  WordSelectionRange operationSelection;
  VormString userInitials;
};

WordOperationState& State() {
  static WordOperationState state;
  return state;
}

bool g_frozen = false;
// The freeze switched screen updating off instead of locking the window:
// the unfreeze must switch it on again, whatever the lock release answers.
bool g_screenUpdatingOff = false;

// Runs every restore step; the first refusal of the word processor is kept
// and raised at the end, so one refusing setting does not leave the others
// changed. Any other failure goes on at once.
class StepRunner {
 public:
  template <class Step>
  void run(Step&& step) {
    try {
      step();
    } catch (const _com_error&) {
      if (!first_) first_ = std::current_exception();
    }
  }
  void raiseFirst() {
    if (first_) std::rethrow_exception(first_);
  }

 private:
  std::exception_ptr first_;
};

// Puts back what the outermost bracket changed, as far as it got; closing
// the bracket also gives the word processor the user's initials back.
void RestoreSettings(StepRunner& steps, bool closing) {
  WordOperationState& s = State();
  if (s.hasShowAll) {
    steps.run([&] {
      if (s.showAllSaved != s.showAllCurrent) {
        SetShowAll(s.showAllSaved);
        s.showAllCurrent = s.showAllSaved;
      }
    });
  }
  if (s.hasFieldCodes) {
    steps.run([&] {
      if (s.fieldCodesSaved != s.fieldCodesCurrent) {
        SetShowFieldCodes(s.fieldCodesSaved);
        s.fieldCodesCurrent = s.fieldCodesSaved;
      }
    });
  }
  if (s.hasSavePrompt) {
    steps.run([&] {
      if (s.savePromptSaved != s.savePromptCurrent) {
        SetSavePropertiesPrompt(s.savePromptSaved);
        s.savePromptCurrent = s.savePromptSaved;
      }
    });
  }
  if (s.hasSaveInterval) {
    // A value outside what the options accept is not written back.
    steps.run([&] {
      if (s.saveIntervalSaved >= 0 && s.saveIntervalSaved <= 120) SetSaveInterval(s.saveIntervalSaved);
    });
  }
  if (s.hasSaveFormat) steps.run([&] { SetDefaultSaveFormat(s.saveFormatSaved.c_str()); });
  if (s.hasDocumentMap && s.documentMapSaved) {
    // Showing the map moves the cursor; it goes back to where it stood.
    steps.run([&] {
      const LONG start = GetCursorPosition();
      SetDocumentMapShown(s.documentMapSaved);
      SetSelectionStartEnd(start, start);
    });
  }
  steps.run([] { EnableWordWindowUpdates(true); });
  if (closing) {
    steps.run([&] { SetUserInitials(s.userInitials); });
    steps.run([] { RestoreUserClipboard(); });
  }
  s.hasShowAll = s.hasFieldCodes = s.hasSavePrompt = s.hasSaveInterval = s.hasSaveFormat = s.hasDocumentMap = false;
}

// The outermost bracket's opening: each setting is read, recorded and set.
void CaptureAndSetSettings(WordOperationState& s) {
  CloseCommentPane();
  s.operationSelection = WordSelectionRange::current();
  EnableWordWindowUpdates(false);

  s.showAllSaved = GetShowAll();
  s.showAllCurrent = s.showAllSaved;
  s.hasShowAll = true;
  if (!s.showAllSaved) {
    SetShowAll(true);
    s.showAllCurrent = true;
  }

  s.fieldCodesSaved = GetShowFieldCodes();
  s.fieldCodesCurrent = s.fieldCodesSaved;
  s.hasFieldCodes = true;
  if (!s.fieldCodesSaved) {
    SetShowFieldCodes(true);
    s.fieldCodesCurrent = true;
  }

  s.saveIntervalSaved = GetSaveInterval();
  s.hasSaveInterval = true;

  SetNormalView();

  s.savePromptSaved = GetSavePropertiesPrompt();
  s.savePromptCurrent = s.savePromptSaved;
  s.hasSavePrompt = true;
  if (s.savePromptSaved) SetSavePropertiesPrompt(false);
  s.savePromptCurrent = false;

  s.saveFormatSaved = GetDefaultSaveFormat();
  s.hasSaveFormat = true;
  SetDefaultSaveFormat("");

  s.documentMapSaved = GetDocumentMapShown();
  s.hasDocumentMap = true;
  if (s.documentMapSaved) SetDocumentMapShown(false);
}

void OpenOutermost() {
  WordOperationState& s = State();
  vorm::wordops::UndoOnFailure([&] { CaptureAndSetSettings(s); },
                               [] {
                                 StepRunner quiet;
                                 RestoreSettings(quiet, false);
                               });
}

}  // namespace

void BeginWordOperation() {
  if (State().depth == 0) OpenOutermost();
  ++State().depth;
}

int EndWordOperation(bool restoreSelection, bool restoreCursor) {
  WordOperationState& s = State();
  if (s.depth <= 0) {
    s.depth = 0;
    return -1;
  }
  if (--s.depth == 0) {
    StepRunner steps;
    RestoreSettings(steps, true);
    if (restoreSelection) {
      steps.run([] { RestoreOperationSelection(); });
    } else if (restoreCursor) {
      steps.run([] { RestoreOperationCursor(); });
    }
    steps.raiseFirst();
  }
  return s.depth;
}

WordOperation::WordOperation(bool restoreSelection, bool restoreCursor)
    : restoreSelection_(restoreSelection), restoreCursor_(restoreCursor) {
  BeginWordOperation();
  open_ = true;
}

WordOperation::~WordOperation() {
  if (!open_) return;
  try {
    EndWordOperation(restoreSelection_, restoreCursor_);
  } catch (...) {  // a destructor must not raise (it may run for another failure): restored as far as possible
  }
}

int WordOperation::end(bool restoreSelection, bool restoreCursor) {
  if (!open_) return WordOperationDepth();
  open_ = false;
  return EndWordOperation(restoreSelection, restoreCursor);
}

void WordOperation::setRestore(bool restoreSelection, bool restoreCursor) {
  restoreSelection_ = restoreSelection;
  restoreCursor_ = restoreCursor;
}

int WordOperationDepth() { return State().depth; }

void ResetWordOperations() {
  WordOperationState& s = State();
  if (s.depth > 0) {
    std::cout << "--- Word operation brackets left open: " << s.depth << std::endl;
    s.depth = 0;
    StepRunner quiet;
    RestoreSettings(quiet, true);
  }
}

void StoreUserInitials(VormStatus&) { State().userInitials = GetUserInitials(); }

namespace {

// A remembered position in the active document, which the operation may
// have made shorter or left for another one (a generation ends in its
// report): past the last paragraph mark it stops before that mark.
LONG InActiveStory(LONG position) { return std::clamp<LONG>(position, 0, std::max<LONG>(StoryEndPosition() - 1, 0)); }

}  // namespace

void RestoreSavedFieldCodes() {
  WordOperationState& s = State();
  if (s.depth == 0 || !s.hasFieldCodes) return;
  // Read from the window: the run may have switched it itself, or moved to
  // the report's window.
  if (GetShowFieldCodes() != s.fieldCodesSaved) SetShowFieldCodes(s.fieldCodesSaved);
  s.fieldCodesCurrent = s.fieldCodesSaved;
}

void FinishFieldPass(bool report) {
  if (report) RestoreSavedFieldCodes();
  UpdateDocumentFields(report ? 1 : 0);
}

void RestoreOperationSelection() {
  const WordSelectionRange& selection = State().operationSelection;
  SetSelectionRange(InActiveStory(selection.start()), InActiveStory(selection.end()));
}

void RestoreOperationCursor() {
  const LONG start = InActiveStory(State().operationSelection.start());
  SetSelectionRange(start, start);
  MoveSelectionRightBy(1, 1, false);
  // Before the last paragraph mark there was nothing to step over.
  if (GetSelectionStart() > start) MoveSelectionLeft(1, false);
}

bool IsWordWindowFrozen() { return g_frozen; }

bool EnableWordWindowUpdates(bool enable) {
  const bool freeze = !enable;
  if (g_frozen == freeze) return false;
  FreezeWordWindow(enable);
  g_frozen = freeze;
  return true;
}

bool FreezeWordWindow(bool enable) {
  if (enable) {
    const BOOL released = LockWindowUpdate(nullptr);
    if (!released || g_screenUpdatingOff) {
      SetScreenUpdating(true);
      g_screenUpdatingOff = false;
    }
    return released != FALSE;
  }
  // Word's main window by its class and caption; Word shows the active
  // document's name in its title, so the caption is tried with it as well.
  char className[256] = "";
  const HWND host = HostWindow();
  const bool haveClass = host != nullptr && GetClassName(host, className, sizeof className) > 0;
  VormString caption = GetWordCaption();
  HWND window = FindWindow(haveClass ? className : nullptr, caption.c_str());
  if (window == nullptr) {
    caption.append(" - ");
    caption.append(GetActiveWindowCaption());
    window = FindWindow(haveClass ? className : nullptr, caption.c_str());
  }
  if (LockWindowUpdate(window)) return true;
  SetScreenUpdating(false);
  g_screenUpdatingOff = true;
  return false;
}

namespace vorm::document {

void ResetWordOperationState() {
  State() = WordOperationState();
  g_frozen = false;
  g_screenUpdatingOff = false;
}

}  // namespace vorm::document
