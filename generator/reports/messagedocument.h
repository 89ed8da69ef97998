// A message document: a separate word-processor document into which a run
// writes lines (errors, changes, conversions). It is made lazily: nothing
// shows until the first line is written. The title, when there is one, is
// the first line, followed by an empty paragraph.
//
// Failures: write operations answer the writer's status (the word
// processor's refusals are raised as _com_error); show, finish and
// finishWithArgument on a document never written to answer
// kStatusNotAvailable (kMsgMessageDocumentNotOpened).
#pragma once

#include <memory>

#include "base/status.h"
#include "base/vormstring.h"
#include "generator/reports/messagewriter.h"

class VormHypertextCommand;

class VormMessageDocument {
 public:
  VormMessageDocument() = default;
  explicit VormMessageDocument(const VormString& title) : title_(title) {}
  // A copy keeps the title and the opened flag but not the writer: it writes
  // into a document of its own on its first write.
  VormMessageDocument(const VormMessageDocument& other) : title_(other.title_), opened_(other.opened_) {}
  VormMessageDocument& operator=(const VormMessageDocument& other);
  // The word-processor document stays open: it belongs to the user now.
  virtual ~VormMessageDocument();

  VormStatus open();
  VormStatus writeLine(const VormString& text, int returnToCaller);
  VormStatus writeLineWithCommand(const VormString& text, const VormHypertextCommand& command);
  VormStatus newParagraph(int returnToCaller);
  // Forwarded to the writer without opening anything.
  VormStatus addPosition(float position);
  VormStatus show();
  VormStatus finish();
  VormStatus finishWithArgument(const VormString& argument);

  // True while nothing was written.
  bool isEmpty() const { return !opened_; }
  const VormString& title() const { return title_; }
  // The writer, made on first use.
  VormMessageWriter& writer();

 private:
  // Opens the document unless it is open; false with the status when that failed.
  bool ensureOpen(VormStatus& status);
  VormStatus notOpened() const;

  VormString title_;
  bool opened_ = false;
  std::unique_ptr<VormMessageWriter> writer_;
};
