// Building the command list from comments and walking it.
#include "generator/core/annotationcommandlist.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/settings.h"
#include "base/stringfunctions.h"
#include "document/wordoperation.h"
#include "platform/word/om/range.h"
#include "wordops/wordcursor.h"
#include "wordops/wordhelpers.h"
#include "wordops/wordselection.h"

using vorm::wordops::CountOrZero;
using vorm::wordops::Text;

namespace {

bool SameIgnoringCase(const VormString& a, const char* b) { return ToUpper(a) == ToUpper(b); }

bool SettingIsTrue(const char* name) { return ToUpper(EnvironmentVariable(name).getValue()) == "TRUE"; }

// A picture DISPLAY's end: the modifier images that carry a picture.
bool IsPictureDisplayText(const std::string& text) {
  return text.find(":GAA") != std::string::npos || text.find(":GSA") != std::string::npos;
}

bool PictureBorderBetween(int start, int end) {
  const bool codesShown = GetViewFieldCodes();
  if (codesShown) SetViewFieldCodes(false);
  SetSelectionRange(start, end);
  const bool border = GetInlinePictureBorder() != 0;
  if (codesShown) SetViewFieldCodes(true);
  return border;
}

// The regions open while the list is paired through the marks.
struct MarkPairing {
  // OptimizeReportGeneration: the entries inside a MASTER region are marked.
  bool optimize = false;
  std::vector<AnnotationCommand*> open;  // region starts, innermost last
  int masterDepth = 0;
};

// The entry's position is its mark's; the mark's kind is read at the
// cursor, which the selection moves to.
std::string ReadMark(const Word::CommentPtr& comment, AnnotationCommand& entry) {
  entry.position = comment->GetReference()->GetStart();
  SetSelectionRange(entry.position, entry.position);
  return GetCommentMarkAtCursor().str();
}

// An END mark closes the innermost open region; false when that region is
// not the entry's.
bool CloseRegion(AnnotationCommand& end, const std::string& mark, const std::string& text, MarkPairing& pairing) {
  if (pairing.open.empty() || !end.equals(*pairing.open.back())) return false;
  AnnotationCommand* start = pairing.open.back();
  end.isEnd = true;
  end.partner = start;
  if (mark.find("DISP") != std::string::npos && IsPictureDisplayText(text))
    end.pictureBorder = PictureBorderBetween(start->position, end.position);
  start->partner = &end;
  if (pairing.optimize && end.isMaster()) --pairing.masterDepth;
  pairing.open.pop_back();
  return true;
}

void OpenRegion(AnnotationCommand& start, MarkPairing& pairing) {
  if (pairing.optimize && start.isMaster()) ++pairing.masterDepth;
  if ((pairing.masterDepth == 1 && !start.isMaster()) || pairing.masterDepth > 1) start.insideMaster = true;
  pairing.open.push_back(&start);
}

// Pairs the entry by the kind of its mark: an END, an OPEN (no region), or
// a region's start. False when an END closes no region of its own.
bool PairByMark(AnnotationCommand& entry, const std::string& mark, const std::string& text, MarkPairing& pairing) {
  if (mark.find("END") != std::string::npos) return CloseRegion(entry, mark, text, pairing);
  if (mark.find("OPEN") != std::string::npos) {
    if (pairing.optimize && pairing.masterDepth != 0) entry.insideMaster = true;
    return true;
  }
  OpenRegion(entry, pairing);
  return true;
}

}  // namespace

AnnotationCommand& AnnotationCommandList::emptyEntry() {
  static AnnotationCommand empty;
  return empty;
}

AnnotationCommandList::AnnotationCommandList(Word::CommentsPtr comments, bool readMarks) {
  if (comments) build(comments, readMarks);
}

AnnotationCommandList::~AnnotationCommandList() { clear(); }

void AnnotationCommandList::build(Word::CommentsPtr comments, bool readMarks) {
  MarkPairing pairing;
  pairing.optimize = SettingIsTrue("OptimizeReportGeneration");
  const LONG total = CountOrZero([&] { return comments->GetCount(); });
  for (LONG i = 1; i <= total; ++i) {
    Word::CommentPtr comment = comments->Item(i);
    const VormString text = Text(comment->GetRange()->GetText());
    auto entry = std::make_unique<AnnotationCommand>(text.c_str());
    if (entry->isEmpty()) continue;
    // An END that closes no open region of its own ends the list; the
    // selection stays at its mark. The END is kept aside, so that a run can
    // tell that the commands after it were never read (strayEnd).
    if (readMarks && !PairByMark(*entry, ReadMark(comment, *entry), text.str(), pairing)) {
      keepStrayEnd(std::move(entry), pairing.open);
      return;
    }
    append(entry.release());
  }
  if (readMarks) RestoreOperationSelection();
}

