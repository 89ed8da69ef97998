/*
 * Keeps one open document: its model, file name, saved state, window and the anchors that mark
 * places in its text. An edit changes the model first and then calls shift, so that each anchor of
 * that story still stands at the same text; an edit that skips this leaves ranges pointing at the
 * wrong characters. Saves go through saveTo, which writes the file and then renews the name,
 * change count, stamp and lock that later saves and closes rely on. The object model's methods run
 * inside Safely and reach the model through model() or app(), which fail once the document is
 * closed.
 */
#include "platform/word/om/impl/interfaces.h"
#include "platform/word/om/impl/document.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win/codepage.h"
#include "platform/win/messagebox.h"
#include "platform/word/docx/package.h"
#include "platform/word/html/web_page.h"
#include "platform/word/model/fragment.h"
#include "platform/word/om/collections.h"
#include "platform/word/om/docprops.h"
#include "platform/word/om/impl/application.h"
#include "platform/word/om/impl/make.h"
#include "platform/word/om/impl/range.h"
#include "platform/word/om/impl/window.h"
#include "platform/word/om/template.h"

namespace vorm::word::om {

// ---- paths ----

std::string FolderOf(const std::string& path) {
  // A bare name such as "a.docx" gives an empty folder, which raw_Save and raw_SaveAs read as a
  // document that has never been saved.
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Gives the absolute form of a path: with /home/u as the current folder, "..\x\a.docx" becomes
// "/home/x/a.docx". An empty path stays empty.
std::string CallerPath(const std::string& path) {
  std::string p = path;
  for (char& c : p)
    if (c == '\\') c = '/';
  if (p.empty()) return p;
  std::error_code ec;
  // The error_code form does not throw; when the current folder cannot be found out, the path goes
  // back with nothing but its slashes turned.
  std::filesystem::path abs = std::filesystem::absolute(p, ec);
  if (ec) return p;
  // The dots are resolved in the text alone, so the file need not exist and symbolic links are not
  // followed.
  std::string made = abs.lexically_normal().string();
  // The word processor hands its paths out as UTF-16 texts (FullName, Path,
  // Name): a name whose bytes are not UTF-8 (a folder of the current folder's
  // path, for a relative name) would come back with U+FFFD in their place and
  // name no file, so the report or page beside the document could not be
  // saved. It is refused here, where it comes in, saying so.
  if (!vorm::win::IsUtf8(made))
    Fail(kErrCommandFailed, "Command failed: the path " + vorm::win::ShownWithByteEscapes(made) +
                                " is not UTF-8 text (\\x marks its other bytes); the word processor cannot keep such a "
                                "name: give its folders and file names in UTF-8");
  return made;
}

// A relative link stays relative once the document has a file name; before that there is no folder
// to relate it to, so it is made absolute from the current folder.
std::string PictureLinkName(const Document& document, const std::string& name) {
  std::string link = name;
  for (char& c : link)
    if (c == '\\') c = '/';
  if (link.empty() || link[0] == '/' || document.fileName().empty()) return CallerPath(link);
  return link;
}

namespace {

// saveTo writes the property of this name, and matchPackage and releaseUnchangedModel compare it,
// so all three must use the same text.
constexpr const char* kLastSaveTime = "Last Save Time";

// What each save format writes: a web page, or a package of a kind.
struct SaveFormat {
  LONG format;
  // When true, saveTo writes a web page and does not use `kind`.
  bool webPage;
  docx::MainKind kind;
};

// raw_SaveAs looks the caller's number up here and refuses a format without a row. Several formats
// share one result.
const SaveFormat kSaveFormats[] = {
    {Word::wdFormatDocument, false, docx::MainKind::Document},
    {Word::wdFormatTemplate, false, docx::MainKind::Template},
    {Word::wdFormatHTML, true, docx::MainKind::Document},
    {Word::wdFormatFilteredHTML, true, docx::MainKind::Document},
    {Word::wdFormatXMLDocument, false, docx::MainKind::Document},
    {Word::wdFormatXMLDocumentMacroEnabled, false, docx::MainKind::MacroEnabledDocument},
    {Word::wdFormatXMLTemplate, false, docx::MainKind::Template},
    {Word::wdFormatXMLTemplateMacroEnabled, false, docx::MainKind::MacroEnabledTemplate},
    {Word::wdFormatDocumentDefault, false, docx::MainKind::Document},
};

// The time is UTC. The text takes 20 characters and its closing null, so the buffer of 32 holds
// it.
std::string NowIso() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// A file whose mode lets nobody write it is read-only, whoever asks: the
// word processor refuses to save over it (its owner's rights, root's
// included, are no reason to replace it).
bool ReadOnlyFile(const std::string& path) {
  // 0222 is the write bit of owner, group and others together: mode 0444 is read-only, 0644 is
  // not. A missing file or a folder gives false, so saving under a new name passes.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
}

}  // namespace

// ---- anchors ----

Anchor::Anchor(CDocument* doc, Story s, int32_t a, int32_t b) : story(s), start(a), end(b), doc_(doc) {
  // An anchor without a document joins no list, so no edit moves it.
  if (doc_) doc_->attach(this);
}

Anchor::~Anchor() {
  if (doc_) doc_->detach(this);
}

// Puts the anchor at the head of the list in constant time and without allocating. The order of
// the list does not matter, as shift visits every anchor.
void CDocument::attach(Anchor* a) {
  a->prev_ = nullptr;
  a->next_ = anchors_;
  if (anchors_) anchors_->prev_ = a;
  anchors_ = a;
}

// An anchor that has no predecessor and is not the head is in no list; the test leaves the list
// alone then, so detaching twice does no harm.
void CDocument::detach(Anchor* a) {
  if (a->prev_) a->prev_->next_ = a->next_;
  else if (anchors_ == a) anchors_ = a->next_;
  if (a->next_) a->next_->prev_ = a->prev_;
  a->prev_ = a->next_ = nullptr;
}

// Tells the anchors of one story that the stretch from `at` to `oldEnd` now ends at `newEnd`.
// Equal `at` and `oldEnd` mean an insertion, `newEnd` equal to `at` a deletion. All positions are
// those before the change, so callers making several changes must shift in an order that keeps the
// later calls' positions valid.
void CDocument::shift(Story story, int32_t at, int32_t oldEnd, int32_t newEnd) {
  const int32_t delta = newEnd - oldEnd;
  for (Anchor* a = anchors_; a; a = a->next_) {
    if (a->story != story) continue;
    if (at == oldEnd) {
      // An insertion.
      const bool collapsedHere = a->start == at && a->end == at;
      // Text put in at either edge stays outside the anchor. With 3 characters inserted at 5, an
      // anchor 5-9 becomes 8-12, 2-5 stays, 2-9 becomes 2-12, and a collapsed 5-5 moves behind the
      // text to 8-8. The collapsed case is decided beforehand because `start` changes first.
      if (a->start >= at) a->start += delta;
      if (a->end > at || collapsedHere) a->end += delta;
    } else {
      // With 5-9 deleted (at 5, oldEnd 9, newEnd 5), 3 stays, 7 falls to 5 and 12 becomes 8. With
      // 5-9 grown to 5-12, 7 stays and 9 becomes 12.
      auto map = [&](int32_t x) { return x <= at ? x : x >= oldEnd ? x + delta : std::min(x, newEnd); };
      a->start = map(a->start);
      a->end = map(a->end);
    }
    // Keeps start <= end for each anchor, which the insertion case above counts on.
    if (a->end < a->start) a->end = a->start;
  }
}

// Without an anchor the span stands for the whole story: it starts at 0 and its end is asked of
// the model each time, so it follows every edit without being shifted.
Span::Span(CDocument* doc, Story story) : doc_(doc), story_(story) {}

Span::Span(CDocument* doc, Story story, int32_t start, int32_t end)
    : doc_(doc), story_(story), anchor_(std::make_unique<Anchor>(doc, story, start, end)) {}

// The anchor goes while doc_ is still intact, since its destructor takes it out of the document's
// list.
Span::~Span() { anchor_.reset(); }

// The anchor object itself stays at its address and only its owner changes, so the neighbours'
// pointers in the document's list remain valid.
Span::Span(Span&& o) noexcept : doc_(std::move(o.doc_)), story_(o.story_), anchor_(std::move(o.anchor_)) {}

CDocument& Span::doc() const {
  if (!doc_ || !doc_->isOpen()) FailDeleted();
  return *doc_;
}

int32_t Span::start() const { return anchor_ ? anchor_->start : 0; }

// A span without an anchor needs an open document to tell its end; an anchored one answers from
// the position last shifted.
int32_t Span::end() const { return anchor_ ? anchor_->end : doc().model().length(story_); }

// ---- the document ----

CDocument::CDocument(CApplication* app, std::unique_ptr<Document> model, std::string fullName, std::string name,
                     bool readOnly, bool webPage)
    : app_(app),
      model_(std::move(model)),
      fullName_(std::move(fullName)),
      name_(std::move(name)),
      readOnly_(readOnly),
      webPage_(webPage) {
  // A document counts as saved from the start: only changes after this count make it unsaved.
  savedAt_ = model_->changeCount();
  // A copy of the model's setting, read on each edit; put_TrackRevisions sets both and so keeps
  // them equal.
  tracking_ = model_->trackRevisions();
}

CDocument::~CDocument() { shutDown(); }

// The model is gone after shutDown or releaseUnchangedModel, and that is what closed means here.
// Methods that need nothing from the model still call this for the check.
Document& CDocument::model() {
  if (!model_) FailDeleted();
  return *model_;
}

CApplication& CDocument::app() {
  if (!app_ || !model_) FailDeleted();
  return *app_;
}

CWindow& CDocument::window() {
  if (!model_) FailDeleted();
  // Made on first use: the window's selection holds the document, which must be complete.
  if (!window_) window_ = Ref<CWindow>(New<CWindow>(this), false);
  return *window_;
}

// If the save left the count at 7 and an edit makes it 8, the document is unsaved. The flag covers
// a caller who set Saved to false without any change.
bool CDocument::saved() { return !forcedDirty_ && model().changeCount() == savedAt_; }

// Made over the model on first use, so it must be dropped before the model goes, as shutDown and
// releaseUnchangedModel do.
KeptReads& CDocument::keptReads() {
  if (!keptReads_) keptReads_ = std::make_unique<KeptReads>(model());
  return *keptReads_;
}

// The stamp serves two ends: fileStamp_ tells askWhereToSave whether the file on disk has changed
// since, and package_ tells whether the model still equals that file.
void CDocument::readFromPackage(std::optional<FileStamp> stamp) {
  fileStamp_ = stamp;
  matchPackage(fullName_, stamp);
}

// Records the model's state at the moment it equals the file at `path`. Call it right after
// reading or writing: an edit in between would be taken for part of the file. Without a stamp
// there is no match.
void CDocument::matchPackage(const std::string& path, const std::optional<FileStamp>& stamp) {
  package_.reset();
  if (!stamp) return;
  const Document& m = model();
  package_ = PackageMatch{path, *stamp, m.changeCount(), m.builtInProperty(kLastSaveTime), m.kind()};
}

// Carries the match with the package over a save as a web page. If the package matched at count 10
// and the page save began at 10 and ended at 11, the match moves to 11; had it begun at 12, an
// edit came between and the match is dropped.
void CDocument::notePageSave(const std::string& path, uint64_t countBefore) {
  // Changed since it matched, or the page took the file's place.
  if (!package_ || package_->changeCount != countBefore || path == package_->path) {
    package_.reset();
    return;
  }
  // What was counted since `countBefore` is the save's own doing, such as the new last save time,
  // which releaseUnchangedModel puts back.
  package_->changeCount = model().changeCount();
}

// Gives the model away for reuse if it still equals the package it was read from or saved to.
// Success leaves this document without a model, that is closed; with no value returned, the
// document keeps its model.
std::optional<KeptModel> CDocument::releaseUnchangedModel() {
  if (!model_ || !package_ || model_->changeCount() != package_->changeCount) return std::nullopt;
  Document& m = *model_;
  if (m.fileName() != package_->path) return std::nullopt;
  if (m.builtInProperty(kLastSaveTime) != package_->lastSaveTime) {
    // A file without the time cannot have it taken out of the model again.
    if (!package_->lastSaveTime) return std::nullopt;
    m.setBuiltInProperty(kLastSaveTime, *package_->lastSaveTime);
  }
  if (m.kind() != package_->kind) m.setKind(package_->kind);
  // Dropped while the model is still here, since the kept reads were made over it.
  keptReads_.reset();
  return KeptModel{package_->path, package_->stamp, std::move(model_)};
}

// Holds a shared lock on the document's file for as long as the descriptor is open. O_CLOEXEC
// keeps a started program from inheriting the descriptor and with it the lock. Failing to open or
// lock is no error: the document just goes unheld.
void CDocument::holdFile() {
  releaseFile();
  heldFile_ = ::open(fullName_.c_str(), O_RDONLY | O_CLOEXEC);
  if (heldFile_ < 0) return;
  if (::flock(heldFile_, LOCK_SH | LOCK_NB) != 0) releaseFile();
}

// Closing the descriptor gives up the lock with it; the -1 makes a second call do nothing.
void CDocument::releaseFile() {
  if (heldFile_ >= 0) ::close(heldFile_);
  heldFile_ = -1;
}

// May run more than once, as closing and the destructor can both lead here. The window is
// disconnected before its reference is dropped, because a caller may still hold it, and the model
// goes last since the others use it.
void CDocument::shutDown() {
  releaseFile();
  if (window_) {
    window_->disconnect();
    window_ = Ref<CWindow>();
  }
  keptReads_.reset();
  model_.reset();
}

// Looks at window_ and not at window(), so that asking for the options does not make a window.
// Without one the defaults hold.
TextOptions CDocument::viewTextOptions() {
  TextOptions o;
  if (window_) {
    o.showFieldCodes = window_->showFieldCodes;
    o.includeHidden = window_->showHiddenText || window_->showAll;
  }
  return o;
}

// Puts the save time and the kind into the model, writes the file, and takes on the new name and
// state after the writing has succeeded. A WordError puts time and kind back and goes on to the
// caller, with the name, the lock and the saved state untouched.
void CDocument::saveTo(const std::string& path, bool webPage, docx::MainKind kind) {
  // A web page is refused where it is put in place (SaveAsWebPage), as on
  // every road that makes a page: a read-only page or folder of pictures,
  // or one another program holds, in the words all those roads use.
  if (!webPage && ReadOnlyFile(path)) Fail(kErrCommandFailed, "Command failed: the file \"" + path + "\" is read-only.");
  Document& m = model();
  const std::optional<std::string> lastSaved = m.builtInProperty(kLastSaveTime);
  const docx::MainKind kindBefore = m.kind();
  // Taken before the save time is set, which is a change of the save's own; notePageSave needs the
  // count without it.
  const uint64_t countBefore = m.changeCount();
  // Set before writing, so that the file itself holds the time.
  m.setBuiltInProperty(kLastSaveTime, NowIso());
  try {
    if (webPage) {
      SaveAsWebPage(m, path);
    } else {
      m.setKind(kind);
      m.saveAs(path);
    }
  } catch (const WordError&) {
    // Nothing was written: the document is as it was.
    m.setKind(kindBefore);
    m.setBuiltInProperty(kLastSaveTime, lastSaved.value_or(""));
    throw;
  }
  webPage_ = webPage;
  // Under a new name the document lets go of the file it had. A package is then held again below;
  // a web page takes no new hold.
  if (fullName_ != path) releaseFile();
  fullName_ = path;
  name_ = FileNameOf(path);
  readOnly_ = false;
  forcedDirty_ = false;
  // Read after the write, so the changes the save made in the model do not leave the document
  // unsaved.
  savedAt_ = m.changeCount();
  // The stamp must be taken after the write to describe the new file. A web page gets none, and
  // askWhereToSave then asks nothing.
  fileStamp_ = webPage ? std::nullopt : StampOf(path);
  if (webPage) {
    notePageSave(path, countBefore);
  } else {
    matchPackage(path, fileStamp_);
    // Opens the file afresh by fullName_, so it has to follow the new name and the finished write.
    holdFile();
  }
  // The other documents of this word processor open on the file take this
  // save as theirs: a save within one process is never a change by another.
  app().fileWritten(this, path, fileStamp_);
}

// ---- edits ----

void CDocument::markTracked(Story story, int32_t start, int32_t end) {
  // An empty stretch is not marked. The author is the application's user name at this moment.
  if (tracking_ && start < end) model().markInsertion(story, start, end, app().userName(), NowIso());
}

// The last character of the main story stays last, so nothing goes in behind it: with a length of
// 10, position 10 becomes 9. Other stories take the position as given.
int32_t CDocument::insertionPoint(Story story, int32_t pos) {
  const int32_t len = model().length(story);
  return story == Story::Main && pos >= len ? len - 1 : pos;
}

// The follow-up to each text insertion: `n` is the number of characters the model says it put in.
// With 3 at position 5 the anchors move for 5-8, and that stretch is marked when changes are
// tracked.
void CDocument::noteInserted(Story story, int32_t pos, int32_t n) {
  if (n <= 0) return;
  shift(story, pos, pos, pos + n);
  markTracked(story, pos, pos + n);
}

// `pos` is corrected in the caller's variable, so that pos to pos + n is where the text really
// stands.
int32_t CDocument::insertText(Story story, int32_t& pos, const std::string& text, const CharacterFormat* format) {
  pos = insertionPoint(story, pos);
  const int32_t n = model().insertText(story, pos, text, format);
  noteInserted(story, pos, n);
  return n;
}

int32_t CDocument::insertText(Story story, int32_t& pos, std::u32string_view text, const CharacterFormat* format) {
  pos = insertionPoint(story, pos);
  const int32_t n = model().insertText(story, pos, text, format);
  noteInserted(story, pos, n);
  return n;
}

// The stretches of the comments story belonging to the comments between two main text positions.
// Each takes in the mark before the text and the paragraph mark behind it: a text at 4-9 gives
// 3-10. Ask before deleting, while the comments still exist.
std::vector<std::pair<int32_t, int32_t>> CDocument::commentBlocks(int32_t start, int32_t end) {
  std::vector<std::pair<int32_t, int32_t>> blocks;
  Document& m = model();
  for (ObjectId id : m.commentsIn(start, end)) {
    const auto [textStart, textEnd] = m.commentText(id);
    blocks.emplace_back(textStart - 1, textEnd + 1);
  }
  return blocks;
}

bool CDocument::anchored(Story story) const {
  for (const Anchor* a = anchors_; a; a = a->next_)
    if (a->story == story) return true;
  return false;
}

// Deletes a stretch, moves the anchors in the main text and in the comments, and returns where the
// gap lies. Widening may put that before `start`, so callers insert at the returned position.
int32_t CDocument::deleteText(Story story, int32_t start, int32_t end) {
  Document& m = model();
  // Fields are deleted whole, so the anchors must be moved over the widened stretch and not over
  // the one asked for.
  auto [ws, we] = m.widenToFields(story, start, end);
  const int32_t len = m.length(story);
  // The story's last character cannot be deleted: with a length of 10, a deletion of 0-10 covers
  // 0-9, and one of 9-10 is left empty and returns 9.
  if (story == Story::Main && we >= len) we = len - 1;
  if (ws >= we) return std::min(ws, we);
  // The comments deleted with their marks move the anchors in the comments
  // story; without such anchors they are not looked for.
  const auto blocks = story == Story::Main && anchored(Story::Comments) ? commentBlocks(ws, we)
                                                                         : std::vector<std::pair<int32_t, int32_t>>{};
  m.deleteRange(story, start, end);
  // Measured and not taken from the positions, as the model may keep some characters. If 5-9 is
  // deleted and the length falls from 20 to 17, 3 are gone and the anchors see 5-9 become 5-6.
  const int32_t removed = len - m.length(story);
  shift(story, ws, we, we - removed);
  // From the last block to the first, since the positions are those before the deletion. With
  // blocks 3-10 and 10-15, taking out 3-10 first would move the second one to 3-8.
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) shift(Story::Comments, it->first, it->second, it->first);
  return ws;
}

// Deletes, then inserts where the deletion began, and returns the new text's stretch: "abc" over
// 5-9 gives 5-8. Empty text leaves a collapsed stretch.
std::pair<int32_t, int32_t> CDocument::replaceText(Story story, int32_t start, int32_t end, const std::string& text,
                                                  const CharacterFormat* format) {
  int32_t pos = start < end ? deleteText(story, start, end) : start;
  const int32_t n = text.empty() ? 0 : insertText(story, pos, text, format);
  return {pos, pos + n};
}

std::pair<int32_t, int32_t> CDocument::typeOver(Story story, int32_t start, int32_t end, const std::string& text,
                                               const CharacterFormat* format) {
  // The format must be read before the deletion takes the text that carries it. Where the model
  // names none, the text goes in as in replaceText.
  const std::optional<uint32_t> like = start < end ? model().typedFormatIn(story, start, end) : std::nullopt;
  int32_t pos = start < end ? deleteText(story, start, end) : start;
  if (!like) {
    const int32_t n = text.empty() ? 0 : insertText(story, pos, text, format);
    return {pos, pos + n};
  }
  pos = insertionPoint(story, pos);
  const int32_t n = model().insertTextInFormat(story, pos, text, *like, format);
  noteInserted(story, pos, n);
  return {pos, pos + n};
}

std::pair<int32_t, int32_t> CDocument::replaceText(Story story, int32_t start, int32_t end, std::u32string_view text,
                                                  const CharacterFormat* format) {
  if (start < end) {
    // The anchors move as the deletion and the insertion it stands for move them.
    if (const std::optional<int32_t> n = model().replaceInPiece(story, start, end, text, format)) {
      // Two shifts and not one: an anchor on 5-9 replaced by 3 characters first collapses to 5-5
      // and then moves to 8-8, as on the slower way below. A single shift from 9 to 8 would leave
      // it at 5-8.
      shift(story, start, end, start);
      noteInserted(story, start, *n);
      return {start, start + *n};
    }
  }
  int32_t pos = start < end ? deleteText(story, start, end) : start;
  const int32_t n = text.empty() ? 0 : insertText(story, pos, text, format);
  return {pos, pos + n};
}

// Puts the text in at `at` and deletes what stood from `start` to `at` and from `at` to `end`, in
// one step of the model. It returns the number of characters put in, or no value when the shortcut
// does not apply and the caller has to take the separate steps.
std::optional<int32_t> CDocument::replaceAroundInPiece(Story story, int32_t start, int32_t at, int32_t end,
                                                      std::u32string_view text) {
  // A tracked insertion marks its text before the deletions: two steps.
  if (tracking_) return std::nullopt;
  const std::optional<int32_t> n = model().replaceAroundInPiece(story, start, at, end, text);
  if (!n) return std::nullopt;
  // The anchors move as the insertion and the two deletions move them.
  shift(story, at, at, at + *n);
  // With start 2, at 5, end 9 and 4 characters, the new text first stands at 5-9. Deleting 2-5
  // brings it to 2-6 and the old tail to 6-10, which is the stretch the last shift removes: 9 + 4
  // - 3 is 10.
  shift(story, start, at, start);
  shift(story, start + *n, end + *n - (at - start), start + *n);
  return n;
}

// Moves the anchors in the comments story after comments came in between two main text positions.
// Call it after the insertion, with the positions of what went in.
void CDocument::noteNewComments(int32_t start, int32_t end) {
  // Only anchors in the comments story move: without any, nothing is looked up.
  if (!anchored(Story::Comments)) return;
  Document& m = model();
  // A paste puts the texts of the comments it brings one after the other,
  // in the order of their marks: one stretch of the comments story, from
  // the first one's text mark to the last one's paragraph mark. Shifting
  // for it once moves the anchors as shifting for each text in turn would.
  const int32_t first = m.commentsBefore(start), last = m.commentsBefore(end);
  if (first == last) return;
  const int32_t textStart = m.commentText(m.commentAt(first + 1)).first;
  const int32_t textEnd = m.commentText(m.commentAt(last)).second;
  shift(Story::Comments, textStart - 1, textStart - 1, textEnd + 1);
}

// Inserts a fragment and returns the stretch it takes up, which need not begin at `pos`.
std::pair<int32_t, int32_t> CDocument::paste(Story story, int32_t pos, const FragmentPtr& fragment) {
  Document& m = model();
  const int32_t len = m.length(story);
  if (story == Story::Main && pos >= len) pos = len - 1;
  int32_t at = pos;
  // Whole rows pasted inside a table go in above the row that holds `pos`, so the anchors must
  // move from that row's start. The row is looked up before the insertion moves it.
  if (fragment && fragment->topLevelRows && !fragment->items.empty() &&
      fragment->items.back().kind == model::PieceKind::RowMark && m.tableContaining(story, pos))
    at = m.cellAt(story, pos).rowStart;
  const int32_t commentsBefore = m.commentCount();
  m.insertFragment(story, pos, fragment);
  // The growth of the story gives the size, so nothing has to be counted in the fragment.
  const int32_t n = m.length(story) - len;
  shift(story, at, at, at + n);
  if (story == Story::Main && m.commentCount() != commentsBefore) noteNewComments(at, at + n);
  return {at, at + n};
}

// Copies a stretch of the main text to `pos`, with the text behind the copy in place of the
// placeholder, and returns the position after both. No value means that this short way does not
// fit and the caller must paste and replace in steps.
std::optional<int32_t> CDocument::pasteWithValue(int32_t start, int32_t end, int32_t placeholder, int32_t pos,
                                                 std::u32string_view text) {
  // A tracked change marks what goes in, and the comment the steps make and
  // delete again moves the anchors of the comments story: those take the steps.
  // Without a placeholder the whole stretch goes in, and no text.
  const bool whole = placeholder == 0 && text.empty();
  if (tracking_ || anchored(Story::Comments) || (placeholder != 2 && !whole)) return std::nullopt;
  // Text with a line break is left to the separate steps.
  if (text.find_first_of(U"\r\n") != std::u32string_view::npos) return std::nullopt;
  Document& m = model();
  // The source must lie wholly before `pos`, so that the insertion does not move it and `end - 1`
  // still names the same character afterwards. With a source of 10-20, position 30 will do and 15
  // will not.
  if (end > pos || pos >= m.length(Story::Main)) return std::nullopt;
  const std::optional<FragmentPtr> copy =
      whole ? keptReads().copyOf(start, end) : keptReads().copyBeforePlaceholder(start, end);
  if (!copy) return std::nullopt;
  // The text takes the format text inserted behind the placeholder's
  // character takes; deleting the placeholder leaves it behind the copy.
  if (text.empty() || (*copy)->topLevelRows) {
    // Whole rows go in above the row at `pos`, the text behind them.
    if (!m.markStandsAt(Story::Main, pos)) return std::nullopt;
    // paste moves the anchors for the rows itself, which leaves only the text to be noted below.
    // The text goes in where the rows end.
    const int32_t at = (*copy)->items.empty() ? pos : paste(Story::Main, pos, *copy).second;
    if (text.empty()) return at;
    const int32_t n = m.insertTextFormattedAfter(Story::Main, at, text, end - 1);
    noteInserted(Story::Main, at, n);
    return at + n;
  }
  // Otherwise the copy and the text go in together, and the anchors move
  // as pasting and then typing would move them.
  const int32_t commentsBefore = m.commentCount();
  const std::optional<int32_t> n = m.insertFragmentWithText(Story::Main, pos, *copy, text, end - 1);
  if (!n) return std::nullopt;
  // One shift covers copy and text: with 12 characters at 30, a collapsed anchor there moves to
  // 42, which is also the position returned.
  shift(Story::Main, pos, pos, pos + *n);
  if (m.commentCount() != commentsBefore) noteNewComments(pos, pos + *n);
  return pos + *n;
}

// Adds a row below the one at `position` and returns where it starts. A position outside a table
// fails.
int32_t CDocument::appendShownRow(int32_t position) {
  Document& m = model();
  const std::optional<TableRow> at = m.rowIfAny(Story::Main, position);
  if (!at) Fail(kErrNoSuchMember, "The requested member of the collection does not exist.");
  // Rows.Add formats the row like the row it goes in before; the row added
  // is shown.
  const int32_t row = at->row + 1;
  // Only `hidden` is set, so the new row takes the rest of its format from its model row, even if
  // that row is hidden.
  CharacterFormat shown;
  shown.hidden = false;
  // In a table of 3 rows, a row added below row 2 becomes row 3 and is formatted like the old row
  // 3. Below the last it becomes row 4, and min brings the model row back to 3.
  return addRow(at->table, row, std::min(row, m.tableRows(at->table)), &shown);
}

// Two stories grow: the main text by the comment's mark at `end`, and the comments story by the
// new text with its marks. The anchors of both are moved.
ObjectId CDocument::addComment(int32_t start, int32_t end, const std::string& text) {
  Document& m = model();
  CApplication& a = app();
  const int32_t len = m.length(Story::Main);
  // The mark must stay before the story's last character: with a length of 10, a comment on 0-10
  // is put on 0-9. `start` follows, so that the stretch is not reversed.
  if (end >= len) end = len - 1;
  if (start > end) start = end;
  const ObjectId id = m.addComment(start, end, text, a.userName(), a.userInitials(), NowIso());
  shift(Story::Main, end, end, end + 1);
  const CommentInfo c = m.comment(id);
  // A text at 4-9 brought the mark before it and the paragraph mark behind it, so the anchors see
  // 3-10 go in.
  shift(Story::Comments, c.textStart - 1, c.textStart - 1, c.textEnd + 1);
  return id;
}

void CDocument::deleteComment(ObjectId id) {
  const CommentInfo c = model().comment(id);
  // Deleting the mark in the text takes the comment with it, and deleteText moves the anchors of
  // both stories.
  deleteText(Story::Main, c.reference, c.reference + 1);
}

ObjectId CDocument::addField(Story story, int32_t start, int32_t end, const std::string& code,
                             const std::string& result) {
  // The field replaces the selected text; it does not keep that text as its result.
  int32_t pos = start < end ? deleteText(story, start, end) : start;
  Document& m = model();
  const int32_t len = m.length(story);
  if (story == Story::Main && pos >= len) pos = len - 1;
  const ObjectId id = m.addField(story, pos, pos, code, result);
  // The field starts at `pos` and holds every character added.
  const int32_t fieldEnd = pos + m.length(story) - len;
  shift(story, pos, pos, fieldEnd);
  markTracked(story, pos, fieldEnd);
  return id;
}

void CDocument::setFieldResult(ObjectId field, const std::string& result) {
  Document& m = model();
  // Read before the change, as the shift needs the old end of the result. A result at 20-25 in a
  // story that grows from 100 to 103 now ends at 28.
  const FieldInfo before = m.field(field);
  const int32_t length = m.length(before.story);
  m.setFieldResult(field, result);
  // Only the result changed: it ends where it did, moved by the change in length.
  shift(before.story, before.resultStart, before.resultEnd, before.resultEnd + m.length(before.story) - length);
}

void CDocument::setFieldCode(ObjectId field, const std::string& code) {
  Document& m = model();
  const FieldInfo before = m.field(field);
  const int32_t length = m.length(before.story);
  m.setFieldCode(field, code);
  // Only the code changed length, so the new end is the old one plus the growth: code at 11-16
  // with 4 characters more ends at 20. Anchors in the result behind it move along.
  shift(before.story, before.codeStart, before.codeEnd, before.codeEnd + m.length(before.story) - length);
}

void CDocument::setFieldPicture(ObjectId field, const std::string& file, bool saveWithDocument) {
  Document& m = model();
  const FieldInfo before = m.field(field);
  m.setFieldPicture(field, file, saveWithDocument);
  const FieldInfo after = m.field(field);
  shift(before.story, before.resultStart, before.resultEnd, after.resultEnd);
}

void CDocument::deleteField(ObjectId field) {
  const FieldInfo f = model().field(field);
  deleteText(f.story, f.start, f.end);
}

// Turns the field into its plain result, keeping the anchors on that text.
void CDocument::unlinkField(ObjectId field) {
  Document& m = model();
  const FieldInfo f = m.field(field);
  m.unlinkField(field);
  // The end character goes first, so that the positions before it still hold. For a field at 10-30
  // whose result starts at 18, removing 29-30 and then 10-18 brings an anchor on the result from
  // 18-29 to 10-21.
  shift(f.story, f.end - 1, f.end, f.end - 1);
  shift(f.story, f.start, f.resultStart, f.start);
}

ObjectId CDocument::addPicture(Story story, int32_t pos, const std::string& file, bool link, bool save) {
  Document& m = model();
  const int32_t len = m.length(story);
  if (story == Story::Main && pos >= len) pos = len - 1;
  const ObjectId id = m.addPicture(story, pos, file, link, save);
  // The growth is measured, since a picture may stand in a field and then takes more than one
  // character.
  shift(story, pos, pos, pos + (m.length(story) - len));
  return id;
}

void CDocument::embedPicture(ObjectId picture) {
  Document& m = model();
  const PictureInfo p = m.picture(picture);
  if (!p.field) {
    m.embedPicture(picture);
    return;
  }
  // Looked up before embedding, which takes the field apart and its positions with it.
  const FieldInfo f = m.field(p.field);
  m.embedPicture(picture);
  // The field's end character and its begin, code and separator went.
  shift(f.story, f.end - 1, f.end, f.end - 1);
  shift(f.story, f.start, f.resultStart, f.start);
}

// The new row goes in before `beforeRow`, formatted like `likeRow` with `changes` on top. The
// return value is the position where it starts.
int32_t CDocument::addRow(ObjectId table, int32_t beforeRow, int32_t likeRow, const CharacterFormat* changes) {
  Document& m = model();
  const Story story = m.tableStory(table);
  const int32_t len = m.length(story);
  const int32_t at = m.addRow(table, beforeRow, likeRow, changes);
  shift(story, at, at, at + (m.length(story) - len));
  return at;
}

ObjectId CDocument::addTable(Story story, int32_t pos, int32_t rows, int32_t columns) {
  Document& m = model();
  const int32_t len = m.length(story);
  const ObjectId id = m.addTable(story, pos, rows, columns);
  shift(story, pos, pos, pos + (m.length(story) - len));
  return id;
}

void CDocument::deleteRow(ObjectId table, int32_t row) {
  Document& m = model();
  const TableInfo t = m.table(table);
  // Any cell knows the extent of its row, and each row has a first one. It is read before the row
  // goes, as are the comments in it.
  const CellInfo c = m.cell(table, row, 1);
  const auto blocks = t.story == Story::Main ? commentBlocks(c.rowStart, c.rowEnd) : std::vector<std::pair<int32_t, int32_t>>{};
  const int32_t len = m.length(t.story);
  m.deleteRow(table, row);
  const int32_t removed = len - m.length(t.story);
  // A row that began at 40 and took 12 characters leaves as 40-52, and anchors inside it collapse
  // to 40.
  shift(t.story, c.rowStart, c.rowStart + removed, c.rowStart);
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) shift(Story::Comments, it->first, it->second, it->first);
}

