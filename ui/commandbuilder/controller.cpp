// CommandBuilderController: the window's set-up, its commands and their
// states, the list in step with the tree, and commands made from list
// entries.
#include "ui/commandbuilder/controller.h"

#include "base/helptopics.h"
#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/status.h"
#include "commands/connector.h"
#include "commands/field.h"
#include "commands/modifier.h"
#include "commands/replicator.h"
#include "commands/stipulator.h"
#include "document/checks.h"
#include "document/commentcommands.h"
#include "document/wordoperation.h"
#include "domains/domainhandle.h"
#include "generator/core/annotationcommand.h"
#include "generator/reports/messagedocument.h"
#include "platform/mfc/filedialog.h"
#include "platform/win/messagebox.h"
#include "ui/builder/commandtreemodel.h"
#include "ui/builder/commandtreeview.h"
#include "ui/builder/commandtypes.h"
#include "ui/builder/schemalistmodel.h"
#include "ui/builder/schemapanes.h"
#include "ui/commandbuilder/commandnames.h"
#include "ui/commandbuilder/mainframe.h"
#include "ui/commandbuilder/registry.h"
#include "ui/commandbuilder/subclassdialog.h"
#include "ui/dialogs/windowutils.h"
#include "ui/options/aboutdialog.h"
#include "wordops/wordcursor.h"
#include "wordops/worddocstate.h"
#include "wordops/worddocuments.h"
#include "wordops/wordviews.h"

