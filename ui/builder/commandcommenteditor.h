// The document side of the command builder: writes template commands into
// the active document as comments (the comment's initials hold the keyword,
// its text the stored command), runs the builder's command editors for new
// and existing commands, deletes and moves commands, and tells after each
// change which list entries it made and how far the following comment marks
// moved, so that the command list and the tree follow the document without
// reading it again.
//
// Every operation works on document positions. The user's initials are put
// back after comments are written, and a command that cannot be completed
// is taken out again, so the document never keeps half a command. Moving
// happens inside the document, never through the user's clipboard. Failing
// statuses are shown and the operation answers false; the word processor's
// failures go up as _com_error, after what was written has been taken out.
#pragma once

#include <memory>

#include "base/vormstring.h"
#include "generator/core/annotationcommandlist.h"

class VormElement;
class VormStatus;

namespace vorm::builder {

class CommandCommentEditor {
 public:
  CommandCommentEditor();
  ~CommandCommentEditor();

  // Runs the editor of the type (an item type) at the place after the
  // anchor (none: just after the cursor); true when a command was written.
  bool createCommand(AnnotationCommand* anchor, int type);
  // Writes a finished OPEN, DISPLAY or REPEAT text after the anchor; true
  // when written.
  bool insertCommandText(AnnotationCommand* anchor, const VormString& text, int type);
  // Runs the editor of the command at the entry; true when it changed it.
  // The entry (and its partner) take the new text and end position.
  bool editCommand(AnnotationCommand* entry, int promptMode);
  // Asks the user and removes the command; `mode` gets the choice (0 the
  // marks only, 1 with the content).
  bool deleteCommand(AnnotationCommand* entry, int& mode);
  // Moves the command with its content after the target's end, or before
  // the target's block.
  bool moveCommandAfter(AnnotationCommand* moved, AnnotationCommand* target);
  bool moveCommandBefore(AnnotationCommand* moved, AnnotationCommand* target);
  // Selects the command whose start mark is at the position; false after
  // showing the failure.
  bool selectCommandAt(int position);

  // Entries of the last written command; the caller takes them over.
  std::unique_ptr<AnnotationCommand> takeMasterStart() { return std::move(masterStart_); }
  std::unique_ptr<AnnotationCommand> takeCommandStart() { return std::move(commandStart_); }
  std::unique_ptr<AnnotationCommand> takeCommandEnd() { return std::move(commandEnd_); }
  std::unique_ptr<AnnotationCommand> takeMasterEnd() { return std::move(masterEnd_); }
  // How far the marks after the change moved; the second and third values
  // of the last move (or OMIT).
  int shift() const { return shift_; }
  int shiftBetween() const { return shiftBetween_; }
  int blockLength() const { return blockLength_; }

  // Where a new command goes after the entry, and where the entry's block
  // begins.
  int pointAfterCommand(const AnnotationCommand& entry);
  int pointBeforeCommand(const AnnotationCommand& entry);

 private:
  bool entriesFor(const VormElement& element, int type);
  bool writeCommand(const VormString& text, int& notedPosition, int& lastMark);
  bool runAddEditor(int point, int type);
  bool runOmitEditor(AnnotationCommand* anchor);
  bool moveCommand(AnnotationCommand* moved, AnnotationCommand* target, bool after);
  void placeWithoutAnchor();
  void clearResults();

  std::unique_ptr<AnnotationCommand> masterStart_;
  std::unique_ptr<AnnotationCommand> commandStart_;
  std::unique_ptr<AnnotationCommand> commandEnd_;
  std::unique_ptr<AnnotationCommand> masterEnd_;
  int shift_ = 0;
  int shiftBetween_ = 0;
  int blockLength_ = 0;
};

// The element whose start mark stands at the position in the active
// document (empty when none; the status tells why).
VormElement ElementAt(VormStatus& status, int position);

}  // namespace vorm::builder
