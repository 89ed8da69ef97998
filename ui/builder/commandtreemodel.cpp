// The command builder's tree model: the item pass, the comparison after a
// change, the item at the cursor and the command operations.
#include "ui/builder/commandtreemodel.h"

#include <set>
#include <vector>

#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/status.h"
#include "commands/connector.h"
#include "commands/replicator.h"
#include "commands/commandtext.h"
#include "generator/core/dynamicschemas.h"
#include "platform/win/messagebox.h"
#include "platform/word/om/comments.h"
#include "ui/builder/commandtypes.h"
#include "document/wordoperation.h"
#include "wordops/wordcursor.h"
#include "wordops/wordhelpers.h"
#include "wordops/wordwindows.h"
#include "wordops/wordselection.h"

namespace vorm::builder {

namespace {

// Keeps a paired command list and an ordered list of tree items that point into it. A pass starts
// with beginItems or beginMerge, which remember the list's current entry, and should run until
// null, since that last call puts the entry back. A new reading builds a second list and compares
// texts to decide whether the kept items can simply be pointed at the new entries. Operations go
// to the comment editor first; once it has changed the document, the shifts it measured are passed
// on to the list.
std::unique_ptr<CommandTreeItem> NewItem(AnnotationCommand* command, int type, const VormString& text) {
  auto item = std::make_unique<CommandTreeItem>();
  item->command = command;
  item->type = type;
  item->text = text;
  item->testText();
  return item;
}

// Meant for start entries: both callers sort out the ends by isEnd before they ask.
int LimitType(const AnnotationCommand& entry) {
  if (entry.isOmit()) return kItemOmit;
  if (entry.isOtherwise()) return kItemOtherwise;
  return kItemLimit;
}

}  // namespace

CommandTreeModel::CommandTreeModel() : editor_(std::make_unique<CommandCommentEditor>()) {}
CommandTreeModel::~CommandTreeModel() = default;

// Leaves the list on the last entry the item used up, so that the one next() in takeNextItem lands
// on the entry behind it. Null means that the current entry has no item of its own.
std::unique_ptr<CommandTreeItem> CommandTreeModel::makeItem() {
  AnnotationCommand* entry = &commands_->current();
  if (entry->isEmpty()) return nullptr;
  const VormString text = entry->textString();
  if (entry->isOpen()) return NewItem(entry, kItemOpen, RenderOpenText(text));
  // Start and end of a DISPLAY make one item: the jump to the partner passes over whatever lies
  // between, and the end gives no item by itself.
  if (entry->isDisplay() && !entry->isEnd) {
    if (entry->partner != nullptr && entry->partner != entry) commands_->setCurrent(entry->partner);
    return NewItem(entry, kItemDisplay, RenderDisplayText(text));
  }
  // The item points at the REPEAT and not at its MASTER; links standing between the two are
  // skipped.
  if (entry->isMaster() && !entry->isEnd) {
    AnnotationCommand* repeat = &commands_->next();
    if (repeat->isLink()) repeat = commands_->skipLinks();
    if (repeat == nullptr || !repeat->isRepeat() || repeat->isEnd) return nullptr;
    return NewItem(repeat, kItemRepeat, RenderRepeatText(repeat->textString()));
  }
  // `entry` was taken before the step, so the item still gets the REPEAT end after the list has
  // moved on.
  if (entry->isRepeat() && entry->isEnd) {
    commands_->next();  // the MASTER end behind it
    return NewItem(entry, kItemRepeatEnd, RenderRepeatText(text));
  }
  if (entry->isLimit()) return NewItem(entry, entry->isEnd ? kItemLimitEnd : LimitType(*entry), RenderLimitText(text));
  return nullptr;
}

// Pointers handed out by an earlier pass die here with the cleared items. Without commands the
// items stay as they are.
bool CommandTreeModel::beginItems() {
  if (!hasCommands()) return false;
  items_.clear();
  // The pass uses the list's own current entry as its cursor, so the caller's place has to be
  // remembered.
  savedEntry_ = commands_->hasCurrent() ? &commands_->current() : nullptr;
  commands_->reset();
  return true;
}

// An empty current entry marks the end of the list.
std::unique_ptr<CommandTreeItem> CommandTreeModel::takeNextItem() {
  while (!commands_->current().isEmpty()) {
    // skipLinks has already moved the list on, so the loop looks at the new entry at once; a
    // next() here would lose it.
    if (commands_->current().isLink()) {
      commands_->skipLinks();
      continue;
    }
    std::unique_ptr<CommandTreeItem> item = makeItem();
    // Needed even when no item came out, or the loop would stay on the same entry.
    commands_->next();
    if (item != nullptr && !item->text.isEmpty()) return item;
  }
  return nullptr;
}

// The list keeps ownership; the answered pointer holds until the item leaves the list.
CommandTreeItem* CommandTreeModel::nextItem() {
  if (std::unique_ptr<CommandTreeItem> item = takeNextItem()) {
    items_.push_back(std::move(item));
    return items_.back().get();
  }
  commands_->setCurrent(savedEntry_);
  return nullptr;
}

// Compares the two lists in order and by text alone. With kept A, C and fresh A, B, C the
// difference is 1, B finds no match and the kept walk reaches its end, so B is inserted and the
// answer is 0. Answer 1 means that the fresh items have replaced the kept ones.
int CommandTreeModel::compareWith(Items& fresh) {
  // Cast before subtracting, because unsigned sizes could not give the negative value that stands
  // for a deletion.
  const long difference = static_cast<long>(fresh.size()) - static_cast<long>(items_.size());
  auto sameText = [](const CommandTreeItem& a, const CommandTreeItem& b) { return a.text == b.text; };
  if (difference >= 0) {
    // Same or insertion: walk the new items, the kept ones move on only on equal texts.
    std::vector<Items::iterator> unmatched;
    auto kept = items_.begin();
    for (auto it = fresh.begin(); it != fresh.end(); ++it) {
      if (kept != items_.end() && sameText(**kept, **it)) ++kept;
      else unmatched.push_back(it);
    }
    // A changed text fails here although the sizes agree: kept A, B against fresh A, X leaves the
    // kept walk standing on B, and the answer becomes 1.
    if (kept == items_.end() && static_cast<long>(unmatched.size()) == difference) {
      // The second walk also points the kept items at the new list's entries; those they had
      // belong to the old list, which ends with rebuild.
      kept = items_.begin();
      for (auto it = fresh.begin(); it != fresh.end(); ++it) {
        // The unmatched positions were gathered in the same order, so comparing with the front one
        // is enough.
        if (!unmatched.empty() && unmatched.front() == it) {
          unmatched.erase(unmatched.begin());
          auto copy = std::make_unique<CommandTreeItem>(**it);
          copy->testText();
          // Inserting into a std::list leaves `kept` valid, and it still names the item that the
          // next match belongs to.
          items_.insert(kept, std::move(copy));
        } else {
          (*kept)->command = (*it)->command;
          ++kept;
        }
      }
      return 0;
    }
  } else {
    // Deletion: walk the kept items, the new ones move on only on equal texts.
    std::vector<CommandTreeItem*> gone;
    auto next = fresh.begin();
    for (auto& item : items_) {
      if (next != fresh.end() && sameText(*item, **next)) ++next;
      else gone.push_back(item.get());
    }
    if (next == fresh.end() && static_cast<long>(gone.size()) == -difference) {
      next = fresh.begin();
      for (auto& item : items_) {
        if (!gone.empty() && gone.front() == item.get()) {
          gone.erase(gone.begin());
          // The item stays in the list with its mark, so that the merge pass can hand it to the
          // view; its entry goes with the old list, hence the null pointer.
          item->removed = true;
          item->command = nullptr;
        } else {
          item->command = (*next)->command;
          ++next;
        }
      }
      return 0;
    }
  }
  // `fresh` now holds the former items and destroys them when the caller's block ends, so the tree
  // must not use its old item data any more.
  items_.swap(fresh);
  return 1;
}

// On a first reading there is nothing to compare: the answer stays 1 and the items are left for
// beginItems to fill.
int CommandTreeModel::rebuild() {
  Word::CommentsPtr comments;
  GetActiveDocumentComments(comments);
  // The old list lives until this method returns, so the kept items' pointers stay good throughout
  // the comparison.
  std::unique_ptr<PairedCommandList> old = std::move(commands_);
  commands_ = std::make_unique<PairedCommandList>(comments);
  int answer = 1;
  if (old != nullptr) {
    Items fresh;
    // The remembered entry belongs to the old list and must not be made current in the new one.
    savedEntry_ = nullptr;
    commands_->reset();
    while (std::unique_ptr<CommandTreeItem> item = takeNextItem()) fresh.push_back(std::move(item));
    answer = compareWith(fresh);
  }
  if (commands_->count() > 0) {
    // The status is dropped: a failure reported in it does not change the answer.
    VormStatus ignored;
    vorm::generator::LoadDynamicSchemas(*commands_, ignored, false);
    commands_->reset();
  }
  return answer;
}

// Unlike beginItems this keeps the items and walks them with `mergeCursor_`, so the item the
// cursor stands on must not be erased before the pass has ended.
bool CommandTreeModel::beginMerge() {
  if (!hasCommands()) return false;
  mergeCursor_ = items_.begin();
  savedEntry_ = commands_->hasCurrent() ? &commands_->current() : nullptr;
  commands_->reset();
  return true;
}

CommandTreeItem* CommandTreeModel::nextMergedItem() {
  if (mergeCursor_ != items_.end()) return (mergeCursor_++)->get();
  // The view has taken the removed items' tree items away.
  items_.remove_if([](const std::unique_ptr<CommandTreeItem>& item) { return item->removed; });
  commands_->setCurrent(savedEntry_);
  return nullptr;
}

// Walks up to the first item at or behind the cursor and chooses between that one and the one
// before it. With commands at 10, 40 and 70 and the cursor at 50, the walk stops at 70 and
// `before` is the item at 40.
bool CommandTreeModel::findItemAtCursor(CommandTreeItem*& found, bool& behindEnd) {
  found = nullptr;
  behindEnd = false;
  // Removed items and those whose entry was forgotten have no position to compare.
  std::vector<CommandTreeItem*> live;
  for (auto& item : items_)
    if (!item->removed && item->command != nullptr) live.push_back(item.get());
  if (live.empty()) return false;
  const int cursor = GetSelectionStart();
  if (live.front()->command->isEnd && !live.front()->command->isOpen()) {
    ShowResourceMessage(kMsgBuilderEndFirst, MB_ICONEXCLAMATION);
    return false;
  }
  // This return also guarantees that the first item lies ahead of the cursor below, so the loop
  // sets `before`, which is then used without a null test.
  if (live.front()->command->position >= cursor) {
    found = live.front();
    return true;
  }
  std::vector<CommandTreeItem*> regions;
  CommandTreeItem* before = nullptr;
  CommandTreeItem* reached = nullptr;
  for (CommandTreeItem* item : live) {
    if (item->command->position >= cursor) {
      reached = item;
      break;
    }
    // Block starts are gathered and not taken off again at their ends; the search for an end's
    // start goes by equals instead.
    if (!item->command->isEnd && !item->command->isOpen() && !item->command->isDisplay()) regions.push_back(item);
    before = item;
  }
  // A cursor exactly at a REPEAT belongs to that REPEAT, not to the item before it.
  if (reached != nullptr && reached->type == kItemRepeat && reached->command->position == cursor) {
    found = reached;
    return true;
  }
  AnnotationCommand* entry = before->command;
  if (entry->isDisplay()) {
    found = before;
    // The cursor is inside the DISPLAY, so it is moved behind it: with the end at 55 and the
    // cursor at 50, the selection goes to 56.
    if (entry->partner != nullptr && entry->partner->position >= cursor)
      SetSelectionRange(entry->partner->position + 1, entry->partner->position + 1);
    return true;
  }
  if (entry->isEnd && !entry->isOpen()) {
    behindEnd = true;
    // Searched backwards, so that among equal starts the one nearest to the end wins.
    for (auto it = regions.rbegin(); it != regions.rend(); ++it) {
      if ((*it)->command->equals(*entry)) {
        found = *it;
        // The MASTER end follows the REPEAT end. With the REPEAT end at 80 and the cursor at 81,
        // the selection moves on to 82.
        if (entry->isRepeat() && cursor == entry->position + 1) SetSelectionRange(cursor + 1, cursor + 1);
        return true;
      }
    }
    ShowResourceMessage(kMsgBuilderStartNotFound, MB_ICONEXCLAMATION);
    return false;
  }
  // What remains is an OPEN or a block's start with no further item between it and the cursor.
  found = before;
  return true;
}

void CommandTreeModel::selectCommand(AnnotationCommand* entry) {
  if (entry == nullptr && commands_ != nullptr) entry = commands_->head();
  if (entry != nullptr) editor_->selectCommandAt(entry->position);
}

// Derives type and text from the entry again. A renewed item keeps its `invalid` mark as it was,
// while a new one is tested on creation.
CommandTreeItem* CommandTreeModel::refreshItem(AnnotationCommand* entry, CommandTreeItem* item) {
  if (entry == nullptr || entry->isEmpty()) return nullptr;
  const VormString stored = entry->textString();
  int type = -1;
  VormString text;
  if (entry->isOpen()) {
    type = kItemOpen;
    text = RenderOpenText(stored);
  } else if (entry->isDisplay()) {
    type = kItemDisplay;
    if (!entry->isEnd) text = RenderDisplayText(stored);
  } else if (entry->isMaster()) {
    type = entry->isEnd ? kItemMasterEnd : kItemMasterStart;
  } else if (entry->isRepeat()) {
    type = entry->isEnd ? kItemRepeatEnd : kItemRepeat;
    text = RenderRepeatText(stored);
  } else if (entry->isLimit()) {
    type = entry->isEnd ? kItemLimitEnd : LimitType(*entry);
    if (!entry->isEnd) text = RenderLimitText(stored);
  } else {
    return nullptr;
  }
  if (item != nullptr) {
    item->text = text;
    item->type = type;
    item->command = entry;
    return item;
  }
  // The new item takes its place in document order, not the end of the
  // list: the item at the cursor is found by walking the items in document
  // order, which an item appended after commands that follow it would cut
  // short, and the next reading of the document compares the kept items
  // with its own in that order, so an appended item would make an
  // unchanged document refill the whole tree (ui/builder/README.md).
  auto fresh = NewItem(entry, type, text);
  // Items without an entry have no position and are passed over. With items at 10, 40 and 70, a
  // new entry at 50 goes in front of 70.
  auto at = items_.begin();
  while (at != items_.end() && ((*at)->command == nullptr || (*at)->command->position < entry->position)) ++at;
  return items_.insert(at, std::move(fresh))->get();
}

// Chooses the entry the new command is placed by and makes it the list's current one. Inside a
// block that is the selected start, otherwise its partner, so that the command follows the whole
// block. An OPEN stands for itself, and an OMIT takes the partner even when `inside` is set.
AnnotationCommand* CommandTreeModel::anchorFor(AnnotationCommand* selected, bool inside, int type) {
  if (selected == nullptr) return nullptr;
  AnnotationCommand* anchor = selected;
  if ((!inside && !selected->isOpen()) || type == kItemOmit) {
    if (selected->partner != nullptr) anchor = selected->partner;
    // A REPEAT end has its MASTER end behind it; stopping at the first would put the new command
    // between the two.
    if (anchor->isRepeat() && anchor->isEnd && anchor->next != nullptr) anchor = anchor->next;
  }
  commands_->setCurrent(anchor);
  return anchor;
}

// Hands the editor's new entries to the list in document order. In a group just the last one
// carries the shift and those before it 0, so that the written length is counted once.
void CommandTreeModel::takeNewEntries(int type) {
  CommandCommentEditor& editor = *editor_;
  PairedCommandList& list = *commands_;
  auto masterStart = editor.takeMasterStart();
  auto start = editor.takeCommandStart();
  auto end = editor.takeCommandEnd();
  auto masterEnd = editor.takeMasterEnd();
  // Read before release() empties the pointer; the new item is made from this entry afterwards.
  lastNewStart_ = start.get();
  if (type == kItemOpen) {
    list.shiftFrom(start.release(), editor.shift());
  } else if (type == kItemOmit) {
    // An OMIT goes around commands that are already there, so it needs a second amount for what
    // lies between its start and end.
    AnnotationCommand* b = start.release();
    AnnotationCommand* e = end.release();
    list.shiftAround(b, e, editor.shift(), editor.shiftBetween());
  } else if (type == kItemRepeat) {
    list.shiftFrom(masterStart.release(), 0);
    list.shiftFrom(start.release(), 0);
    list.shiftFrom(end.release(), 0);
    list.shiftFrom(masterEnd.release(), editor.shift());
  } else {
    list.shiftFrom(start.release(), 0);
    list.shiftFrom(end.release(), editor.shift());
  }
}

// When the editor declines, the return comes before any entry is taken over, so the list gains
// nothing.
CommandTreeItem* CommandTreeModel::createCommand(AnnotationCommand* selected, bool inside, int type) {
  if (commands_ == nullptr) commands_ = std::make_unique<PairedCommandList>();
  AnnotationCommand* anchor = anchorFor(selected, inside, type);
  if (!editor_->createCommand(anchor, type)) return nullptr;
  takeNewEntries(type);
  return refreshItem(lastNewStart_, nullptr);
}

CommandTreeItem* CommandTreeModel::insertCommand(AnnotationCommand* selected, bool inside, const VormString& text,
                                                 int type) {
  if (commands_ == nullptr) commands_ = std::make_unique<PairedCommandList>();
  // Passing an OMIT as a LIMIT switches off the rule that moves it to the partner regardless of
  // `inside`: within a block the selected start remains the anchor.
  AnnotationCommand* anchor = anchorFor(selected, inside, type == kItemOmit ? kItemLimit : type);
  // The window stays still while the command is written; a shown document
  // map would move the cursor, so it is hidden meanwhile.
  const bool frozenHere = EnableWordWindowUpdates(false);
  const bool mapShown = GetDocumentMapShown();
  if (mapShown) SetDocumentMapShown(false);
  bool written = false;
  vorm::wordops::UndoOnFailure([&] { written = editor_->insertCommandText(anchor, text, type); },
                               [&] {
                                 // Restores for a failed write what the lines after the call
                                 // restore for a finished one.
                                 if (mapShown) SetDocumentMapShown(true);
                                 if (frozenHere) EnableWordWindowUpdates(true);
                               });
  if (mapShown) {
    // Read before the map returns and set again afterwards, since showing the map can move the
    // cursor.
    const LONG cursor = GetSelectionStart();
    SetDocumentMapShown(true);
    SetSelectionRange(cursor, cursor);
  }
  if (frozenHere) EnableWordWindowUpdates(true);
  if (!written) return nullptr;
  takeNewEntries(type);
  return refreshItem(lastNewStart_, nullptr);
}

// The item's text is not renewed here; refreshItem does that for the edited entry.
bool CommandTreeModel::editCommand(AnnotationCommand* entry, int mode) {
  if (entry == nullptr || !editor_->editCommand(entry, mode)) return false;
  commands_->splitRepeatEntry(entry, editor_->shift());
  return true;
}

// Compares addresses and reads nothing through an item's pointer, because the entry behind it may
// already be gone.
void CommandTreeModel::forgetGoneEntries() {
  std::set<const AnnotationCommand*> live;
  for (AnnotationCommand* e = commands_->head(); e != nullptr; e = e->next) live.insert(e);
  for (auto& item : items_)
    if (item->command != nullptr && live.count(item->command) == 0) item->command = nullptr;
}

// The editor fills in `mode`. On false, `contentRemoved` is left unset, so the caller must not
// read it then.
bool CommandTreeModel::deleteCommand(AnnotationCommand* entry, bool& contentRemoved) {
  int mode = 0;
  if (entry == nullptr || !editor_->deleteCommand(entry, mode)) return false;
  contentRemoved = mode == 1;
  commands_->removeCommandEntries(entry, editor_->shift(), mode);
  forgetGoneEntries();
  return true;
}

void CommandTreeModel::moveCommand(AnnotationCommand* dropped, AnnotationCommand* target, bool below) {
  if (dropped == nullptr || target == nullptr) return;
  // A REPEAT moves with its MASTER.
  if (dropped->isRepeat() && dropped->previous != nullptr && dropped->previous->isMaster()) dropped = dropped->previous;
  // The target steps back too, so that a move before a REPEAT ends up in front of its MASTER.
  if (target->isRepeat() && target->previous != nullptr && target->previous->isMaster()) target = target->previous;
  const bool moved = below ? editor_->moveCommandAfter(dropped, target) : editor_->moveCommandBefore(dropped, target);
  if (!moved) return;
  commands_->moveEntries(dropped, target, editor_->shift(), editor_->shiftBetween(), editor_->blockLength(), below);
}

bool CommandTreeModel::isNameUsed(const VormString& name) {
  if (commands_ == nullptr) return false;
  for (AnnotationCommand* e = commands_->head(); e != nullptr; e = e->next) {
    // A fresh status for each entry keeps one text that does not build from hiding the names
    // behind it.
    VormStatus status;
    if (e->isOpen()) {
      Connector open(status, e->textString());
      if (status.isOk() && open.getName() == name) return true;
    } else if (e->isMaster() && !e->isEnd && e->next != nullptr && e->next->isRepeat()) {
      Replicator repeat(status, e->next->textString());
      if (status.isOk() && repeat.getName() == name) return true;
    }
  }
  return false;
}

VormString CommandTreeModel::reportText() const { return commands_ != nullptr ? commands_->report() : VormString(); }

}  // namespace vorm::builder
