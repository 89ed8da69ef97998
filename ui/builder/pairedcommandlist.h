// The command builder's paired command list: the template's commands read
// from the document's comments, start and end entries paired, with a report
// of the marks that have no partner (shown once, when the list is read).
// Entries of badly formed regions leave the list. After each change the
// comment editor makes in the document, the tree model calls the operations
// below to insert, remove, reorder and renumber entries, so the list keeps
// matching the document without being read again.
//
// Every walk ends at the list's end: an entry without the partner a walk
// looks for never makes it run on.
#pragma once

#include "base/vormstring.h"
#include "generator/core/annotationcommandlist.h"

namespace vorm::builder {

class PairedCommandList : public ::AnnotationCommandList {
 public:
  // An empty list (nothing read).
  PairedCommandList() = default;
  // Reads the comments in mark order (an entry is an end when its comment's
  // initials begin "END"), then checks the pairing.
  explicit PairedCommandList(Word::CommentsPtr comments);

  // Pairs, prunes and reports; true when nothing was reported. A report
  // with problems is shown in a message box.
  bool checkPairing();
  const VormString& report() const { return report_; }

  // Links a new entry after the current one; with a shift, every entry
  // behind it moves by that much. The new entry stays current.
  void shiftFrom(AnnotationCommand* entry, int shift);
  // Places the two entries of a new LIMIT marked OMIT around the command at
  // the current entry: the start with the first shift, the end with the
  // second.
  void shiftAround(AnnotationCommand* start, AnnotationCommand* end, int shiftStart, int shiftEnd);
  // Takes a deleted command's entries out; `mode` 1 when its content went
  // with it, 0 when only its marks did.
  void removeCommandEntries(AnnotationCommand* entry, int shift, int mode);
  // After a command was changed: a REPEAT's MASTER pair takes its new text
  // and positions, and the entries behind the command move by `shift`.
  void splitRepeatEntry(AnnotationCommand* entry, int shift);
  // Reorders the entries of a moved command and renumbers what moved: the
  // moved block by `shift`, the target's block by `shiftBetween`, the entries
  // between them by `blockLength`; `after` when it went behind the target.
  void moveEntries(AnnotationCommand* moved, AnnotationCommand* target, int shift, int shiftBetween, int blockLength,
                   bool after);
  // From the current entry, steps over LINK regions; the REPEAT reached, or
  // null.
  AnnotationCommand* skipLinks();
  // "OPEN", "DISPLAY", "REPEAT", "LIMIT", "MASTER" or the word for any other.
  static VormString kindText(const AnnotationCommand& entry);

  // Adds `shift` to the entries from `from` to the list's end.
  static void shiftToEnd(AnnotationCommand* from, int shift);
  // Adds `shift` to the entries from `from` up to and including the one
  // whose position was `stop` (or to the end).
  static void shiftUpTo(AnnotationCommand* from, int shift, int stop);

 private:
  void removeEntry(AnnotationCommand* entry);

  VormString report_;
};

// The text with its first character replaced by "M": a REPEAT's MASTER.
VormString MasterText(const VormString& repeatText);
// A new entry of the text at the position; the caller owns it until a list
// takes it over.
AnnotationCommand* NewEntry(const VormString& text, int position, bool isEnd);

}  // namespace vorm::builder
