// The word-processor writer of message documents and the cleaning of their
// lines. Word's refusals are raised as _com_error to the caller.
#include "generator/reports/messagewriter.h"

#include "base/messageids.h"
#include "base/stringfunctions.h"
#include "generator/reports/hypertextcommand.h"
#include "wordops/wordapplication.h"
#include "wordops/worddocstate.h"
#include "wordops/wordcursor.h"
#include "wordops/wordwindows.h"
#include "platform/word/om/application.h"
#include "platform/word/om/selection.h"
#include "platform/word/om/windows.h"

namespace {

// The bytes the message reports put around their separators and statuses.
const char kMarkerBytes[] = {'\x08', '\xD2', '\xD3'};

void TypeParagraphAtSelection() { CurrentWordApplication()->GetSelection()->TypeParagraph(); }

// The caption of the active window; "" when the word processor shows no
// document at all (a message written before any document was opened).
VormString ActiveCaptionOrNone() {
  if (CurrentWordApplication()->GetWindows()->GetCount() == 0) return VormString();
  return GetActiveWindowCaption();
}

}  // namespace

VormMessageWriter::~VormMessageWriter() = default;

VormWordMessageWriter::~VormWordMessageWriter() = default;

VormStatus VormWordMessageWriter::open() {
  callerCaption_ = ActiveCaptionOrNone();
  AddBlankDocument();
  documentCaption_ = GetActiveWindowCaption();
  returnToCaller();
  return OkStatus();
}

VormStatus VormWordMessageWriter::afterOpen() { return OkStatus(); }
VormStatus VormWordMessageWriter::finish() { return OkStatus(); }
VormStatus VormWordMessageWriter::finishWithArgument(const VormString&) { return OkStatus(); }

VormStatus VormWordMessageWriter::addPosition(float position) {
  positions_.push_back(position);
  return OkStatus();
}

VormStatus VormWordMessageWriter::writeLineWithCommand(const VormString& text, const VormHypertextCommand&) {
  return writeLine(text, 1);
}

VormStatus VormWordMessageWriter::writeLine(const VormString& text, int returnToCallerFlag) {
  VormStatus status;
  if (!enterDocument(status)) return status;
  lastLineStart_ = CurrentWordApplication()->GetSelection()->GetStart();
  InsertTextAfterSelection(CleanMessageText(text), 0);
  TypeParagraphAtSelection();
  if (returnToCallerFlag != 0) returnToCaller();
  return OkStatus();
}

VormStatus VormWordMessageWriter::newParagraph(int returnToCallerFlag) {
  VormStatus status;
  if (!enterDocument(status)) return status;
  TypeParagraphAtSelection();
  if (returnToCallerFlag != 0) returnToCaller();
  return OkStatus();
}

VormStatus VormWordMessageWriter::show() {
  VormStatus status;
  if (!ensureOpen(status)) return status;
  if (!ActivateWindowByCaption(documentCaption_)) return VormStatus(kStatusEmpty, kMsgNoWindowForDocument);
  return OkStatus();
}

bool VormWordMessageWriter::ensureOpen(VormStatus& status) {
  if (!documentCaption_.isEmpty()) return true;
  status = open();
  return status.isOk();
}

bool VormWordMessageWriter::enterDocument(VormStatus& status) {
  if (!ensureOpen(status)) return false;
  callerCaption_ = ActiveCaptionOrNone();
  if (ActivateWindowByCaption(documentCaption_)) return true;
  // The user closed the message document: the line goes into a new one,
  // never into the document that happens to be active.
  callerCaption_.clear();
  documentCaption_.clear();
  if (!ensureOpen(status)) return false;
  callerCaption_ = ActiveCaptionOrNone();
  if (ActivateWindowByCaption(documentCaption_)) return true;
  callerCaption_.clear();
  status = VormStatus(kStatusEmpty, kMsgNoWindowForDocument);
  return false;
}

void VormWordMessageWriter::returnToCaller() {
  // With no window before the first document there is nothing to go back to.
  if (!callerCaption_.isEmpty()) ActivateWindowByCaption(callerCaption_);
  callerCaption_.clear();
}

std::unique_ptr<VormMessageWriter> CreateMessageWriter() { return std::make_unique<VormWordMessageWriter>(); }

VormString CleanMessageText(const VormString& text) {
  VormString clean = text.indexOf("x5C") >= 0 ? UnescapeText(text) : text;
  std::string bytes = clean.str();
  for (char marker : kMarkerBytes) std::erase(bytes, marker);
  return VormString(bytes);
}