ObjectId CDocument::addHyperlink(int32_t start, int32_t end, const std::string& address,
                                 const std::string& subAddress) {
  Document& m = model();
  const int32_t len = m.length(Story::Main);
  if (end >= len) end = len - 1;
  if (start > end) start = end;
  const ObjectId id = m.addHyperlink(start, end, address, subAddress);
  const FieldInfo f = m.field(id);
  // Without text to link, the whole field is new at `start`, so a collapsed anchor there moves
  // behind it.
  if (start == end) {
    shift(Story::Main, start, start, f.end);
  } else {
    // Linked text stays and the field is put around it: one end character behind, the begin, code
    // and separator in front. The end comes first, so that `start` still holds. With 10-15 linked
    // and the result starting at 24, an anchor on 10-15 becomes 24-29.
    shift(Story::Main, end, end, end + 1);
    shift(Story::Main, start, start, f.resultStart);
  }
  return id;
}

// ---- _Document ----

HRESULT CDocument::get_FullName(BSTR* v) {
  return Safely([&] {
    // Called for its check alone: a closed document fails here instead of handing out its last
    // name. The getters below do the same.
    model();
    Out(v) = NewBstr(fullName_);
  });
}

HRESULT CDocument::get_Name(BSTR* v) {
  return Safely([&] {
    model();
    Out(v) = NewBstr(name_);
  });
}

