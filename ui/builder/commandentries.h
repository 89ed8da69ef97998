// The command builder's list of a template's commands: one entry per
// command comment, in document order, with the comment's tag letter, its
// stored text, the position of its reference mark, whether it closes a
// region and the entry it pairs with. The list is a working structure: after
// it is read, only the stored positions tie an entry to its comment, and the
// builder keeps them in step with the changes it makes itself.
//
// Navigation that falls off either end answers the one empty entry, so
// callers test `isEmpty` instead of null. Nothing here raises except the
// word processor's failures while the comments are read (_com_error).
#pragma once

#include "base/vormstring.h"
#include "platform/word/om/wordom.h"

namespace vorm::builder {

class AnnotationCommandList;

class AnnotationCommand {
 public:
  // The tag comes from the text: "X:" with X one of M R Q S F X C N; the
  // texts "<DUMMY>" (L) and "<DUMMY_WOA_OPEN>" (C); a text whose part before
  // the first ":" names a registered domain (L). Anything else is empty.
  explicit AnnotationCommand(const VormString& text);
  AnnotationCommand(const AnnotationCommand&) = delete;
  AnnotationCommand& operator=(const AnnotationCommand&) = delete;

  static AnnotationCommand& empty();

  bool isEmpty() const { return tag_ == 0; }
  char tag() const { return tag_; }
  // The stored text; "" for the empty entry.
  const VormString& text() const { return text_; }
  // Replaces the text; the tag stays.
  void setText(const VormString& text) { text_ = text; }
  bool isOpen() const { return tag_ == 'C' || tag_ == 'N'; }
  bool isNestedOpen() const { return tag_ == 'N'; }
  bool isDisplay() const { return tag_ == 'F' || tag_ == 'X'; }
  bool isRepeat() const { return tag_ == 'R' || tag_ == 'Q'; }
  bool isMaster() const { return tag_ == 'M'; }
  bool isLimit() const { return tag_ == 'S'; }
  bool isOmit() const;
  bool isOtherwise() const;
  bool isLink() const { return tag_ == 'L'; }
  // Same tag and same text, byte for byte.
  bool equals(const AnnotationCommand& other) const { return tag_ == other.tag_ && text_ == other.text_; }

  int position() const { return position_; }
  void setPosition(int position) { position_ = position; }
  bool isEnd() const { return isEnd_; }
  void setEnd(bool isEnd) { isEnd_ = isEnd; }
  AnnotationCommand* partner() const { return partner_; }
  void setPartner(AnnotationCommand* partner) { partner_ = partner; }
  // The neighbours in the list, null at its ends.
  AnnotationCommand* following() const { return next_; }
  AnnotationCommand* preceding() const { return previous_; }

 private:
  friend class AnnotationCommandList;
  AnnotationCommand() = default;

  char tag_ = 0;
  VormString text_;
  int position_ = -1;
  bool isEnd_ = false;
  AnnotationCommand* partner_ = nullptr;
  AnnotationCommand* next_ = nullptr;
  AnnotationCommand* previous_ = nullptr;
};

class AnnotationCommandList {
 public:
  AnnotationCommandList() = default;
  // Reads the comments in mark order: each command comment gives an entry
  // with its mark's position; an entry is an end when its comment's
  // initials begin "END". Comments that are no commands are passed over.
  // Pairing is left to the caller. A null collection gives an empty list.
  explicit AnnotationCommandList(Word::CommentsPtr comments);
  ~AnnotationCommandList();
  AnnotationCommandList(const AnnotationCommandList&) = delete;
  AnnotationCommandList& operator=(const AnnotationCommandList&) = delete;

  int count() const { return count_; }
  AnnotationCommand* head() const { return head_; }
  // Current = head.
  void reset() { current_ = head_; }
  // The current entry, or the empty entry.
  AnnotationCommand& current() const { return current_ ? *current_ : AnnotationCommand::empty(); }
  bool hasCurrent() const { return current_ != nullptr; }
  // Only an entry of a non-empty list can become current.
  bool setCurrent(AnnotationCommand* entry);
  // Steps on and returns the new current entry (the empty entry past the end,
  // leaving no current entry).
  AnnotationCommand& next();
  // Without a current entry moves to the tail; at the head answers the empty
  // entry and stays.
  AnnotationCommand& previous();
  AnnotationCommand& peekNext() const;
  AnnotationCommand& peekPrevious() const;
  // Appends an entry the list takes over.
  void append(AnnotationCommand* entry);
  // Links an entry the list takes over after the current one (as the head
  // without a current entry) and makes it current.
  void insertAfterCurrent(AnnotationCommand* entry);
  // Unlinks and deletes the current entry; its successor becomes current.
  void removeCurrent();
  // Unlinks an entry of this list and links it after the current one (as the
  // head without one), making it current.
  void moveAfterCurrent(AnnotationCommand* entry);
  void clear();

 private:
  void unlink(AnnotationCommand* entry);
  void linkAfter(AnnotationCommand* entry, AnnotationCommand* before);

  AnnotationCommand* head_ = nullptr;
  AnnotationCommand* tail_ = nullptr;
  AnnotationCommand* current_ = nullptr;
  int count_ = 0;
};

// A new entry of the text at `position`; the caller owns it until a list
// takes it over.
AnnotationCommand* NewEntry(const VormString& text, int position, bool isEnd);

}  // namespace vorm::builder
