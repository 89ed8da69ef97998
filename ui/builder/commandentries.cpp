// The builder's command list: reading the comments and the list operations.
// Reading fails only with the word processor's COM errors, which go up.
#include "ui/builder/commandentries.h"

#include <cstring>

#include "base/status.h"
#include "domains/domainhandle.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/range.h"
#include "wordops/wordhelpers.h"

namespace vorm::builder {

namespace {

// Turns comment texts into tagged entries and keeps them in a doubly linked list with a current
// entry. The tag is worked out once, at construction, and tag 0 marks an entry as empty, which is
// how the reading constructor drops ordinary comments. The list owns its linked entries and
// deletes them on removal or clearing. Insertions, moves and removals work at the current entry,
// so callers position it first.
char TagOf(const VormString& text) {
  if (text == "<DUMMY>") return 'L';
  if (text == "<DUMMY_WOA_OPEN>") return 'C';
  // Tested before the domain lookup, so "S:abc" gets tag S even if a domain is called S.
  if (text.length() >= 2 && text.c_str()[1] == ':' && std::strchr("MRQSFXCN", text.c_str()[0]) != nullptr)
    return text.c_str()[0];
  if (text.isEmpty()) return 0;
  // A LINK names its domain first.
  const int colon = text.indexOf(':');
  // Without a colon the whole text is looked up as a domain name.
  VormString domain(text);
  if (colon >= 0) domain.truncateAt(colon);
  VormStatus status;
  VormDomainHandle handle(domain, status);
  return status.isOk() ? 'L' : 0;
}

}  // namespace

AnnotationCommand::AnnotationCommand(const VormString& text) : tag_(TagOf(text)) {
  if (tag_ != 0) text_ = text;
}

AnnotationCommand& AnnotationCommand::empty() {
  // All callers share this one object, so a setter called on it would show up everywhere.
  static AnnotationCommand none;
  return none;
}

bool AnnotationCommand::isOmit() const { return isLimit() && text_.indexOf("Omit") >= 0; }
bool AnnotationCommand::isOtherwise() const { return isLimit() && text_.indexOf("Otherwise") >= 0; }

AnnotationCommand* NewEntry(const VormString& text, int position, bool isEnd) {
  auto* entry = new AnnotationCommand(text);
  entry->setPosition(position);
  entry->setEnd(isEnd);
  return entry;
}

AnnotationCommandList::AnnotationCommandList(Word::CommentsPtr comments) {
  if (!comments) return;
  const LONG total = vorm::wordops::CountOrZero([&] { return comments->GetCount(); });
  // Word collections count from 1, so the last index is the total itself.
  for (LONG index = 1; index <= total; ++index) {
    Word::CommentPtr comment = comments->Item(index);
    const VormString text = vorm::wordops::Text(comment->GetRange()->GetText());
    auto* entry = new AnnotationCommand(text);
    if (entry->isEmpty()) {
      delete entry;
      continue;
    }
    entry->setPosition(comment->GetReference()->GetStart());
    // Only a leading match counts: "END1" closes a region, "BEND" (index 1) doesn't.
    entry->setEnd(vorm::wordops::Text(comment->GetInitial()).indexOf("END") == 0);
    append(entry);
  }
  current_ = head_;
}

AnnotationCommandList::~AnnotationCommandList() { clear(); }

bool AnnotationCommandList::setCurrent(AnnotationCommand* entry) {
  if (head_ == nullptr) return false;
  // Null is accepted on a non-empty list; the next insertion or move then lands at the head.
  current_ = entry;
  return true;
}

AnnotationCommand& AnnotationCommandList::next() {
  if (current_ != nullptr) current_ = current_->next_;
  return current();
}

AnnotationCommand& AnnotationCommandList::previous() {
  if (current_ == nullptr) {
    current_ = tail_;
    return current();
  }
  // The current entry stays at the head here, unlike next(), which steps off the end and leaves
  // none.
  if (current_->previous_ == nullptr) return AnnotationCommand::empty();
  current_ = current_->previous_;
  return *current_;
}

AnnotationCommand& AnnotationCommandList::peekNext() const {
  AnnotationCommand* entry = current_ != nullptr ? current_->next_ : nullptr;
  return entry != nullptr ? *entry : AnnotationCommand::empty();
}

AnnotationCommand& AnnotationCommandList::peekPrevious() const {
  AnnotationCommand* entry = current_ != nullptr ? current_->previous_ : tail_;
  return entry != nullptr ? *entry : AnnotationCommand::empty();
}

void AnnotationCommandList::linkAfter(AnnotationCommand* entry, AnnotationCommand* before) {
  entry->previous_ = before;
  // A null predecessor means the head. With A, B and predecessor A, the new entry gets B as
  // successor; on an empty list it becomes both head and tail.
  entry->next_ = before != nullptr ? before->next_ : head_;
  if (entry->next_ != nullptr) entry->next_->previous_ = entry;
  else tail_ = entry;
  if (before != nullptr) before->next_ = entry;
  else head_ = entry;
}

void AnnotationCommandList::unlink(AnnotationCommand* entry) {
  if (entry->previous_ != nullptr) entry->previous_->next_ = entry->next_;
  else head_ = entry->next_;
  if (entry->next_ != nullptr) entry->next_->previous_ = entry->previous_;
  else tail_ = entry->previous_;
  entry->next_ = entry->previous_ = nullptr;
}

void AnnotationCommandList::append(AnnotationCommand* entry) {
  linkAfter(entry, tail_);
  ++count_;
}

void AnnotationCommandList::insertAfterCurrent(AnnotationCommand* entry) {
  linkAfter(entry, current_);
  current_ = entry;
  ++count_;
}

void AnnotationCommandList::removeCurrent() {
  if (current_ == nullptr) return;
  AnnotationCommand* gone = current_;
  // The successor must be read before unlink() clears the entry's links.
  current_ = gone->next_;
  unlink(gone);
  // An entry whose partner goes must not point at freed memory.
  if (gone->partner_ != nullptr && gone->partner_ != gone && gone->partner_->partner_ == gone)
    gone->partner_->partner_ = nullptr;
  delete gone;
  --count_;
}

void AnnotationCommandList::moveAfterCurrent(AnnotationCommand* entry) {
  // Without this test the entry would be unlinked and then linked after itself, cutting it off
  // from the list.
  if (entry == current_) return;
  unlink(entry);
  linkAfter(entry, current_);
  current_ = entry;
}

void AnnotationCommandList::clear() {
  for (AnnotationCommand* entry = head_; entry != nullptr;) {
    // Read before the delete, because the link lies inside the entry being freed.
    AnnotationCommand* following = entry->next_;
    delete entry;
    entry = following;
  }
  head_ = tail_ = current_ = nullptr;
  count_ = 0;
}

}  // namespace vorm::builder