HRESULT CDocument::get_Path(BSTR* v) {
  return Safely([&] {
    model();
    Out(v) = NewBstr(FolderOf(fullName_));
  });
}

HRESULT CDocument::get_ReadOnly(VARIANT_BOOL* v) {
  return Safely([&] {
    model();
    Out(v) = Bool(readOnly_);
  });
}

HRESULT CDocument::get_Saved(VARIANT_BOOL* v) {
  return Safely([&] { Out(v) = Bool(saved()); });
}

// True takes the present change count as saved. False needs a flag of its own, as the count has
// not moved; the next True or successful save clears it.
HRESULT CDocument::put_Saved(VARIANT_BOOL v) {
  return Safely([&] {
    if (v) {
      forcedDirty_ = false;
      savedAt_ = model().changeCount();
    } else {
      model();
      forcedDirty_ = true;
    }
  });
}

HRESULT CDocument::get_TrackRevisions(VARIANT_BOOL* v) {
  return Safely([&] {
    model();
    Out(v) = Bool(tracking_);
  });
}

HRESULT CDocument::put_TrackRevisions(VARIANT_BOOL v) {
  return Safely([&] {
    // The model comes first: if it fails, the copy used by the edits is not changed.
    model().setTrackRevisions(v != VARIANT_FALSE);
    tracking_ = v != VARIANT_FALSE;
  });
}

