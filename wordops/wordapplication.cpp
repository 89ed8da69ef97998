/*
 * Holds the add-in's single application pointer in a function-local static and lends it to the
 * operations that drive the object model. Attaching replaces the pointer, detaching empties it,
 * and the Current functions raise E_POINTER while it is empty.
 */
#include "wordops/wordapplication.h"

#include "wordops/processreference.h"
#include "platform/word/om/application.h"
#include "platform/word/om/selection.h"

namespace {

// The process may end while connected: the reference is then dropped, not
// released.
Word::_ApplicationPtr& Application() {
  static ProcessReference<Word::_ApplicationPtr> application;
  return application.get();
}

// Takes over the caller's reference (null disconnects); the one held
// before is released.
void Replace(Word::_Application* application) { Application().Attach(application); }

}  // namespace

bool AttachWordApplication(IDispatchPtr application) {
  OleInitialize(nullptr);
  if (!application) {
    Replace(nullptr);
    return true;
  }
  Word::_Application* word = nullptr;
  const HRESULT hr = application->QueryInterface(uuidof<Word::_Application>(), reinterpret_cast<void**>(&word));
  if (FAILED(hr)) {
    // The earlier application is let go before the failure is raised, so a failed attach leaves
    // none connected.
    Replace(nullptr);
    if (hr != E_NOINTERFACE) _com_issue_error(hr);
    return true;
  }
  // QueryInterface has already counted this reference, so it is passed on with no Release here.
  Replace(word);
  return true;
}

void DetachWordApplication() {
  if (!Application()) _com_issue_error(E_POINTER);
  // The pointer goes first: COM objects must be released before OLE is shut down.
  Replace(nullptr);
  OleUninitialize();
}

void GetApplicationPtr(Word::_ApplicationPtr& application) { application = Application(); }

Word::_ApplicationPtr CurrentWordApplication() {
  if (!Application()) _com_issue_error(E_POINTER);
  return Application();
}

Word::SelectionPtr CurrentWordSelection() {
  const Word::_ApplicationPtr& application = Application();
  if (!application) _com_issue_error(E_POINTER);
  return application->GetSelection();
}

void SetWordScreenUpdating(VARIANT_BOOL value) { CurrentWordApplication()->PutScreenUpdating(value); }