void AnnotationCommandList::keepStrayEnd(std::unique_ptr<AnnotationCommand> end,
                                         const std::vector<AnnotationCommand*>& open) {
  end->isEnd = true;
  // An END of a region around the innermost open one: that one's end is
  // what is missing.
  if (std::any_of(open.begin(), open.end(), [&](const AnnotationCommand* start) { return end->equals(*start); }))
    unendedRegion_ = std::make_unique<AnnotationCommand>(*open.back());
  strayEnd_ = std::move(end);
}

void AnnotationCommandList::append(AnnotationCommand* entry) {
  entry->previous = tail_;
  entry->next = nullptr;
  if (tail_) tail_->next = entry;
  else head_ = entry;
  tail_ = entry;
  ++count_;
  if (entry->isDisplay()) ++displayCount_;
}

void AnnotationCommandList::clear() {
  for (AnnotationCommand* entry = head_; entry;) {
    AnnotationCommand* following = entry->next;
    delete entry;
    entry = following;
  }
  head_ = tail_ = current_ = nullptr;
  writtenLinks_.clear();
}

AnnotationCommand& AnnotationCommandList::current() { return current_ ? *current_ : emptyEntry(); }

AnnotationCommand& AnnotationCommandList::next(bool countStep) {
  if (current_) current_ = current_->next;
  if (countStep) ++steps_;
  return current();
}

AnnotationCommand& AnnotationCommandList::previous() {
  if (!current_) {
    current_ = tail_;
    return current();
  }
  if (!current_->previous) return emptyEntry();
  current_ = current_->previous;
  return *current_;
}

AnnotationCommand& AnnotationCommandList::peekNext() {
  return current_ && current_->next ? *current_->next : emptyEntry();
}

AnnotationCommand& AnnotationCommandList::peekPrevious() {
  if (!current_) return tail_ ? *tail_ : emptyEntry();
  return current_->previous ? *current_->previous : emptyEntry();
}

void AnnotationCommandList::reset() {
  current_ = head_;
  steps_ = 0;
}

void AnnotationCommandList::clearCurrent() {
  current_ = nullptr;
  steps_ = 0;
}

bool AnnotationCommandList::setCurrent(AnnotationCommand* entry) {
  if (!head_) return false;
  current_ = entry;
  return true;
}

void AnnotationCommandList::linkAfter(AnnotationCommand* anchor, AnnotationCommand* entry) {
  entry->previous = anchor;
  entry->next = anchor ? anchor->next : head_;
  if (entry->next) entry->next->previous = entry;
  else tail_ = entry;
  if (anchor) anchor->next = entry;
  else head_ = entry;
}

void AnnotationCommandList::unlink(AnnotationCommand* entry) {
  if (entry->previous) entry->previous->next = entry->next;
  else head_ = entry->next;
  if (entry->next) entry->next->previous = entry->previous;
  else tail_ = entry->previous;
  entry->next = entry->previous = nullptr;
}

void AnnotationCommandList::insertAfterCurrent(AnnotationCommand* entry, bool alreadyCounted) {
  linkAfter(current_, entry);
  current_ = entry;
  if (alreadyCounted) return;
  ++count_;
  if (entry->isDisplay()) ++displayCount_;
}

void AnnotationCommandList::moveAfterCurrent(AnnotationCommand* entry) {
  if (entry == current_) return;
  unlink(entry);
  linkAfter(current_, entry);
}

void AnnotationCommandList::replaceCurrent(const AnnotationCommand& entry) {
  if (!current_) return;
  if (current_->isDisplay()) --displayCount_;
  current_->assign(entry);
  if (current_->isDisplay()) ++displayCount_;
}

void AnnotationCommandList::removeCurrent() {
  if (!current_) return;
  AnnotationCommand* gone = current_;
  current_ = gone->next;
  unlink(gone);
  --count_;
  if (gone->isDisplay()) --displayCount_;
  delete gone;
}

