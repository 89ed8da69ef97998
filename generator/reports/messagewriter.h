// Writers of message documents. A message document (messagedocument.h)
// hands every line to a writer; the one writer of the add-in,
// VormWordMessageWriter, adds a new word-processor document on first use,
// types each line into it and goes back to the window the user was in.
//
// Failures: the operations answer a VormStatus; what the word processor
// refuses is raised as _com_error and goes up to the caller.
#pragma once

#include <memory>
#include <vector>

#include "base/status.h"
#include "base/vormstring.h"

class VormHypertextCommand;

class VormMessageWriter {
 public:
  virtual ~VormMessageWriter();
  virtual VormStatus open() = 0;
  virtual VormStatus afterOpen() = 0;
  virtual VormStatus finish() = 0;
  // Layout positions; kept, not applied.
  virtual VormStatus addPosition(float position) = 0;
  virtual VormStatus writeLineWithCommand(const VormString& text, const VormHypertextCommand& command) = 0;
  // A line and its paragraph mark. With `returnToCaller` 0 the message
  // document stays the active one afterwards.
  virtual VormStatus writeLine(const VormString& text, int returnToCaller) = 0;
  virtual VormStatus newParagraph(int returnToCaller) = 0;
  // Brings the message document to the front.
  virtual VormStatus show() = 0;
  virtual VormStatus finishWithArgument(const VormString& argument) = 0;
  // Where the last line written began in the message document (a line may
  // hold several paragraphs); -1 before the first.
  virtual long lastLineStart() const { return -1; }
};

class VormWordMessageWriter : public VormMessageWriter {
 public:
  VormWordMessageWriter() = default;
  // A copy keeps the positions; it writes into the same document.
  VormWordMessageWriter(const VormWordMessageWriter&) = default;
  ~VormWordMessageWriter() override;

  VormStatus open() override;
  VormStatus afterOpen() override;
  VormStatus finish() override;
  VormStatus addPosition(float position) override;
  // The command is not rendered: the line is written as `writeLine` (1) does.
  VormStatus writeLineWithCommand(const VormString& text, const VormHypertextCommand& command) override;
  VormStatus writeLine(const VormString& text, int returnToCaller) override;
  VormStatus newParagraph(int returnToCaller) override;
  // kStatusEmpty (kMsgNoWindowForDocument) when the user closed the
  // document's window.
  VormStatus show() override;
  VormStatus finishWithArgument(const VormString& argument) override;
  long lastLineStart() const override { return lastLineStart_; }

  // The caption of the message document's window; "" before `open`.
  const VormString& documentCaption() const { return documentCaption_; }
  const std::vector<float>& positions() const { return positions_; }

 private:
  // Opens the document unless it is open; false with the status when that failed.
  bool ensureOpen(VormStatus& status);
  // Makes the message document the active one, noting the caller's window;
  // a document whose window was closed is replaced by a new one.
  bool enterDocument(VormStatus& status);
  void returnToCaller();

  VormString documentCaption_;
  VormString callerCaption_;
  std::vector<float> positions_;
  long lastLineStart_ = -1;
};

// The writer of a new message document.
std::unique_ptr<VormMessageWriter> CreateMessageWriter();

// A line as it goes into a message document: a text holding "x5C" has its
// backslash escapes resolved; the marker bytes 8, 210 and 211 are removed.
VormString CleanMessageText(const VormString& text);