HRESULT CDocument::get_AttachedTemplate(VARIANT* v) {
  return Safely([&] {
    std::string path = model().attachedTemplate();
    VARIANT& out = Out(v);
    VariantInit(&out);
    out.vt = VT_DISPATCH;
    // A document without a template of its own is shown as using "Normal.dotm"; the setter turns
    // that name back into none.
    out.pdispVal = NewTemplate(path.empty() ? std::string("Normal.dotm") : path);
  });
}

HRESULT CDocument::put_AttachedTemplate(VARIANT* v) {
  return Safely([&] {
    Document& m = model();
    std::string path;
    if (IUnknown* object = ObjectArg(v)) {
      Word::TemplatePtr t(object);
      if (!t) Fail(E_INVALIDARG, "AttachedTemplate takes a file name or a Template");
      path = Utf8(static_cast<BSTR>(t->GetFullName()));
    } else {
      path = TextArg(v, "", "AttachedTemplate");
    }
    // "Normal.dotm" is caught before CallerPath, which would make it a file in the current folder.
    m.setAttachedTemplate(path.empty() || path == "Normal.dotm" ? std::string() : CallerPath(path));
  });
}

HRESULT CDocument::raw_Save() {
  return Safely([&] {
    model();
    if (FolderOf(fullName_).empty())
      Fail(kErrCommandFailed, "Command failed: the document \"" + name_ + "\" has never been saved; save it with SaveAs.");
    if (readOnly_) Fail(kErrCommandFailed, "Command failed: the document \"" + fullName_ + "\" is read-only.");
    // The answer may be another path; saveTo then moves the document to that name, with its format
    // and kind kept.
    saveTo(askWhereToSave(fullName_), webPage_, model().kind());
  });
}

