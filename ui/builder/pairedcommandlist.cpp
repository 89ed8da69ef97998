// Pairing, pruning and renumbering the builder's command list. The pairing
// report goes to a message box once; nothing here raises.
#include "ui/builder/pairedcommandlist.h"

#include <vector>

#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "platform/win/messagebox.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/range.h"
#include "wordops/wordhelpers.h"

namespace vorm::builder {

// Works on a copy, so the caller's text stays as it was; an empty text comes back empty. "REPEAT
// X" gives "MEPEAT X". The pairing checks compare this result with a MASTER's whole text, so the
// two must agree in every character after the first.
VormString MasterText(const VormString& repeatText) {
  VormString master(repeatText);
  if (!master.isEmpty()) *master.at(0) = 'M';
  return master;
}

namespace {

// One problem line: kind, " ", the message, " ( ", the text, then `close`.
void AddProblem(VormString& report, const AnnotationCommand& entry, unsigned message, const char* close) {
  report.append(PairedCommandList::kindText(entry));
  report.append(" ");
  report.append(LoadResourceString(message));
  report.append(" ( ");
  report.append(entry.textString());
  report.append(close);
}

// In a document generated within itself the written blocks stand between a
// MASTER start and its REPEAT, each framed by a LINK pair: the pairing looks
// past them, as the command tree does, so that the section stays paired.
const AnnotationCommand* PastLinksForward(const AnnotationCommand* entry) {
  while (entry != nullptr && entry->isLink() && !entry->isEnd && entry->partner != nullptr) entry = entry->partner->next;
  // May be null at the list's end. A LINK start without a partner is not passed but returned
  // itself, so callers test the kind of what they get.
  return entry;
}

// The mirror of the forward walk: from a LINK end it jumps to the start and then one entry further
// back. It relies on partners, so it can run only after the pairing pass has set them.
const AnnotationCommand* PastLinksBackward(const AnnotationCommand* entry) {
  while (entry != nullptr && entry->isLink() && entry->isEnd && entry->partner != nullptr)
    entry = entry->partner->previous;
  return entry;
}

}  // namespace

// Sets position and end flag but no partner; shiftAround links the two entries it is given.
AnnotationCommand* NewEntry(const VormString& text, int position, bool isEnd) {
  auto* entry = new AnnotationCommand(text.c_str());
  entry->position = position;
  entry->isEnd = isEnd;
  return entry;
}

// The base class builds the entries from the comments; this constructor then walks comments and
// entries side by side to add what the pairing needs, position and end flag.
PairedCommandList::PairedCommandList(Word::CommentsPtr comments) : ::AnnotationCommandList(comments, false) {
  // The list keeps the command comments in their order; their marks give
  // the positions and tell the ends, without moving the selection and
  // without stopping at an end that pairs with nothing (that is reported).
  AnnotationCommand* entry = head();
  const LONG total = comments ? vorm::wordops::CountOrZero([&] { return comments->GetCount(); }) : 0;
  // Word collections count from 1, hence the index range. The loop also stops when the entries run
  // out before the comments do.
  for (LONG index = 1; index <= total && entry != nullptr; ++index) {
    Word::CommentPtr comment = comments->Item(index);
    const AnnotationCommand probe(vorm::wordops::Text(comment->GetRange()->GetText()).c_str());
    // A comment that yields no command has no entry, so the entry pointer must not advance. With
    // comments A, blank, B and entries A, B, the blank leaves the pointer on B, ready for the
    // third comment.
    if (probe.isEmpty()) continue;
    entry->position = comment->GetReference()->GetStart();
    // Only initials that begin with "END" count; "END" further inside gives an index above 0 and
    // marks a start.
    entry->isEnd = vorm::wordops::Text(comment->GetInitial()).indexOf("END") == 0;
    entry = entry->next;
  }
  // Has to come last: pairing reads the end flags set in the loop.
  checkPairing();
}

VormString PairedCommandList::kindText(const AnnotationCommand& entry) {
  if (entry.isOpen()) return LoadResourceString(kMsgOpenCommandKind);
  if (entry.isDisplay()) return LoadResourceString(kMsgDisplayCommandKind);
  if (entry.isRepeat()) return LoadResourceString(kMsgRepeatCommandKind);
  if (entry.isLimit()) return LoadResourceString(kMsgLimitCommandKind);
  if (entry.isMaster()) return LoadResourceString(kMsgMasterCommandKind);
  return LoadResourceString(kMsgOtherCommandKind);
}

// Null is accepted, so callers can pass an optional entry without a test. The current entry
// changes as a side effect; a caller that needs a certain current entry sets it afterwards.
void PairedCommandList::removeEntry(AnnotationCommand* entry) {
  if (entry == nullptr) return;
  setCurrent(entry);
  removeCurrent();
}

// Works in two passes. The first pairs all entries; the second judges MASTER and REPEAT pairs by
// their neighbours, then reports what stayed alone. The passes can't be merged, because the second
// tests whether a neighbour has no partner, which is known only when every entry has been seen.
bool PairedCommandList::checkPairing() {
  report_.clear();
  if (count() == 0) return true;
  std::vector<AnnotationCommand*> open;
  std::vector<AnnotationCommand*> masterEnds;
  std::vector<AnnotationCommand*> repeatEnds;
  std::vector<AnnotationCommand*> unmatched;
  for (AnnotationCommand* entry = head(); entry != nullptr; entry = entry->next) {
    if (entry->isOpen()) {
      // An OPEN has no end entry and is its own partner, so it is neither kept as open nor
      // reported as unclosed.
      entry->partner = entry;
    } else if (!entry->isEnd) {
      open.push_back(entry);
    } else {
      // Searches from the latest start backwards, so of two nested starts with the same text the
      // inner one is closed first.
      auto it = open.rbegin();
      while (it != open.rend() && !((*it)->textString() == entry->textString())) ++it;
      // An end without a start does not disturb the starts still open; it is set aside and later
      // ends go on pairing.
      if (it == open.rend()) {
        unmatched.push_back(entry);
        continue;
      }
      entry->partner = *it;
      (*it)->partner = entry;
      // Turns the reverse iterator into a forward one to the same element: with the match at index
      // 1, `it.base()` is at index 2 and `std::next(it).base()` at index 1. Only that start goes;
      // starts opened after it remain and can still meet their ends.
      open.erase(std::next(it).base());
      if (entry->isMaster()) masterEnds.push_back(entry);
      else if (entry->isRepeat()) repeatEnds.push_back(entry);
    }
  }

  bool problems = false;
  VormString report(LoadResourceString(kMsgBuilderMasterProblems));
  report.append("\n");
  // A MASTER pair must hold its REPEAT directly inside, LINK regions aside. The first condition
  // that fits gives the message, so each pair is reported at most once here.
  for (AnnotationCommand* end : masterEnds) {
    AnnotationCommand* start = end->partner;
    const AnnotationCommand* before = end->previous;
    const AnnotationCommand* inside = PastLinksForward(start->next);
    unsigned message = 0;
    // An unpaired REPEAT end with the matching text just before the MASTER end means that the two
    // regions do not nest.
    if (before != nullptr && before->isRepeat() && before->isEnd && MasterText(before->textString()) == start->textString() &&
        before->partner == nullptr)
      message = kMsgBuilderMasterAfterOpenEnd;
    else if (inside == nullptr || !inside->isRepeat() || inside->isEnd)
      message = kMsgBuilderMasterWithoutRepeat;
    else if (MasterText(inside->textString()) == start->textString() && inside->partner == nullptr)
      message = kMsgBuilderMasterRepeatUnclosed;
    if (message == 0) continue;
    problems = true;
    AddProblem(report, *end, message, " )\n");
    // Only the two MASTER entries go; what stood between them stays. A REPEAT left inside is
    // judged by the next loop against the shortened list and can be reported there as lacking its
    // MASTER.
    removeEntry(start);
    removeEntry(end);
  }
  for (AnnotationCommand* end : repeatEnds) {
    AnnotationCommand* start = end->partner;
    if (start == nullptr) continue;
    // The text the surrounding MASTER would need, compared below with the entry behind the end and
    // with the one before the start.
    const VormString master = MasterText(start->textString());
    const AnnotationCommand* after = end->next;
    const AnnotationCommand* before = PastLinksBackward(start->previous);
    unsigned message = 0;
    if (after != nullptr && after->isMaster() && after->isEnd && after->textString() == master && after->partner == nullptr)
      message = kMsgBuilderRepeatBeforeOpenEnd;
    else if (before == nullptr || !before->isMaster() || before->isEnd)
      message = kMsgBuilderRepeatWithoutMaster;
    else if (before->textString() == master && before->partner == nullptr)
      message = kMsgBuilderRepeatMasterUnclosed;
    if (message == 0) continue;
    problems = true;
    AddProblem(report, *end, message, " )\n ");
    removeEntry(start);
    removeEntry(end);
  }
  // This heading is added even when no unmatched end follows; the text is shown only if some
  // problem was found.
  report.append("\n");
  report.append(LoadResourceString(kMsgBuilderUnmatchedEnds));
  report.append("\n");
  for (AnnotationCommand* end : unmatched) {
    problems = true;
    report.append(kindText(*end));
    report.append(" ( ");
    report.append(end->textString());
    report.append(" )\n");
    removeEntry(end);
  }
  for (AnnotationCommand* start : open) {
    // A start whose MASTER pair was pruned above is gone already.
    bool present = false;
    // Looks for the pointer in the list and reads nothing through `start` until it is found there.
    for (AnnotationCommand* entry = head(); entry != nullptr && !present; entry = entry->next)
      present = entry == start;
    if (!present) continue;
    problems = true;
    report.append(FormatResourceString(kMsgBuilderUnclosedStart, kindText(*start), start->textString()));
    report.append("\n");
    removeEntry(start);
  }
  reset();
  // Without problems the report is just the "fine" text and no box appears. Otherwise the box is
  // shown and false returned, but the list has already been pruned.
  if (!problems) {
    report_ = LoadResourceString(kMsgBuilderPairingFine);
    return true;
  }
  report_ = LoadResourceString(kMsgBuilderPairingProblems);
  report_.append(":\n\n");
  report_.append(report);
  ShowMessage(report_.c_str(), MB_OK);
  return false;
}

void PairedCommandList::shiftToEnd(AnnotationCommand* from, int shift) {
  for (AnnotationCommand* entry = from; entry != nullptr && shift != 0; entry = entry->next)
    entry->position = entry->position + shift;
}

// With positions 10, 14, 20, a shift of 5 and stop 14, the result is 15, 19, 20.
void PairedCommandList::shiftUpTo(AnnotationCommand* from, int shift, int stop) {
  if (shift == 0) return;
  for (AnnotationCommand* entry = from; entry != nullptr; entry = entry->next) {
    // The old position is kept because `stop` is given in old numbers; after the addition it would
    // no longer match.
    const int was = entry->position;
    entry->position = was + shift;
    if (was == stop) break;
  }
}

// The new entry's own position is not shifted, so it must already hold its final value. The shift
// starts at the entry that follows it once it is linked.
void PairedCommandList::shiftFrom(AnnotationCommand* entry, int shift) {
  insertAfterCurrent(entry);
  if (shift != 0) shiftToEnd(entry->next, shift);
}

void PairedCommandList::shiftAround(AnnotationCommand* start, AnnotationCommand* end, int shiftStart, int shiftEnd) {
  AnnotationCommand* here = hasCurrent() ? &current() : nullptr;
  AnnotationCommand* startAfter = here;
  AnnotationCommand* endAfter = here;
  if (here == nullptr || here->isOpen()) {
    // both go after it
  } else if (here->isRepeat() && here->isEnd) {
    startAfter = here->partner;
  } else if (here->isRepeat()) {
    startAfter = here->previous;
    AnnotationCommand* repeatEnd = here->partner;
    endAfter = repeatEnd != nullptr && repeatEnd->next != nullptr ? repeatEnd->next : repeatEnd;
  } else if (here->isEnd) {
    startAfter = here->partner;
  } else {
    endAfter = here->partner != nullptr ? here->partner : here;
  }
  // The start goes in with its shift before the end is linked, so the first shift does not touch
  // the end's position. An entry behind both new ones receives both shifts in sum.
  setCurrent(startAfter);
  shiftFrom(start, shiftStart);
  setCurrent(endAfter);
  shiftFrom(end, shiftEnd);
  // Paired directly, as checkPairing is not run again after an insertion.
  start->partner = end;
  end->partner = start;
}

void PairedCommandList::removeCommandEntries(AnnotationCommand* entry, int shift, int mode) {
  if (entry == nullptr) return;
  // Commands other than REPEAT and LIMIT take this branch in either mode.
  if (mode == 1 || !(entry->isRepeat() || entry->isLimit())) {
    if (entry->isOpen()) {
      // The neighbour is read before the entry leaves the list, since its links are not to be
      // relied on afterwards.
      AnnotationCommand* following = entry->next;
      removeEntry(entry);
      shiftToEnd(following, shift);
      return;
    }
    AnnotationCommand* first = entry->isEnd ? entry->partner : entry;
    AnnotationCommand* last = entry->isEnd ? entry : entry->partner;
    // A REPEAT is widened to its MASTER pair. In MASTER, REPEAT, DISPLAY, REPEAT end, MASTER end,
    // removing the REPEAT takes out all five entries, whether its start or its end was passed.
    if (!entry->isEnd && entry->isRepeat() && entry->previous != nullptr && entry->previous->isMaster()) {
      first = entry->previous;
      last = first->partner;
    } else if (entry->isEnd && entry->isRepeat() && entry->next != nullptr &&
               entry->next->isMaster()) {
      first = entry->next->partner;
      last = entry->next;
    }
    // Without a partner only the given entry goes, because there is no known range to clear.
    if (first == nullptr || last == nullptr) first = last = entry;
    // The first entry that stays. It bounds the loop and is where the renumbering begins.
    AnnotationCommand* after = last->next;
    for (AnnotationCommand* step = first; step != nullptr && step != after;) {
      AnnotationCommand* following = step->next;
      removeEntry(step);
      step = following;
    }
    shiftToEnd(after, shift);
    return;
  }
  // Here the content stays, so the entries inside are kept, and the caller's `shift` is not used:
  // the widths follow from the marks removed.
  AnnotationCommand* start = entry->isEnd ? entry->partner : entry;
  AnnotationCommand* end = entry->isEnd ? entry : entry->partner;
  if (start == nullptr || end == nullptr) return;
  // Markers only: a REPEAT loses its MASTER marks too, two characters on
  // each side; a LIMIT one on each side.
  const bool repeat = start->isRepeat();
  AnnotationCommand* startGoes = repeat && start->previous != nullptr && start->previous->isMaster()
                                     ? start->previous
                                     : nullptr;
  AnnotationCommand* endGoes = repeat && end->next != nullptr && end->next->isMaster()
                                   ? end->next
                                   : nullptr;
  const int width = repeat ? -2 : -1;
  // Both parts of the start go before this entry and everything behind it moves up.
  AnnotationCommand* afterStart = start->next;
  removeEntry(startGoes);
  removeEntry(start);
  // This shift also reaches the entries behind the command, which get a second one below. For a
  // LIMIT at 10 to 20 with entries at 15 and 25, the inner one ends at 14 and the outer one at 23.
  shiftToEnd(afterStart, width);
  AnnotationCommand* afterEnd = endGoes != nullptr ? endGoes->next : end->next;
  removeEntry(end);
  removeEntry(endGoes);
  shiftToEnd(afterEnd, width);
}

// The shift starts right behind the command's last entry (its end, or a
// REPEAT's MASTER end), not a fixed two entries after its start: the
// comment editor has already put the end entry where the end now stands,
// and the entries inside the command have not moved. Counting two entries
// from the start would, for a LIMIT that holds other commands, move
// those inner entries and the end entry a second time.
void PairedCommandList::splitRepeatEntry(AnnotationCommand* entry, int shift) {
  if (entry == nullptr) return;
  setCurrent(entry);
  AnnotationCommand* last = entry;
  if (entry->isRepeat() && !entry->isEnd) {
    const VormString master = MasterText(entry->textString());
    AnnotationCommand* masterStart = entry->previous;
    AnnotationCommand* repeatEnd = entry->partner;
    if (masterStart != nullptr && masterStart->isMaster()) {
      masterStart->setText(master);
      // The MASTER marks sit one position outside the REPEAT's: a REPEAT at 40 to 60 puts them at
      // 39 and 61. The REPEAT's own positions must therefore be current before this call.
      masterStart->position = entry->position - 1;
      if (AnnotationCommand* masterEnd = masterStart->partner; masterEnd != nullptr) {
        // Both MASTER entries take the text, since start and end pair by equal text.
        masterEnd->setText(master);
        if (repeatEnd != nullptr) masterEnd->position = repeatEnd->position + 1;
        last = masterEnd;
      }
    } else if (repeatEnd != nullptr) {
      last = repeatEnd;
    }
  } else if (!entry->isOpen() && entry->partner != nullptr) {
    last = entry->partner;
  }
  // The command's last entry becomes current and keeps its position; only entries behind it shift.
  setCurrent(last);
  shiftToEnd(last->next, shift);
}

// Renumbers first and relinks afterwards, because the renumbering follows the `next` links in the
// old order. `moved` and `target` must be the first entries of their blocks, as each walk runs
// forward from there to the partner.
void PairedCommandList::moveEntries(AnnotationCommand* moved, AnnotationCommand* target, int shift, int shiftBetween,
                                    int blockLength, bool after) {
  // A command without a partner, or an OPEN that is its own, forms a block of one entry.
  AnnotationCommand* movedEnd = moved->partner != nullptr ? moved->partner : moved;
  AnnotationCommand* targetEnd = target->partner != nullptr ? target->partner : target;
  // The old end positions serve as stops for shiftUpTo and for the direction test, so they are
  // saved before any shift.
  const int movedEndAt = movedEnd->position;
  const int targetEndAt = targetEnd->position;
  const bool backwards = targetEndAt < moved->position;

  // The entries between the two blocks, taken before anything moves.
  AnnotationCommand* first = backwards ? targetEnd->next : movedEnd->next;
  AnnotationCommand* last = backwards ? moved->previous : target->previous;
  // Neighbouring blocks have nothing between them; without this test one of the blocks would be
  // shifted as the part in between.
  if (first == (backwards ? moved : target)) first = nullptr;
  const int lastAt = last != nullptr ? last->position : -1;

  shiftUpTo(moved, shift, movedEndAt);
  shiftUpTo(target, shiftBetween, targetEndAt);
  if (first != nullptr) shiftUpTo(first, blockLength, lastAt);

  AnnotationCommand* anchor = after ? targetEnd : target->previous;
  AnnotationCommand* step = moved;
  while (step != nullptr) {
    // Read before the step is relinked, as its `next` then points into the new place. At the
    // block's end it becomes null and stops the loop.
    AnnotationCommand* following = step == movedEnd ? nullptr : step->next;
    setCurrent(anchor);
    moveAfterCurrent(step);
    // Each entry goes behind the one just placed, which keeps the block's inner order.
    anchor = step;
    step = following;
  }
}

AnnotationCommand* PairedCommandList::skipLinks() {
  while (current().isLink()) {
    AnnotationCommand* link = &current();
    // The region's end is the next entry that equals the LINK, found by comparison and not through
    // `partner`.
    AnnotationCommand* end = link->next;
    while (end != nullptr && !end->equals(*link)) end = end->next;
    if (end == nullptr) {
      // A LINK without its end: nothing behind it can be reached.
      setCurrent(nullptr);
      return nullptr;
    }
    setCurrent(end);
    next();
  }
  // When another kind of command is reached the result is null too, but that command stays
  // current.
  return current().isRepeat() ? &current() : nullptr;
}

}  // namespace vorm::builder