namespace vorm::commandbuilder {

using vorm::builder::CommandTreeItem;
using vorm::builder::SchemaListEntry;

namespace {

// Word counts character positions from 0, so -1 cannot be mistaken for a real selection start.
constexpr int kNoSavedSelection = -1;
constexpr int kFitToContent = -1;
// MFC's filter format: pairs of shown text and pattern parted by "|", with "||" ending the list.
constexpr const char* kExportFilter = "Microsoft Word Document Files (*.doc)|*.doc|All Files (*.*)|*.*||";

// Shared by the whole process, not held per controller: open() overwrites it once a new frame is
// fully set up.
HWND g_window = nullptr;
// Handed from open() to the next onFrameActivate() that finds its own document active; that call
// uses it up.
LONG g_savedSelectionStart = kNoSavedSelection;
// Makes refreshList() fill the list again even when its heading would stay the same. It stays set
// until refreshList() reaches the branch that tests it, so a request made while another branch
// applies is not lost.
bool g_listRefreshRequested = false;

// Ties the wait cursor to a scope, so that each of the early returns in open() takes it off again.
// It is not copyable, because a copy would pop the cursor twice for one push.
class WaitCursor {
 public:
  WaitCursor() { PushWaitCursor(); }
  ~WaitCursor() { PopWaitCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// "a.b.c" gives "a", "b", "c"; a text without a dot gives itself as the one piece, and an empty
// text one empty piece. The result therefore has at least one element, which makeDisplay() and
// makeRepeat() rely on when they call front() and back() without a check.
std::vector<VormString> SplitAtDots(const VormString& text) {
  std::vector<VormString> pieces;
  std::string rest = text.str();
  for (size_t dot = rest.find('.'); dot != std::string::npos; dot = rest.find('.')) {
    pieces.emplace_back(rest.substr(0, dot));
    // The piece goes together with its dot, so the next search can start at the front again.
    rest.erase(0, dot + 1);
  }
  pieces.emplace_back(rest);
  return pieces;
}

// The class and the name a source command (OPEN, REPEAT, LIMIT) defines;
// false when it does not build.
bool ReadSource(const AnnotationCommand& command, VormClass& cls, VormString& name) {
  VormStatus status;
  const VormString text = command.textString();
  std::unique_ptr<Source> source;
  if (command.isOpen()) source = std::make_unique<Connector>(status, text);
  else if (command.isRepeat()) source = std::make_unique<Replicator>(status, text);
  else if (command.isLimit()) source = std::make_unique<Stipulator>(status, text);
  // The pointer is still null for a command that is none of the three kinds. The two results are
  // written after this test, so a caller's values stay untouched on failure.
  if (source == nullptr || !status.isOk()) return false;
  cls = source->getClass();
  name = source->getName();
  return true;
}

// The command's stored text; "" after showing why it cannot be written.
template <class Command>
VormString StoredText(const Command& command) {
  // The empty text doubles as the failure signal: commandFromEntry() makes no command from it, and
  // the user has been told the reason by then.
  VormStatus status;
  const VormString text = command.writeImage(status);
  if (status.isOk()) return text;
  status.show();
  return VormString();
}

// The item types other than OPEN that can themselves be the source of the list; sourceItem() tests
// OPEN on its own, under a different condition.
bool IsBlock(int type) {
  return type == vorm::builder::kItemRepeat || type == vorm::builder::kItemLimit ||
         type == vorm::builder::kItemOmit || type == vorm::builder::kItemOtherwise;
}

// help() passes -1 when there is no command to go by, which ends in the default and so in the
// general topic.
unsigned HelpTopicOf(int type) {
  switch (type) {
    case vorm::builder::kItemOpen: return kResTopicBuilderOpen;
    case vorm::builder::kItemDisplay: return kResTopicBuilderDisplay;
    case vorm::builder::kItemRepeat: return kResTopicBuilderRepeat;
    case vorm::builder::kItemLimit: return kResTopicBuilderLimit;
    case vorm::builder::kItemOmit:
    case vorm::builder::kItemOtherwise: return kResTopicBuilderOmit;
    default: return kResTopicCommandBuilder;
  }
}

}  // namespace

HWND CommandBuilderWindow() { return g_window; }

// Clears the variables and nothing else: a window that still exists is not destroyed.
void ResetCommandBuilderState() {
  g_window = nullptr;
  g_savedSelectionStart = kNoSavedSelection;
  g_listRefreshRequested = false;
}

// Belongs to the document that is active at this moment, since both names are read from it here,
// so it must be constructed while its document is the active one. No window exists until open() is
// called.
CommandBuilderController::CommandBuilderController(CommandBuilderRegistry* owner)
    : owner_(owner),
      title_(LoadResourceString(kMsgBuilderTitle)),
      documentName_(GetActiveDocumentName(false)),
      documentFullName_(GetActiveDocumentName(true)),
      schemaList_(std::make_unique<vorm::builder::SchemaListModel>()),
      commandTree_(std::make_unique<vorm::builder::CommandTreeModel>()),
      subclassDialog_(std::make_unique<SubclassChooserDialog>()) {
  // The commands whose handlers take no argument and need nothing done afterwards.
  const struct {
    UINT id;
    void (CommandBuilderController::*handler)();
  } commands[] = {
      {kCmdDelete, &CommandBuilderController::deleteSelected},
      {kCmdUseListEntry, &CommandBuilderController::useListEntry},
      {kCmdTreeSelection, &CommandBuilderController::selectCurrentCommand},
      {kCmdUp, &CommandBuilderController::up},
      {kCmdDrop, &CommandBuilderController::drop},
      {kCmdRefresh, &CommandBuilderController::refreshCommand},
      {kCmdReport, &CommandBuilderController::report},
      {kCmdExportTree, &CommandBuilderController::exportTree},
      {kCmdHelp, &CommandBuilderController::help},
      {kCmdExpandAll, &CommandBuilderController::expandAll},
      {kCmdAbout, &CommandBuilderController::about},
  };
  // The handler pointer is copied into the lambda, because the table ends with the constructor
  // while the lambda is called later.
  for (const auto& command : commands) MapCommand(command.id, [this, h = command.handler] { (this->*h)(); });
  // Mapped apart from the table because it passes a mode and must force a refill: an edit can
  // change the source and leave its name, and with it the list's heading, as it was.
  MapCommand(kCmdEdit, [this] {
    editSelected(0);
    g_listRefreshRequested = true;
    refreshList();
  });
  // The six creation commands share insertNew() and differ in the item type alone.
  const struct {
    UINT id;
    int type;
  } creations[] = {{kCmdNewOpen, vorm::builder::kItemOpen},       {kCmdNewDisplay, vorm::builder::kItemDisplay},
                   {kCmdNewRepeat, vorm::builder::kItemRepeat},   {kCmdNewLimit, vorm::builder::kItemLimit},
                   {kCmdNewOmit, vorm::builder::kItemOmit},       {kCmdNewOtherwise, vorm::builder::kItemOtherwise}};
  for (const auto& creation : creations) MapCommand(creation.id, [this, t = creation.type] { insertNew(t); });
  // Each of these asks canRun() for its state. Commands left out, such as help and about, get no
  // state handler here.
  for (UINT id : {kCmdNewOpen, kCmdNewDisplay, kCmdNewRepeat, kCmdNewLimit, kCmdNewOmit, kCmdNewOtherwise, kCmdEdit,
                  kCmdDelete, kCmdCopy, kCmdUp, kCmdRefresh, kCmdReport, kCmdExportTree, kCmdExpandAll})
    MapUpdateCommand(id, [this, id](CCmdUI* ui) { ui->Enable(canRun(id)); });
}

CommandBuilderController::~CommandBuilderController() {
  if (TVMainFrame* frame = frame_) {
    // The frame deletes itself with its window and lets go of this controller.
    frame->setController(nullptr);
    // Cleared before the window is destroyed, so code that runs during the destruction and comes
    // back here finds no frame. The local pointer is what makes the last call possible.
    frame_ = nullptr;
    frame->DestroyWindow();
    g_window = nullptr;
  }
}

// The view pointers come from the frame and must not outlive it, so they are dropped with it. A
// new frame's views are not known yet at this point; setUpFrame() fetches them once the panes
// exist.
void CommandBuilderController::setFrame(TVMainFrame* frame) {
  frame_ = frame;
  if (frame == nullptr) {
    treeView_ = nullptr;
    listView_ = nullptr;
    editView_ = nullptr;
  } else {
    frame->setController(this);
  }
}

bool CommandBuilderController::isWindowVisible() const {
  // The null test must come first. The window test then covers a frame object whose window is not
  // there, before its visibility is asked.
  return frame_ != nullptr && ::IsWindow(frame_->GetSafeHwnd()) && frame_->IsWindowVisible();
}

int CommandBuilderController::open(int showCommand) {
  // Neither of these makes a window: without a visible one the call does nothing and still returns
  // 1.
  if (showCommand == SW_HIDE || showCommand == SW_SHOWMINNOACTIVE) {
    if (isWindowVisible()) frame_->ShowWindow(showCommand);
    return 1;
  }
  WaitCursor wait;
  // Taken before the frame is made and activated; onFrameActivate() puts the cursor back here.
  g_savedSelectionStart = GetSelectionStart();
  // A frame that exists is reused as it stands: its tree is not filled again here, just captioned,
  // shown and activated.
  if (frame_ == nullptr) {
    auto* frame = new TVMainFrame;
    // Done before LoadFrame(), so that the frame already has its controller while its window is
    // being created.
    setFrame(frame);
    if (!frame->LoadFrame(kCommandBuilderResource, WS_OVERLAPPEDWINDOW, nullptr)) {
      // A window that failed its creation took the frame with it.
      frame_ = nullptr;
      ShowResourceMessage(kMsgBuilderPanesFailed, MB_ICONEXCLAMATION);
      return 0;
    }
    frame->CenterWindow();
    if (!frame->initPanes()) {
      ShowResourceMessage(kMsgBuilderPanesFailed, MB_ICONEXCLAMATION);
      frame->DestroyWindow();
      return 0;
    }
    // Must follow initPanes(), because it takes the views from the frame.
    if (!setUpFrame()) {
      frame->DestroyWindow();
      return 0;
    }
    // Set after the last step that can fail, so the handle of a half-made window is not published.
    g_window = frame->GetSafeHwnd();
  }
  showCaption();
  // Shown without activation, which is then done explicitly below.
  frame_->ShowWindow(SW_SHOWNOACTIVATE);
  // A frame whose panes took the focus while it was hidden is active
  // already, without its activation work: it is done now that it shows.
  if (::GetActiveWindow() == frame_->GetSafeHwnd()) frame_->SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
  else frame_->SetActiveWindow();
  return 0;
}

// With the title "T" and the document "a.doc" the caption is "T - [a.doc]"; without a document
// name it is "T" alone. Called again after a first save, when the name changes.
void CommandBuilderController::showCaption() {
  std::string caption = title_.str();
  if (!documentName_.isEmpty()) caption += " - [" + documentName_.str() + "]";
  if (frame_ != nullptr) frame_->SetWindowText(caption);
}

bool CommandBuilderController::setUpFrame() {
  treeView_ = frame_->treeView();
  listView_ = frame_->listView();
  editView_ = frame_->editView();
  // The tree and the list are required; a missing edit view does not stop the set-up.
  if (treeView_ == nullptr || listView_ == nullptr) return false;
  // A new frame shows an empty tree: it is filled whether or not the model
  // had the document's commands already (a controller that outlived its
  // first frame opens again).
  commandTree_->rebuild();
  fillTree();
  refreshList();
  return true;
}

// Replaces the whole tree with the model's items, which the model hands out one by one after
// beginItems(). Updating is off meanwhile, and each way out after that point must turn it on
// again.
void CommandBuilderController::fillTree() {
  if (treeView_ == nullptr) return;
  treeView_->enableUpdates(false);
  treeView_->deleteAllItems();
  if (commandTree_->beginItems())
    for (CommandTreeItem* item = commandTree_->nextItem(); item != nullptr; item = commandTree_->nextItem())
      treeView_->appendItem(item);
  // Worked out once, when all items are in place, not for each item added.
  treeView_->tree().refreshValidity();
  treeView_->enableUpdates(true);
}

// Brings changes into the existing tree instead of emptying it as fillTree() does. beginMerge() is
// asked before updating is turned off, so the early return has nothing to undo.
void CommandBuilderController::mergeTree() {
  if (treeView_ == nullptr || !commandTree_->beginMerge()) return;
  treeView_->enableUpdates(false);
  treeView_->beginMerge();
  for (CommandTreeItem* item = commandTree_->nextMergedItem(); item != nullptr; item = commandTree_->nextMergedItem())
    treeView_->mergeItem(item);
  treeView_->tree().refreshValidity();
  treeView_->enableUpdates(true);
}

void CommandBuilderController::rebuild() {
  EnableWordWindowUpdates(false);
  PushWaitCursor();
  // The model is read first, as both ways take their items from it. A non-zero result calls for a
  // tree filled from scratch; zero lets the changes be merged into the one shown.
  if (commandTree_->rebuild() != 0) fillTree();
  else mergeTree();
  refreshList();
  PopWaitCursor(true);
  EnableWordWindowUpdates(true);
}

void CommandBuilderController::refreshFromDocument() {
  // Must be set before rebuild(), whose call of refreshList() looks at it: refreshed domains can
  // change the list's content under an unchanged heading.
  g_listRefreshRequested = true;
  rebuild();
}

void CommandBuilderController::showCommandAtCursor() {
  if (treeView_ == nullptr) return;
  // With no commands there is no item to look for, but the selection step at the end still runs,
  // so the list is brought up to date in that case too.
  if (commandTree_->hasCommands()) {
    CommandTreeItem* item = nullptr;
    bool behindEnd = false;
    if (commandTree_->findItemAtCursor(item, behindEnd) && item != nullptr)
      treeView_->showItem(item->treeHandle, behindEnd ? TVE_COLLAPSE : TVE_EXPAND);
    else
      treeView_->showItem(nullptr, TVE_EXPAND);
  }
  selectCurrentCommand();
}

// Null without a view, without a selection, or when the selected item has no command. The result
// is the place relative to which new commands are inserted.
AnnotationCommand* CommandBuilderController::selectedEntry() {
  CommandTreeItem* selected = treeView_ != nullptr ? treeView_->selectedItem() : nullptr;
  return selected != nullptr ? selected->command : nullptr;
}

// The common last step after a change of the tree's selection: the model is told first, then the
// list follows. With nothing selected the list is still refreshed.
void CommandBuilderController::selectCurrentCommand() {
  if (treeView_ == nullptr) return;
  if (CommandTreeItem* selected = treeView_->selectedItem()) commandTree_->selectCommand(selected->command);
  refreshList();
}

// Finds the command whose class the list shows and new entries refer to. The caller must have
// checked that the tree view exists.
CommandTreeItem* CommandBuilderController::sourceItem() {
  CommandTreeItem* selected = treeView_->selectedItem();
  if (selected != nullptr && !selected->invalid && selected->command != nullptr) {
    if (selected->type == vorm::builder::kItemOpen && selected->command->tag() == 'C') return selected;
    // A block is its own source when a new command would go inside it, or when it has no children
    // yet. Otherwise the new command goes beside it, and the source around it counts.
    if (IsBlock(selected->type) && (treeView_->insertsInside() || !treeView_->selectionHasChildren())) return selected;
  }
  return treeView_->tree().findEnclosingSource();
}

// Chooses between four states: all classes, an empty list, the classes of a relation navigated
// into, and the selected source itself. The schema list is filled again only when needed, and the
// view is changed to match.
void CommandBuilderController::refreshList() {
  if (treeView_ == nullptr || listView_ == nullptr) return;
  CommandTreeItem* selected = treeView_->selectedItem();
  CommandTreeItem* source = selected != nullptr ? sourceItem() : nullptr;
  VormClass sourceClass;
  VormString sourceName;
  // An unreadable source leaves the name empty, which leads to the cleared list below.
  if (source != nullptr && source->command != nullptr && !ReadSource(*source->command, sourceClass, sourceName)) {
    sourceClass = VormClass();
    sourceName.clear();
  }
  VormString heading;
  listView_->enableUpdates(false);
  bool filled = false;
  // All classes are offered when there is nothing to refer to: no commands, no selection, or an
  // invalid item with no source around it.
  if (!commandTree_->hasCommands() || selected == nullptr || (source == nullptr && selected->invalid)) {
    heading = LoadResourceString(kMsgBuilderAllClassesHeading);
    listPath_.clear();
    filled = schemaList_->fill(VormClass(), {});
  } else if (sourceName.isEmpty()) {
    listView_->clear();
  } else if (!listPath_.empty() && listKey_ == sourceName) {
    heading = FormatResourceString(kMsgBuilderSourceHeading, listPath_.back());
    filled = schemaList_->fill(sourceClass, listPath_);
  } else {
    // Another source, or the way back to the top of the same one. After relation ADDRESS of source
    // P is left, the path is empty and the heading changes from ADDRESS to P, so the list is
    // filled again.
    listKey_ = sourceName;
    listPath_.clear();
    heading = FormatResourceString(kMsgBuilderSourceHeading, sourceName);
    // An equal heading means that the source is listed already; moving between commands of one
    // source then costs no new fill.
    if (heading.str() != listView_->heading().str() || g_listRefreshRequested) {
      g_listRefreshRequested = false;
      filled = schemaList_->fill(sourceClass, {});
    }
  }
  // When the fill was skipped or failed, nothing is replaced here.
  if (filled) {
    listView_->clear();
    for (const SchemaListEntry* entry = schemaList_->next(); entry != nullptr; entry = schemaList_->next())
      listView_->addEntry(entry);
    listView_->setHeading(heading);
    listView_->fitColumn(kFitToContent);
  }
  listView_->enableUpdates(true);
}

// ---- commands ----

void CommandBuilderController::insertNew(int type) {
  if (treeView_ == nullptr) return;
  // The model makes the command first and the view adds the item it returns; on null the tree
  // stays as it is.
  CommandTreeItem* item = commandTree_->createCommand(selectedEntry(), treeView_->insertsInside(), type);
  if (item == nullptr) return;
  treeView_->insertNewItem(item);
  refreshList();
}

// Hands the mode on to the model: 0 comes from the Edit command, 2 from an OPEN just made out of a
// list entry.
void CommandBuilderController::editSelected(int mode) {
  if (treeView_ == nullptr) return;
  CommandTreeItem* selected = treeView_->selectedItem();
  if (selected == nullptr || selected->command == nullptr) return;
  if (commandTree_->editCommand(selected->command, mode)) {
    // The model may return another item for the edited command, so the tree's selection is tied to
    // the returned one before validity is worked out.
    CommandTreeItem* renewed = commandTree_->refreshItem(selected->command, selected);
    treeView_->relabelSelection(renewed);
    treeView_->tree().refreshValidity();
  }
  // Runs whether or not the edit changed something, so the model's selection and the list match
  // the tree again.
  selectCurrentCommand();
}

void CommandBuilderController::deleteSelected() {
  if (treeView_ == nullptr) return;
  CommandTreeItem* selected = treeView_->selectedItem();
  if (selected == nullptr || selected->command == nullptr) return;
  bool contentRemoved = false;
  // The model decides first; if it refuses, the view keeps its item. It also reports whether the
  // command's content went with it, and the view must treat the child items the same way.
  if (!commandTree_->deleteCommand(selected->command, contentRemoved)) return;
  treeView_->deleteSelectedItem(contentRemoved ? 1 : 0);
  treeView_->tree().refreshValidity();
  refreshList();
}

// An entry either moves the list or makes a command. A single relation adds a step to the path,
// going back removes the last one, and both end with a refreshed list; any other entry goes to
// commandFromEntry().
void CommandBuilderController::useListEntry() {
  if (listView_ == nullptr || treeView_ == nullptr) return;
  const SchemaListEntry* entry = listView_->selectedEntry();
  if (entry == nullptr) return;
  if (entry->kind == vorm::builder::kEntrySingleRelation) {
    listPath_.push_back(entry->text);
    refreshList();
    return;
  }
  if (entry->kind == vorm::builder::kEntryGoBack) {
    // At the top of the source there is no step to remove, and pop_back() on an empty vector is
    // undefined.
    if (!listPath_.empty()) listPath_.pop_back();
    refreshList();
    return;
  }
  // The entry goes with the next fill: work on a copy.
  const SchemaListEntry chosen = *entry;
  CommandTreeItem* item = commandFromEntry(chosen);
  if (item == nullptr) return;
  treeView_->insertNewItem(item);
  if (item->type != vorm::builder::kItemOpen || item->command == nullptr || item->command->tag() == 'N') return;
  // A new OPEN needs its arguments.
  editSelected(2);
  // The editor may have changed the OPEN without changing its name, so the refill is forced.
  g_listRefreshRequested = true;
  refreshList();
}

void CommandBuilderController::drop() {
  if (treeView_ == nullptr) return;
  CommandTreeItem dropped;
  CommandTreeItem target;
  // Fills both items and tells on which side of the target the command goes. They are local
  // copies, used for the one move.
  const bool below = treeView_->getDropResult(dropped, target);
  commandTree_->moveCommand(dropped.command, target.command, below);
  selectCurrentCommand();
  treeView_->tree().refreshValidity();
}

// Collapsing a parent makes the tree control move the selection from the child up to it. In OPEN >
// REPEAT > DISPLAY, going up from DISPLAY collapses and selects REPEAT. From REPEAT nothing moves,
// because a top-level OPEN is not collapsed.
void CommandBuilderController::up() {
  if (treeView_ == nullptr) return;
  vorm::builder::CommandTreeCtrl& tree = treeView_->tree();
  HTREEITEM parent = tree.GetParentItem(tree.GetSelectedItem());
  if (parent != nullptr && (tree.GetParentItem(parent) != nullptr || treeView_->itemType(parent) != vorm::builder::kItemOpen))
    tree.Expand(parent, TVE_COLLAPSE);
  // As a selection of the tree.
  selectCurrentCommand();
}

// Unlike refreshFromDocument() this does not force the list to be filled again, but it does move
// the tree to the command at the cursor.
void CommandBuilderController::refreshCommand() {
  rebuild();
  showCommandAtCursor();
}

void CommandBuilderController::report() { ShowMessage(commandTree_->reportText().c_str(), MB_OK); }

// A document that was not saved yet must be saved first; declining the question or cancelling the
// dialog ends the export without a message.
void CommandBuilderController::exportTree() {
  if (treeView_ == nullptr) return;
  if (!DocumentWasSaved()) {
    if (!AskYesNo(kMsgBuilderSaveBeforeExport)) return;
    CFileDialog dialog(FALSE, "doc", nullptr, OFN_HIDEREADONLY, kExportFilter, frame_);
    if (dialog.DoModal() != IDOK) return;
    VormStatus saved;
    SaveDocumentConfirmingOverwrite(VormString(dialog.GetPathName()), saved, false);
    // A save that failed is told and nothing is exported: the tree's text
    // would go out under a template that was never written.
    if (!saved.isOk()) {
      saved.show();
      return;
    }
    // The template has its name now: the window goes with it. Kept under
    // the old name, the activation below would look for a window that no
    // longer exists, and the next activation would take this window for
    // another document's (ui/commandbuilder/README.md).
    documentName_ = GetActiveDocumentName(false);
    documentFullName_ = GetActiveDocumentName(true);
    showCaption();
  }
  // Built after the save above, so that the title carries the new name.
  VormMessageDocument text(FormatResourceString(kMsgBuilderExportTitle, documentName_));
  VormStatus status = text.writeLine(VormString(treeView_->treeAsText()), 1);
  // An empty text is not finished, and a failed write keeps its own status to be shown.
  if (status.isOk() && !text.isEmpty()) status = text.finish();
  if (!status.isOk()) status.show();
  // Back to the template's window.
  VormStatus back;
  ActivateDocumentWindow(back, documentName_);
}

void CommandBuilderController::help() {
  CommandTreeItem* selected = treeView_ != nullptr ? treeView_->selectedItem() : nullptr;
  // The selection counts only while the document has commands.
  const int type = commandTree_->hasCommands() && selected != nullptr ? selected->type : -1;
  ShowHelpTopic(HelpTopicOf(type));
}

void CommandBuilderController::expandAll() {
  if (treeView_ == nullptr) return;
  treeView_->tree().expandAll(TVE_EXPAND);
  // Brings the selected item back into view after the tree has grown around it.
  treeView_->showItem(treeView_->tree().GetSelectedItem(), TVE_EXPAND);
}

void CommandBuilderController::about() {
  AboutDialog dialog(frame_);
  dialog.DoModal();
}

// ---- activation and closing ----

// Documents are told apart by their full names: two templates of one name
// in two folders each have a window, and comparing names alone would show
// one template's commands for the other (ui/commandbuilder/README.md).
int CommandBuilderController::onFrameActivate() {
  const VormString active = GetActiveDocumentName(true);
  // Another document is active: the registry is asked to open that one's window, and the 1 tells
  // the frame to skip its own activation. Nothing of this window is touched before this test.
  if (active.str() != documentFullName_.str()) {
    if (owner_ != nullptr) owner_->notify(CommandBuilderRegistry::kOpenActive, active);
    return 1;
  }
  CloseCommentPane();
  SetShowAll(true);
  // A window marked stale missed a refresh of the domains while its
  // document was not the active one: the tree is read from the active
  // document only, so it is read now.
  if (IsActiveDocumentDirty() || stale_) {
    // The list is forced as well, since refreshed domains can change a class while the source
    // keeps its name.
    stale_ = false;
    g_listRefreshRequested = true;
    rebuild();
  }
  // Must come before the tree looks for the command at the cursor. A saved 120 puts an empty
  // selection at 120, and the reset to -1 keeps later activations from moving the user's cursor
  // back there.
  if (g_savedSelectionStart != kNoSavedSelection) {
    SetSelectionRange(g_savedSelectionStart, g_savedSelectionStart);
    g_savedSelectionStart = kNoSavedSelection;
  }
  showCommandAtCursor();
  return 0;
}

int CommandBuilderController::onFrameClose() {
  // The registry deletes this controller in answer, so no member may be used after this call.
  if (owner_ != nullptr) owner_->notify(CommandBuilderRegistry::kRemove, documentFullName_);
  return 1;
}

// ---- command states ----

bool CommandBuilderController::treeReady() const {
  // The state queries can arrive while there is no tree view or no window for it, so the tests
  // below go through here before they touch the tree.
  return treeView_ != nullptr && ::IsWindow(treeView_->GetSafeHwnd());
}

bool CommandBuilderController::treeHasSelection() const {
  return treeReady() && treeView_->tree().GetSelectedItem() != nullptr;
}

bool CommandBuilderController::treeHasItems() const {
  return treeReady() && treeView_->tree().GetRootItem() != nullptr;
}

bool CommandBuilderController::canRun(UINT id) {
  // Uses the view unchecked, so it must stand behind treeHasSelection() in each condition; the
  // short circuit of && is what protects it.
  const auto valid = [this] { return !treeView_->tree().allItemsInvalid(); };
  switch (id) {
    // The one creation command that needs no selection, as it must be possible in an empty tree.
    case kCmdNewOpen: return treeReady();
    case kCmdNewDisplay:
    case kCmdNewRepeat:
    case kCmdNewLimit:
    case kCmdEdit: return treeHasSelection() && valid();
    case kCmdNewOmit:
    case kCmdNewOtherwise:
      // These two need a REPEAT as the selected item, not merely somewhere around it.
      return treeHasSelection() && valid() &&
             treeView_->itemType(treeView_->tree().GetSelectedItem()) == vorm::builder::kItemRepeat;
    case kCmdDelete:
    case kCmdCopy: return treeHasSelection();
    case kCmdUp:
    case kCmdExportTree: return treeHasItems() && treeHasSelection();
    case kCmdRefresh:
    case kCmdExpandAll: return treeHasItems();
    // The text is made for each state query and is the one report() shows, so the command is off
    // when there would be nothing to show.
    case kCmdReport: return treeHasItems() && !commandTree_->reportText().isEmpty();
    default: return true;
  }
}

// ---- commands from list entries ----

CommandTreeItem* CommandBuilderController::commandFromEntry(const SchemaListEntry& entry) {
  // The entry's name with the steps navigated so far: the path A, B and the entry C give "A.B.C".
  // makeDisplay() and makeRepeat() split it at the dots again.
  VormString reference = entry.text;
  if (!listPath_.empty()) {
    std::string joined;
    for (const VormString& step : listPath_) joined += step.str() + ".";
    reference = VormString(joined + entry.text.str());
  }
  VormString text;
  int type = -1;
  switch (entry.kind) {
    case vorm::builder::kEntryClass:
      text = makeOpen(entry);
      type = vorm::builder::kItemOpen;
      break;
    case vorm::builder::kEntryAttribute:
      text = makeDisplay(reference);
      type = vorm::builder::kItemDisplay;
      break;
    case vorm::builder::kEntryManyRelation:
      text = makeRepeat(reference);
      type = vorm::builder::kItemRepeat;
      break;
    // The kinds that move the list are handled in useListEntry() before this point; whatever else
    // is left makes no command.
    default:
      return nullptr;
  }
  // An empty text means that a make function gave up; nothing has been inserted yet, so there is
  // nothing to undo.
  if (text.isEmpty() || reference.isEmpty()) return nullptr;
  return commandTree_->insertCommand(selectedEntry(), treeView_->insertsInside(), text, type);
}

VormString CommandBuilderController::makeOpen(const SchemaListEntry& entry) {
  VormStatus status;
  VormDomainHandle domain(entry.domainAlias, status);
  if (!status.isOk()) {
    // The builder's own message is shown in place of the status that came back.
    VormStatus(kStatusItemNotRead, kMsgBuilderDomainNotFound).show();
    return VormString();
  }
  VormClass cls(domain, entry.classAlias, status);
  if (!status.isOk()) {
    VormStatus(kStatusItemNotRead, kMsgBuilderClassNotFound).show();
    return VormString();
  }
  KQ_TUnboundedCollection<Assignment> arguments;
  KQ_TUnboundedCollection<VormAttribute>& wanted = cls.getConnectorArguments();
  for (std::uint32_t i = 0; i < wanted.Length(); ++i) {
    // Each argument the class asks for starts with an empty string, and those that do not form a
    // valid assignment are left out. The editor that opens on the new OPEN is where the user fills
    // them in.
    Assignment argument(*wanted.ItemAt(i), ConstantPrimary(VormValue(VormString(), false)));
    if (argument.isValid()) arguments.Append(argument);
  }
  // Domain "My Data" and class "Person" give the name "My_Data_Person".
  return StoredText(Connector(OpenCommandName(entry.domainAlias, entry.classAlias), cls, arguments, false));
}

// Read again from the tree, not from what refreshList() stored, so the new command refers to the
// source as it stands now.
bool CommandBuilderController::listedSource(VormClass& cls, VormString& name) {
  CommandTreeItem* source = sourceItem();
  return source != nullptr && source->command != nullptr && ReadSource(*source->command, cls, name);
}

VormString CommandBuilderController::makeDisplay(const VormString& reference) {
  std::vector<VormString> path = SplitAtDots(reference);
  // The last piece is the attribute and the rest are relations: "A.B.C" means attribute C reached
  // through A and then B. The name is copied before its piece is removed from the path.
  const VormString attributeName = path.back();
  path.pop_back();
  VormClass sourceClass;
  VormString sourceName;
  if (!listedSource(sourceClass, sourceName)) return VormString();
  VormAttribute attribute;
  KQ_TSingleList<VormRelation> chain;
  if (!schemaList_->resolveAttribute(sourceClass, attributeName, path, attribute, chain)) return VormString();
  // Both modifiers are made up front because the reference below is bound to one of them, which
  // must live until the Field is written. The casts give both branches the common base type.
  const GraphicModifier graphic(0);
  const StringModifier plain;
  const Modifier& modifier = attribute.getType() == VormValue::Graphic ? static_cast<const Modifier&>(graphic)
                                                                       : static_cast<const Modifier&>(plain);
  return StoredText(Field(sourceName, sourceClass, attribute, chain, modifier, nullptr));
}

VormString CommandBuilderController::makeRepeat(const VormString& reference) {
  // Every piece is a relation here, so unlike in makeDisplay() none is taken off.
  const std::vector<VormString> path = SplitAtDots(reference);
  VormClass sourceClass;
  VormString sourceName;
  if (!listedSource(sourceClass, sourceName)) return VormString();
  VormClass target;
  KQ_TSingleList<VormRelation> chain;
  if (!schemaList_->resolveRelation(sourceClass, path, target, chain)) return VormString();
  // Must come before the naming, so that the REPEAT is named after the subclass the user picked.
  target = chooseSubclass(target, path.front());
  // With alias "Person" and relation "Friends" the name is "Person"; if that is used, "Friends";
  // if both are, "Person2", then "Person3" and so on.
  const VormString name = RepeatCommandName(target.getAlias(), path.back(),
                                            [this](const VormString& n) { return commandTree_->isNameUsed(n); });
  return StoredText(Replicator(name, false, target, sourceName, sourceClass, chain, false, nullptr, nullptr, 0));
}

// Lets the user narrow the target of a REPEAT to one of its subclasses; without subclasses no
// dialog appears.
VormClass CommandBuilderController::chooseSubclass(const VormClass& cls, const VormString& relationName) {
  KQ_TUnboundedCollection<VormRelation>& subclasses = cls.getAllSubclasses();
  if (subclasses.Length() == 0) return cls;
  // The class itself is offered first, ahead of its subclasses.
  std::vector<std::string> names{cls.getAlias().str()};
  for (std::uint32_t i = 0; i < subclasses.Length(); ++i) names.push_back(subclasses.ItemAt(i)->getAlias().str());
  const std::string chosen = subclassDialog_->choose(names, relationName);
  // The dialog answers with an alias, which is looked up among the subclasses. An answer that
  // matches none of them, such as the class's own alias, keeps the class.
  for (std::uint32_t i = 0; i < subclasses.Length(); ++i)
    if (subclasses.ItemAt(i)->getAlias().str() == chosen) return subclasses.ItemAt(i)->getToClass();
  return cls;
}

}  // namespace vorm::commandbuilder
