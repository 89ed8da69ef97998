/*
 * Starts an application either from the object model alone or through the host, and hands it back
 * in a smart pointer that owns it. A hosted one goes back through QuitHostedWord, which quits it,
 * drops the caller's pointer and then has the host release what quit applications hold.
 */
#include "platform/testsupport/word_session.h"

#include <gtest/gtest.h>

#include "platform/com/runtime.h"
#include "platform/word/host/host.h"
#include "platform/word/om/wordom.h"

namespace vorm::testing {

Word::_ApplicationPtr NewWordApplication() {
  Word::_Application* raw = nullptr;
  const HRESULT hr = vorm::word::om::CreateWordApplication(&raw);
  EXPECT_EQ(hr, S_OK) << "no application of the object model";
  Word::_ApplicationPtr app;
  // Attach takes over the reference already held by `raw`, without adding another.
  if (SUCCEEDED(hr)) app.Attach(raw);
  return app;
}

Word::_ApplicationPtr StartHostedWord(bool loadAddIns) {
  CoInitialize(nullptr);
  vorm::word::host::StartOptions options;
  options.loadAddIns = loadAddIns;
  Word::_Application* raw = nullptr;
  const HRESULT hr = vorm::word::host::StartApplication(&raw, options);
  EXPECT_EQ(hr, S_OK) << "the word processor did not start";
  Word::_ApplicationPtr app;
  if (SUCCEEDED(hr)) app.Attach(raw);
  return app;
}

void QuitHostedWord(Word::_ApplicationPtr& app) {
  if (app && vorm::word::host::ApplicationRunning()) {
    _variant_t discard(0L);
    try {
      // A refused Quit throws; catching it lets the releases below still run.
      app->Quit(&discard);
    } catch (const _com_error&) {
    }
  }
  // `app` is the caller's own pointer, so it is null afterwards.
  app = nullptr;
  vorm::word::host::ReleaseQuitApplications();
}

Word::_DocumentPtr NewDocumentWithText(const Word::_ApplicationPtr& app, const std::string& text) {
  Word::_DocumentPtr doc = app->GetDocuments()->Add();
  if (!text.empty()) doc->GetContent()->PutText(text.c_str());
  return doc;
}

}  // namespace vorm::testing