void AnnotationCommandList::releaseWritten(AnnotationCommand* start, AnnotationCommand* end) {
  if (!start || !end || start == end) return;
  bool nested = false;
  AnnotationCommand* reached = start->next;
  for (; reached && reached != end; reached = reached->next) nested = nested || (reached->isLink() && !reached->isEnd);
  if (reached != end) return;
  start->setObject(VormObject());
  end->setObject(VormObject());
  if (nested) return;
  for (AnnotationCommand* entry = start->next; entry != end;) {
    AnnotationCommand* following = entry->next;
    if (entry == current_) current_ = end;
    unlink(entry);
    delete entry;
    entry = following;
  }
  if (!start->walksRepeat || end == current_) return;
  start->partner = nullptr;
  unlink(end);
  delete end;
}

bool AnnotationCommandList::retireWrittenLink(AnnotationCommand* start) {
  // The entries before a report's blocks are the template's commands: a
  // list with more ahead keeps its LINK starts rather than look through
  // them again for each block.
  constexpr int kLookBack = 256;
  if (!start || !start->namesReportBlock() || start->partner || start == current_) return false;
  // The LINK starts before it whose texts are not taken yet (a block that
  // holds this one, a block whose region stays): their texts are taken
  // first, in list order, and their entries stay.
  std::vector<AnnotationCommand*> ahead;
  int looked = 0;
  for (AnnotationCommand* entry = start->previous; entry; entry = entry->previous) {
    if (++looked > kLookBack) return false;
    if (!entry->isLink() || entry->isEnd || entry->textTaken) continue;
    if (!entry->namesReportBlock()) return false;
    ahead.push_back(entry);
  }
  for (auto entry = ahead.rbegin(); entry != ahead.rend(); ++entry) {
    writtenLinks_.append((*entry)->text());
    (*entry)->textTaken = true;
  }
  if (!start->textTaken) writtenLinks_.append(start->text());
  unlink(start);
  delete start;
  return true;
}

void AnnotationCommandList::countWalkedRegion(int entries, int displays) {
  count_ += entries;
  displayCount_ += displays;
}

void AnnotationCommandList::truncateAtCurrent() {
  if (!current_) return;
  AnnotationCommand* last = current_->previous;
  while (current_) removeCurrent();
  current_ = last;
}

bool AnnotationCommandList::skipTo(const AnnotationCommand& start, bool countSteps) {
  const bool inner = !start.isMaster();
  for (AnnotationCommand* entry = &next(countSteps); !entry->isEmpty(); entry = &current()) {
    if (entry->equals(start)) {
      next(countSteps);
      return true;
    }
    if (inner && entry->isMaster()) {
      if (!skipRegion(countSteps)) return false;
      continue;
    }
    next(countSteps);
  }
  return false;
}

bool AnnotationCommandList::skipRegion(bool countSteps) {
  AnnotationCommand* start = current_;
  if (!start) return false;
  if (skipTo(*start, countSteps)) return true;
  // A nested region that ran out leaves its own start current: the caller
  // sees the innermost region whose end was missing.
  if (!current_) current_ = start;
  return false;
}

namespace {

// The scan both tests share: from the head, counting steps, stopping one
// entry after the first match; a list without a current entry stays so.
template <typename Test>
bool ScanEntries(AnnotationCommandList& list, Test test) {
  const bool hadCurrent = list.hasCurrent();
  list.reset();
  bool found = false;
  for (AnnotationCommand* entry = &list.current(); !entry->isEmpty() && !found;) {
    found = test(*entry);
    entry = &list.next(true);
  }
  if (!hadCurrent) list.clearCurrent();
  return found;
}

}  // namespace

bool HasDummyCommands(AnnotationCommandList& list) {
  return ScanEntries(list, [](const AnnotationCommand& entry) {
    const VormString text = entry.textString();
    return SameIgnoringCase(text, kDummyLinkText) || SameIgnoringCase(text, kDummyOpenText);
  });
}

bool HasWoaOpen(AnnotationCommandList& list) {
  return ScanEntries(list, [](const AnnotationCommand& entry) {
    if (!entry.isOpen()) return false;
    const std::string text = entry.textString().str();
    if (text.size() < 2) return false;
    VormString rest(text.substr(2));
    VormString source;
    SplitFirst(rest, source, ':');
    VormString domain;
    SplitFirst(rest, domain, ':');
    return SameIgnoringCase(domain, "WOA");
  });
}