HRESULT CDocument::raw_SaveAs(VARIANT* FileName, VARIANT* FileFormat, VARIANT*, VARIANT*, VARIANT*, VARIANT*,
                              VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*,
                              VARIANT*) {
  return Safely([&] {
    model();
    // Without a name the document is saved under the one it has. If it has never been saved, that
    // is a bare name, which CallerPath puts in the current folder.
    const std::string name = TextArg(FileName, FolderOf(fullName_).empty() ? name_ : fullName_, "FileName");
    if (name.empty()) Fail(E_INVALIDARG, "SaveAs needs a file name");
    // Without a format the document keeps the one it has.
    SaveFormat chosen{0, webPage_, model().kind()};
    if (!IsMissing(FileFormat)) {
      const LONG format = LongArg(FileFormat, Word::wdFormatDocument, "FileFormat");
      const auto known = std::find_if(std::begin(kSaveFormats), std::end(kSaveFormats),
                                      [&](const SaveFormat& f) { return f.format == format; });
      if (known == std::end(kSaveFormats))
        Fail(kErrBadParameter, "Bad parameter: the file format " + std::to_string(format) + " is not supported.");
      chosen = *known;
    }
    const std::string path = CallerPath(name);
    // The question about changes by others is asked only for the document's own file. The paths
    // are compared after CallerPath, so a relative name for the same file is recognized. A
    // document opened read-only may be saved this way, subject to saveTo's check of the target.
    saveTo(path == fullName_ ? askWhereToSave(path) : path, chosen.webPage, chosen.kind);
  });
}

