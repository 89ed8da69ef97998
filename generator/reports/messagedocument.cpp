// A message document: lazy opening, the title line, forwarding to the writer.
#include "generator/reports/messagedocument.h"

#include "base/messageids.h"

// Puts off making the document until the first write, then passes each line to the writer. The
// write methods go through ensureOpen, which calls open while the flag is unset. Assignment copies
// the title and the flag but leaves this object's own writer in place; without one, writer() makes
// it on next use.
VormMessageDocument& VormMessageDocument::operator=(const VormMessageDocument& other) {
  if (this != &other) {
    title_ = other.title_;
    opened_ = other.opened_;
  }
  return *this;
}

VormMessageDocument::~VormMessageDocument() = default;

VormMessageWriter& VormMessageDocument::writer() {
  if (!writer_) writer_ = CreateMessageWriter();
  return *writer_;
}

VormStatus VormMessageDocument::open() {
  VormStatus status = writer().open();
  if (status.isError()) return status;
  // Set before afterOpen and the title: if one of these fails, later writes go on in the same
  // document instead of opening again.
  opened_ = true;
  status = writer_->afterOpen();
  if (status.isError()) return status;
  if (!title_.isEmpty()) {
    writer_->writeLine(title_, 1);
    status = writer_->newParagraph(1);
  }
  return status;
}

bool VormMessageDocument::ensureOpen(VormStatus& status) {
  // A copy of an opened document has no writer yet: its writer opens a
  // document of its own on the first write.
  if (opened_) return true;
  // When the writer itself cannot open, the flag stays false and the next write tries again.
  status = open();
  return status.isOk();
}

VormStatus VormMessageDocument::writeLine(const VormString& text, int returnToCaller) {
  VormStatus status;
  if (!ensureOpen(status)) return status;
  return writer().writeLine(text, returnToCaller);
}

VormStatus VormMessageDocument::writeLineWithCommand(const VormString& text, const VormHypertextCommand& command) {
  VormStatus status;
  if (!ensureOpen(status)) return status;
  return writer().writeLineWithCommand(text, command);
}

VormStatus VormMessageDocument::newParagraph(int returnToCaller) {
  VormStatus status;
  if (!ensureOpen(status)) return status;
  return writer().newParagraph(returnToCaller);
}

// This may create the writer but leaves the flag unset, so isEmpty stays true and the first write
// still opens with the title.
VormStatus VormMessageDocument::addPosition(float position) { return writer().addPosition(position); }

VormStatus VormMessageDocument::notOpened() const {
  return VormStatus(kStatusNotAvailable, kMsgMessageDocumentNotOpened);
}

// The flag decides, not the writer's existence, as addPosition alone already makes a writer.
VormStatus VormMessageDocument::show() { return opened_ ? writer().show() : notOpened(); }
VormStatus VormMessageDocument::finish() { return opened_ ? writer().finish() : notOpened(); }
VormStatus VormMessageDocument::finishWithArgument(const VormString& argument) {
  return opened_ ? writer().finishWithArgument(argument) : notOpened();
}
