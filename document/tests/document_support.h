// The fixture of every test that works on documents in the word processor
// (the element layer's and those of the layers above): the word processor
// started in the test process and connected as the add-in's application
// (numbered commands and WordBasic by name reach it as they do in the host
// program), every process-wide state put back between tests, and documents
// built, read and found. Message texts read "M<number>" (with the first
// insert after a blank where the message has one), so tests can see which
// message a status carries; a fixture that wants other texts loads them in
// LoadMessageTexts.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/status.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_text.h"
#include "platform/word/om/impl/interfaces.h"

namespace doctest {

using namespace Word;
using vorm::testing::ScriptDialogs;
using vorm::testing::ShowText;
using vorm::testing::TextOf;

// A picture file (a one-pixel PNG, whatever the name) at the path.
std::string PictureFile(const std::string& path);

// "code:text" of a status, for comparisons.
std::string Describe(const VormStatus& status);

class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The message texts of the test, loaded before the word processor starts.
  virtual void LoadMessageTexts();

  // A new document holding `text` ("\r" for paragraphs); the active one.
  // The documents built here start a request: the map holds only them.
  _DocumentPtr NewDocument(const std::string& text = "");
  // The active document's main text shown readable, hidden text included.
  std::string MainText();
  // A document's main text as the view shows it, made readable.
  std::string TextOfDocument(const _DocumentPtr& document);
  // The main text of the open document of that name ("<not open>" for none).
  std::string TextOfOpen(const std::string& name);
  std::string ActiveName();
  std::string ActiveCaption();
  // The document shown in the window of that caption; null when none is.
  _DocumentPtr DocumentByCaption(const std::string& caption);
  long DocumentCount() { return app->GetDocuments()->GetCount(); }
  // Puts text and nothing else on the clipboard (the word processor's copy
  // of a new document's text).
  void PutOnClipboard(const std::string& text);
  // Sets a setting for this test.
  void Set(const char* name, const char* value);
  // Whether the character at `position` is hidden text.
  bool Hidden(int position);
  // The marks of the active document in order, as "[" + initials + index + "]"
  // followed by "=" and the comment text, joined by " ".
  std::string Comments();
  // Adds a comment at `position` with those initials and text, the way the
  // word processor does it for a user (mark before one already there).
  void AddComment(int position, const char* initials, const char* text);
  // A new document from a template text in which "<INITIALS|text>" stands
  // for a comment mark: "a<REPEAT|R:x>b<ENDREP|R:x>" is a, a REPEAT mark
  // at 1, b, an ENDREP mark at 3 (and the final paragraph mark).
  _DocumentPtr Build(const std::string& layout);
  // A new document: the paragraphs `before` (ending in "\r"), a table whose
  // cells hold "r<row>c<column>", then `after`.
  _DocumentPtr BuildTable(const std::string& before, int rows, int columns, const std::string& after);
  // The same with the cells' texts given, row by row; `before`, `after` and
  // each cell may hold marks as in Build.
  _DocumentPtr BuildTable(const std::string& before, const std::vector<std::vector<std::string>>& cells,
                          const std::string& after);
  SelectionPtr Sel() { return app->GetSelection(); }
  void Select(int start, int end) { Sel()->SetRange(start, end); }
  std::pair<long, long> Selected() { return {Sel()->GetStart(), Sel()->GetEnd()}; }

  _ApplicationPtr app;
};

}  // namespace doctest