HRESULT CDocument::raw_Close(VARIANT* SaveChanges, VARIANT*, VARIANT*) {
  return Safely([&] {
    model();
    const LONG option = LongArg(SaveChanges, Word::wdPromptToSaveChanges, "SaveChanges");
    // The application may drop its reference while closing; this one keeps the object alive to the
    // end of the method.
    Ref<CDocument> keep(this);
    if (!app().beforeClose(this)) Fail(kErrCommandFailed, "Command failed: closing \"" + name_ + "\" was cancelled.");
    if (!isOpen()) return;  // a sink closed it already
    // A document without changes since it was opened or saved is not written
    // again, whatever the option: there is nothing to save.
    const bool save = !saved() && (option == Word::wdPromptToSaveChanges ? askToSave() : option != Word::wdDoNotSaveChanges);
    if (save) {
      // raw_Save reports failure by its result and does not throw, so it must be checked: going on
      // would close the document and lose the changes.
      const HRESULT hr = raw_Save();
      if (FAILED(hr)) throw Failure(hr, "Command failed: the document \"" + name_ + "\" could not be saved, so it stays open.");
    }
    app().closed(this);
  });
}

bool CDocument::askToSave() {
  const std::string question = "Do you want to save the changes you made to \"" + name_ + "\"?";
  switch (MessageBoxA(nullptr, question.c_str(), app().caption().c_str(), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDYES: return true;
    case IDNO: return false;
    // Cancel throws, and so does a message box that could not be shown, so the document is not
    // closed without an answer.
    default: Fail(kErrCommandFailed, "Command failed: closing \"" + name_ + "\" was cancelled.");
  }
}

namespace {

// "name (2).ext", "name (3).ext", ... beside `path`: the first free one.
std::string NameBeside(const std::string& path) {
  // "/a/report.docx" gives "/a/report (2).docx", or "(3)" if that one is taken.
  const std::filesystem::path p(path);
  std::error_code ec;
  for (int n = 2;; ++n) {
    std::filesystem::path candidate = p;
    candidate.replace_filename(p.stem().string() + " (" + std::to_string(n) + ")" + p.extension().string());
    // On an error `exists` gives false and the name is taken, so the loop cannot run on because of
    // a folder it cannot read.
    if (!std::filesystem::exists(candidate, ec)) return candidate.string();
  }
}

}  // namespace

// Returns the path to save to: `path` itself, or a free name beside it if the user wants to keep
// what another program wrote. Nothing is asked without a stamp to compare with.
std::string CDocument::askWhereToSave(const std::string& path) {
  if (webPage_ || !fileStamp_) return path;
  const std::optional<FileStamp> now = StampOf(path);
  if (!now || *now == *fileStamp_) return path;  // unchanged, or gone: nothing on disk to keep
  const std::string beside = NameBeside(path);
  const std::string question = "\"" + FileNameOf(path) +
                               "\" was changed by another program since you opened it. Replace it with your version?\n\n"
                               "No keeps the file as it is on disk and saves your version beside it as \"" +
                               FileNameOf(beside) + "\".";
  // No is the default button, so pressing Enter keeps the other program's version on disk.
  switch (MessageBoxA(nullptr, question.c_str(), app().caption().c_str(),
                      MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2)) {
    case IDYES: return path;
    case IDNO: return beside;
    default: Fail(kErrCommandFailed, "Command failed: saving \"" + name_ + "\" was cancelled; " + path + " was left as it is.");
  }
}

HRESULT CDocument::raw_Range(VARIANT* Start, VARIANT* End, Word::Range** range) {
  return Safely([&] {
    const int32_t len = model().length(Story::Main);
    const LONG s = LongArg(Start, 0, "Start"), e = LongArg(End, len, "End");
    // Positions run from 0 to the length, both allowed, and an empty range is valid: with a length
    // of 10, 10 to 10 passes and 5 to 11 fails.
    if (s < 0 || e > len || s > e)
      Fail(E_INVALIDARG, "Value out of range: the range " + std::to_string(s) + " to " + std::to_string(e) +
                             " does not lie in the document (0 to " + std::to_string(len) + ")");
    Give(range, NewRange(this, Story::Main, s, e));
  });
}

HRESULT CDocument::get_Content(Word::Range** range) {
  return Safely([&] { Give(range, NewRange(this, Story::Main, 0, model().length(Story::Main))); });
}

HRESULT CDocument::raw_Select() {
  return Safely([&] {
    // Makes the window if there is none yet, so a document can be selected before it was ever
    // shown.
    CWindow& w = window();
    w.closeCommentsPane();
    w.selection().place(Story::Main, 0, model().length(Story::Main));
  });
}

HRESULT CDocument::raw_Activate() {
  return Safely([&] { app().activate(this); });
}

HRESULT CDocument::get_Comments(Word::Comments** v) {
  return Safely([&] {
    model();
    // A span without positions is the whole main story at any time, so the collection is not bound
    // to the text's present length.
    Give(v, NewComments(Span(this, Story::Main)));
  });
}

HRESULT CDocument::get_Fields(Word::Fields** v) {
  return Safely([&] {
    model();
    Give(v, NewFields(Span(this, Story::Main)));
  });
}

HRESULT CDocument::get_Bookmarks(Word::Bookmarks** v) {
  return Safely([&] {
    model();
    Give(v, NewBookmarks(this));
  });
}

HRESULT CDocument::get_Hyperlinks(Word::Hyperlinks** v) {
  return Safely([&] {
    model();
    Give(v, NewHyperlinks(this));
  });
}

HRESULT CDocument::get_InlineShapes(Word::InlineShapes** v) {
  return Safely([&] {
    model();
    Give(v, NewInlineShapes(Span(this, Story::Main)));
  });
}

HRESULT CDocument::get_Shapes(Word::Shapes** v) {
  return Safely([&] {
    model();
    Give(v, NewShapes(this));
  });
}

HRESULT CDocument::get_Tables(Word::Tables** v) {
  return Safely([&] {
    model();
    Give(v, NewTables(Span(this, Story::Main)));
  });
}

HRESULT CDocument::get_TablesOfContents(Word::TablesOfContents** v) {
  return Safely([&] {
    model();
    Give(v, NewTablesOfContents(this));
  });
}

HRESULT CDocument::get_KeptComments(Word::KeptComments** v) {
  return Safely([&] {
    model();
    Give(v, NewKeptComments(this));
  });
}

HRESULT CDocument::get_Characters(Word::Characters** v) {
  return Safely([&] {
    model();
    Give(v, NewCharacters(this));
  });
}

HRESULT CDocument::get_Styles(Word::Styles** v) {
  return Safely([&] {
    model();
    Give(v, NewStyles(this));
  });
}

HRESULT CDocument::get_Windows(Word::Windows** v) {
  // No separate check is needed, as app() fails on a closed document too.
  return Safely([&] { Give(v, NewWindows(&app(), this)); });
}

HRESULT CDocument::get_ActiveWindow(Word::Window** v) {
  return Safely([&] { Give(v, static_cast<Word::Window*>(Share<CWindow>(&window()))); });
}

HRESULT CDocument::get_CustomDocumentProperties(IDispatch** v) {
  return Safely([&] {
    model();
    // The flag picks the set of properties: true for the custom ones, false for the built-in ones.
    Out(v) = static_cast<IDispatch*>(NewDocumentProperties(this, true));
  });
}

HRESULT CDocument::get_BuiltInDocumentProperties(IDispatch** v) {
  return Safely([&] {
    model();
    Out(v) = static_cast<IDispatch*>(NewDocumentProperties(this, false));
  });
}

const atl::DispMember* CDocument::DispatchTable() {
  using namespace atl;
  using D = Word::_Document;
  // Late-bound callers reach the methods by these names and numbers. A getter and its setter share
  // one number, the parameter names stand in the order of the method's arguments with their count
  // behind, and the empty entry ends the table.
  static const DispMember table[] = {
      DispGet<CDocument, &D::get_FullName>("FullName", 1),
      DispGet<CDocument, &D::get_Name>("Name", 2),
      DispGet<CDocument, &D::get_Path>("Path", 3),
      DispGet<CDocument, &D::get_ReadOnly>("ReadOnly", 4),
      DispGet<CDocument, &D::get_Saved>("Saved", 5),
      DispPut<CDocument, &D::put_Saved>("Saved", 5),
      DispGet<CDocument, &D::get_TrackRevisions>("TrackRevisions", 6),
      DispPut<CDocument, &D::put_TrackRevisions>("TrackRevisions", 6),
      DispGet<CDocument, &D::get_AttachedTemplate>("AttachedTemplate", 7),
      DispPut<CDocument, &D::put_AttachedTemplate>("AttachedTemplate", 7),
      DispMethod<CDocument, &D::raw_Save>("Save", 8),
      DispMethod<CDocument, &D::raw_SaveAs>(
          "SaveAs", 9,
          "FileName,FileFormat,LockComments,Password,AddToRecentFiles,WritePassword,ReadOnlyRecommended,"
          "EmbedTrueTypeFonts,SaveNativePictureFormat,SaveFormsData,SaveAsAOCELetter,Encoding,InsertLineBreaks,"
          "AllowSubstitutions,LineEnding,AddBiDiMarks",
          16),
      DispMethod<CDocument, &D::raw_Close>("Close", 10, "SaveChanges,OriginalFormat,RouteDocument", 3),
      DispMethodResult<CDocument, &D::raw_Range>("Range", 11, "Start,End", 2),
      DispGet<CDocument, &D::get_Content>("Content", 12),
      DispMethod<CDocument, &D::raw_Select>("Select", 13),
      DispMethod<CDocument, &D::raw_Activate>("Activate", 14),
      DispGet<CDocument, &D::get_Comments>("Comments", 15),
      DispGet<CDocument, &D::get_Fields>("Fields", 16),
      DispGet<CDocument, &D::get_Bookmarks>("Bookmarks", 17),
      DispGet<CDocument, &D::get_Hyperlinks>("Hyperlinks", 18),
      DispGet<CDocument, &D::get_InlineShapes>("InlineShapes", 19),
      DispGet<CDocument, &D::get_Shapes>("Shapes", 20),
      DispGet<CDocument, &D::get_Tables>("Tables", 21),
      DispGet<CDocument, &D::get_TablesOfContents>("TablesOfContents", 22),
      DispGet<CDocument, &D::get_Characters>("Characters", 23),
      DispGet<CDocument, &D::get_Styles>("Styles", 24),
      DispGet<CDocument, &D::get_Windows>("Windows", 25),
      DispGet<CDocument, &D::get_ActiveWindow>("ActiveWindow", 26),
      DispGet<CDocument, &D::get_CustomDocumentProperties>("CustomDocumentProperties", 27),
      DispGet<CDocument, &D::get_BuiltInDocumentProperties>("BuiltInDocumentProperties", 28),
      DispGet<CDocument, &D::get_KeptComments>("KeptComments", 29),
      {}};
  return table;
}

}  // namespace vorm::word::om
