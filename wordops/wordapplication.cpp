#include "wordops/wordapplication.h"

#include "platform/word/om/application.h"

namespace {

// Held raw: the process may end while connected, and the word processor's
// objects must not be released during static destruction.
Word::_Application* g_application = nullptr;

void Replace(Word::_Application* application) {
  Word::_Application* old = g_application;
  g_application = application;
  if (old) old->Release();
}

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
    Replace(nullptr);
    if (hr != E_NOINTERFACE) _com_issue_error(hr);
    return true;
  }
  Replace(word);
  return true;
}

void DetachWordApplication() {
  if (!g_application) _com_issue_error(E_POINTER);
  Replace(nullptr);
  OleUninitialize();
}

void GetApplicationPtr(Word::_ApplicationPtr& application) { application = g_application; }

Word::_ApplicationPtr CurrentWordApplication() {
  if (!g_application) _com_issue_error(E_POINTER);
  return Word::_ApplicationPtr(g_application);
}

void SetWordScreenUpdating(VARIANT_BOOL value) { CurrentWordApplication()->PutScreenUpdating(value); }
