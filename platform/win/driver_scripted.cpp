/*
 * Answers prompts from a queue of script entries and keeps a transcript of what was shown and
 * answered. Add parses a script and appends to the queue; a prompt handler takes the front entry
 * through TakeNext if it fits, records the outcome and reports a mismatch through Fail. RunDialog
 * also applies the entry's steps, and a popup menu opened by one step takes the step after it. For
 * a progress window RunDialog returns at once, and DialogChanged and DialogClosed finish the work.
 * All of them share State under one mutex.
 */
#include "platform/win/driver_scripted.h"

#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <sstream>

#include "platform/win/driver_language.h"
#include "platform/win/files.h"

namespace vorm::win {

using detail::IsKeyword;
using detail::Token;

struct ScriptedDriver::Entry {
  // The order must match the names in KindName, which TakeNext indexes with the enumerator's
  // number: Folder is 3 and gives "folder picker".
  enum class Kind { MessageBox, Dialog, File, Folder, Menu, Progress };
  Kind kind = Kind::MessageBox;
  int line = 0;
  std::string textPart;
  std::string titlePart;
  int templateId = -1;  // -1: any
  int answer = 0;
  std::vector<ControlAction> steps;
  // Runs parallel to steps: AddDialogStep appends to both, so stepLines[i] is the script line of
  // steps[i].
  std::vector<int> stepLines;
  bool cancel = false;
  std::string path;
  UINT command = 0;
  int cancelAt = -1;  // progress: cancel once the bar reaches this position
};

// A dialog whose steps are being done: the next step to do, which a popup
// menu opened by the step before may take.
struct RunningSteps {
  // Points into the entry held by RunDialog, so it is valid only until that call returns.
  const std::vector<ControlAction>* steps = nullptr;
  const std::vector<int>* lines = nullptr;
  // RunDialog moves this on before it applies a step, so during the step it names the one that
  // follows.
  size_t next = 0;
  // An index rather than a pointer, because a prompt opened by a step appends to the transcript
  // and can move its elements.
  size_t transcript = 0;  // the dialog's transcript entry
};

// What the handlers share, guarded by the mutex. A thread cannot lock a std::mutex it already
// holds, so the lock must be released before Apply, Cancel or Fail, which can lead back into this
// driver.
struct ScriptedDriver::State {
  mutable std::mutex mutex;
  std::deque<Entry> entries;
  // Innermost last: a step may open another dialog.
  std::vector<RunningSteps*> running;
  std::vector<TranscriptEntry> transcript;
  // Maps a dialog to its transcript entry, so that DialogChanged and DialogClosed can add to it
  // after RunDialog has returned.
  std::map<const DialogView*, size_t> open;
  // Progress windows to cancel: the position and the script line.
  std::map<const DialogView*, std::pair<int, int>> cancelAt;
};

namespace {

const char* KindName(int kind) {
  static const char* const names[] = {"message box", "dialog",     "file picker",
                                      "folder picker", "popup menu", "progress window"};
  return names[kind];
}

// " -> tip TEXT" for the tool tip control `id` shows, " -> no tip" for none.
std::string TipShown(const std::vector<ControlState>& controls, int id) {
  for (const ControlState& c : controls)
    if (c.id == id && !c.tip.empty()) return " -> tip " + Quote(c.tip);
  return " -> no tip";
}

// Texts "Copying" and "3 of 9" give "Copying / 3 of 9". Hidden controls count too.
std::string StaticTexts(const std::vector<ControlState>& controls) {
  std::string out;
  for (const auto& c : controls)
    if (c.kind == ControlKind::Static && !c.text.empty()) out += (out.empty() ? "" : " / ") + c.text;
  return out;
}

std::string Buttons(const MessageBoxRequest& r) {
  std::string out;
  for (int b : r.buttons) out += (out.empty() ? "" : " ") + AnswerName(b);
  return out;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

ScriptedDriver::ScriptedDriver() : state_(std::make_unique<State>()) {}
// Defined here, where State is a complete type, as the unique_ptr needs in order to delete it.
ScriptedDriver::~ScriptedDriver() = default;

std::shared_ptr<ScriptedDriver> ScriptedDriver::FromText(const std::string& script) {
  auto driver = std::make_shared<ScriptedDriver>();
  std::string error;
  // A script that does not parse still yields a driver, with an empty queue because Add queues
  // nothing on failure, so the prompts that follow are treated as unexpected.
  if (!driver->Add(script, error)) driver->Fail("the answers do not parse: " + error);
  return driver;
}

std::shared_ptr<ScriptedDriver> ScriptedDriver::FromFile(const std::string& path) {
  // Binary mode leaves line ends as they are in the file; Add strips the carriage returns.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    auto driver = std::make_shared<ScriptedDriver>();
    driver->Fail("cannot read the answers file " + Quote(path));
    return driver;
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto driver = std::make_shared<ScriptedDriver>();
  std::string error;
  if (!driver->Add(text.str(), error)) driver->Fail("the answers file " + Quote(path) + " does not parse: " + error);
  return driver;
}

namespace {

// The parsers of an answers file's entries, one for each command word: each
// fills the entry from the line's words or says what is wrong. Templates
// over the entry, which is the driver's own type.
template <class EntryT>
struct EntryParser {
  using Kind = typename EntryT::Kind;
  // References to the caller's objects: the parser must not outlive the ParseEntry call that makes
  // it.
  const std::vector<Token>& t;
  EntryT& e;
  std::string& why;

  bool fail(const std::string& reason) {
    why = reason;
    return false;
  }
  // `text PART` (message boxes only) and `title PART`, from word `from` on.
  bool options(size_t from) {
    // Takes the words in pairs. In `messagebox ok title Save` the pairs start at word 2, so
    // "title" is the option and word 3 its text; a last word without a partner is an error.
    for (size_t i = from; i < t.size(); i += 2) {
      if (i + 1 >= t.size()) return fail("\"" + t[i].text + "\" needs a text");
      if (IsKeyword(t[i], "text") && e.kind == Kind::MessageBox)
        e.textPart = t[i + 1].text;
      else if (IsKeyword(t[i], "title"))
        e.titlePart = t[i + 1].text;
      else
        return fail("unknown option \"" + t[i].text + "\"");
    }
    return true;
  }
  bool messageBox() {
    e.kind = Kind::MessageBox;
    // The assignment in the condition stores the answer, and 0 from AnswerFromName counts as an
    // unknown name. A quoted answer is refused.
    if (t.size() < 2 || t[1].quoted || !(e.answer = AnswerFromName(t[1].text)))
      return fail("messagebox needs an answer (ok, cancel, yes, no, abort, retry, ignore, tryagain, continue)");
    return options(2);
  }
  bool dialog() {
    e.kind = Kind::Dialog;
    size_t next = 1;
    int id = 0;
    // With no second word, or with `title` there, the template id stays -1 and the entry fits a
    // dialog of any template.
    if (t.size() > 1 && !IsKeyword(t[1], "title")) {
      if (!detail::ParseId(t[1], id) || id < 0) return fail("a dialog template id must be a number");
      e.templateId = id;
      next = 2;
    }
    return options(next);
  }
  bool picker(const std::string& verb) {
    e.kind = verb == "file" ? Kind::File : Kind::Folder;
    if (t.size() != 2) return fail(verb + " needs a path or cancel");
    // A bare cancel cancels, while a quoted "cancel" is a path of that name, because IsKeyword
    // refuses quoted words.
    e.cancel = IsKeyword(t[1], "cancel");
    e.path = t[1].text;
    return true;
  }
  bool menu() {
    e.kind = Kind::Menu;
    int id = 0;
    if (t.size() != 2) return fail("menu needs a command id or cancel");
    e.cancel = IsKeyword(t[1], "cancel");
    if (!e.cancel) {
      // Zero is refused because ChoosePopupCommand returns 0 for a cancelled menu.
      if (!detail::ParseId(t[1], id) || id <= 0) return fail("a menu command id must be a positive number");
      e.command = static_cast<UINT>(id);
    }
    return true;
  }
  // progress [ID] [title PART] [cancel at POSITION]
  bool progress() {
    e.kind = Kind::Progress;
    size_t i = 1;
    int id = 0;
    if (t.size() > 1 && !IsKeyword(t[1], "title") && !IsKeyword(t[1], "cancel")) {
      if (!detail::ParseId(t[1], id) || id < 0) return fail("a dialog template id must be a number");
      e.templateId = id;
      i = 2;
    }
    // The options may come in either order. `progress 120 title Copy cancel at 50` has seven
    // words: the id moves i to 2, the title to 4 and the cancel to 7, which ends the loop with
    // cancelAt at 50.
    while (i < t.size()) {
      if (IsKeyword(t[i], "title") && i + 1 < t.size()) {
        e.titlePart = t[i + 1].text;
        i += 2;
      } else if (IsKeyword(t[i], "cancel") && i + 2 < t.size() && IsKeyword(t[i + 1], "at") &&
                 detail::ParseId(t[i + 2], id) && id >= 0) {
        e.cancelAt = id;
        i += 3;
      } else {
        return fail("progress takes [ID] [title PART] [cancel at POSITION]");
      }
    }
    return true;
  }
};

// An entry from the words of its line.
template <class EntryT>
bool ParseEntry(const std::vector<Token>& t, EntryT& e, std::string& why) {
  EntryParser<EntryT> p{t, e, why};
  // Needs at least one word, which holds because Add skips blank lines and comments. A quoted
  // first word becomes an empty verb and is reported as an unknown command.
  const std::string verb = t[0].quoted ? "" : t[0].text;
  if (verb == "messagebox") return p.messageBox();
  if (verb == "dialog") return p.dialog();
  if (verb == "file" || verb == "folder") return p.picker(verb);
  if (verb == "menu") return p.menu();
  if (verb == "progress") return p.progress();
  return p.fail("unknown command \"" + t[0].text + "\" (messagebox, dialog, file, folder, menu, progress)");
}

// An indented line: a step of the dialog entry before it.
template <class EntryT>
bool AddDialogStep(std::vector<EntryT>& parsed, const std::string& line, int number, std::string& why) {
  // Steps attach to the entry parsed last, so an indented line directly under a message box or at
  // the top of the script is an error.
  if (parsed.empty() || parsed.back().kind != EntryT::Kind::Dialog) {
    why = "a step outside a dialog";
    return false;
  }
  ControlAction action;
  if (!ParseControlAction(line, action, why)) return false;
  parsed.back().steps.push_back(action);
  parsed.back().stepLines.push_back(number);
  return true;
}

}  // namespace

// All or nothing: entries collect in a local list and reach the queue only after the last line has
// parsed. A later call appends behind the answers still waiting.
bool ScriptedDriver::Add(const std::string& script, std::string& error) {
  std::vector<Entry> parsed;
  std::istringstream lines(script);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::string why;
    // Indentation alone tells the two kinds of line apart: text in the first column starts an
    // entry, while a leading blank or tab makes the line a step.
    if (first > 0) {
      if (!AddDialogStep(parsed, line, number, why)) return fail(why);
      continue;
    }
    std::vector<Token> t;
    if (!detail::Tokenize(line, t, why)) return fail(why);
    Entry e;
    e.line = number;
    if (!ParseEntry(t, e, why)) return fail(why);
    parsed.push_back(e);
  }
  // Parsing touches no shared state, so the lock is needed only for the append.
  std::lock_guard<std::mutex> lock(state_->mutex);
  for (auto& e : parsed) state_->entries.push_back(std::move(e));
  return true;
}

std::vector<TranscriptEntry> ScriptedDriver::Transcript() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->transcript;
}

size_t ScriptedDriver::RemainingAnswers() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->entries.size();
}

std::string ScriptedDriver::TranscriptText() const {
  std::ostringstream out;
  // Walks a copy made under the lock, so formatting does not hold up a handler on another thread.
  for (const TranscriptEntry& t : Transcript()) {
    if (t.unexpected) out << "unexpected ";
    out << t.kind;
    if (t.kind == "dialog") out << " " << t.templateId;
    if (!t.title.empty()) out << " " << Quote(t.title);
    if (!t.text.empty() && t.kind != "dialog") out << " " << Quote(t.text);
    out << "\n";
    for (const ControlState& c : t.controls) {
      out << "  " << c.id << " " << ControlKindName(c.kind) << " " << Quote(c.text);
      if (c.kind == ControlKind::CheckBox || c.kind == ControlKind::RadioButton) out << (c.check ? " checked" : " unchecked");
      if (c.kind == ControlKind::ProgressBar) out << " " << c.position << " of " << c.low << ".." << c.high;
      // Items A and B with selection 1 print as " [A, *B]"; a control without items prints no
      // brackets.
      for (size_t i = 0; i < c.items.size(); ++i)
        out << (i ? ", " : " [") << (static_cast<int>(i) == c.selection ? "*" : "") << c.items[i] << (i + 1 == c.items.size() ? "]" : "");
      if (!c.enabled) out << " disabled";
      if (!c.visible) out << " hidden";
      out << "\n";
    }
    for (const std::string& s : t.steps) out << "  > " << s << "\n";
    out << "  -> " << t.answer << "\n";
  }
  return out.str();
}

namespace {

// Whether the next entry answers this dialog; fills the reason otherwise.
template <class Entries, class EntryT>
bool TakeNext(Entries& entries, int kind, const std::string& title, const std::string& text, int templateId,
              EntryT& out, std::string& reason) {
  // The caller must hold the mutex. Only the front entry is considered, so answers are used
  // strictly in script order. On a mismatch the entry stays in the queue, and a later prompt may
  // still take it.
  if (entries.empty()) {
    reason = "the script has no more answers";
    return false;
  }
  const EntryT& e = entries.front();
  std::string at = " at line " + std::to_string(e.line);
  if (static_cast<int>(e.kind) != kind) {
    reason = std::string("the script's next answer is for a ") + KindName(static_cast<int>(e.kind)) + at;
    return false;
  }
  // Message boxes, pickers and menus pass -1 as their template id; an entry with -1 skips this
  // test.
  if (e.templateId >= 0 && templateId != e.templateId) {
    reason = "the script's next answer" + at + " is for dialog " + std::to_string(e.templateId);
    return false;
  }
  // A case-sensitive search for a part of the title; an empty part accepts any title.
  if (!e.titlePart.empty() && title.find(e.titlePart) == std::string::npos) {
    reason = "the script's next answer" + at + " wants a title containing " + Quote(e.titlePart);
    return false;
  }
  if (!e.textPart.empty() && text.find(e.textPart) == std::string::npos) {
    reason = "the script's next answer" + at + " wants a text containing " + Quote(e.textPart);
    return false;
  }
  // The copy must come before the pop, since e refers to the element being removed.
  out = e;
  entries.pop_front();
  return true;
}

}  // namespace

int ScriptedDriver::ShowMessageBox(const MessageBoxRequest& request) {
  TranscriptEntry t;
  t.kind = "messagebox";
  t.title = request.caption;
  t.text = request.text;
  t.style = request.type;
  std::string failure;
  // Stays the answer when the entry does not fit or names a button the box lacks.
  int answer = request.cancelAnswer;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    Entry e;
    std::string reason;
    if (TakeNext(state_->entries, static_cast<int>(Entry::Kind::MessageBox), request.caption, request.text, -1, e,
                 reason)) {
      // The entry is already used up here, so an answer whose button is missing is not offered to
      // the next prompt.
      if (std::find(request.buttons.begin(), request.buttons.end(), e.answer) != request.buttons.end()) {
        answer = e.answer;
      } else {
        failure = "line " + std::to_string(e.line) + ": the message box " + Quote(request.caption) + ": " +
                  Quote(request.text) + " has no " + AnswerName(e.answer) + " button (" + Buttons(request) + ")";
      }
    } else {
      t.unexpected = true;
      failure = "unexpected message box " + Quote(request.caption) + ": " + Quote(request.text) + " [" +
                Buttons(request) + "]; " + reason;
    }
    t.answer = AnswerName(answer);
    state_->transcript.push_back(t);
  }
  // Called after the lock's block has closed; a Fail that led back to Transcript() would otherwise
  // deadlock.
  if (!failure.empty()) Fail(failure);
  return answer;
}

void ScriptedDriver::RunDialog(DialogView& dialog) {
  TranscriptEntry t;
  t.kind = "dialog";
  t.title = dialog.Title();
  t.templateId = dialog.TemplateId();
  // Taken before any step runs, so the transcript shows the dialog as it opened. DescribeShown
  // uses the same snapshot for the steps.
  t.controls = dialog.Controls();
  t.text = StaticTexts(t.controls);
  std::string name = "dialog " + std::to_string(t.templateId) + " " + Quote(t.title);
  Entry e;
  std::string reason;
  // A passive dialog needs no entry to be expected, so it is not marked unexpected when the script
  // says nothing of it.
  bool expected = dialog.Passive();
  size_t index = 0;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (!expected) {
      expected = TakeNext(state_->entries, static_cast<int>(Entry::Kind::Dialog), t.title, t.text,
                          static_cast<int>(t.templateId), e, reason);
      t.unexpected = !expected;
    }
    index = state_->transcript.size();
    state_->transcript.push_back(t);
    state_->open[&dialog] = index;
    // A progress window takes the next entry only when it is meant for it.
    if (dialog.Passive() && !state_->entries.empty() && state_->entries.front().kind == Entry::Kind::Progress &&
        TakeNext(state_->entries, static_cast<int>(Entry::Kind::Progress), t.title, t.text,
                 static_cast<int>(t.templateId), e, reason) &&
        e.cancelAt >= 0)
      state_->cancelAt[&dialog] = {e.cancelAt, e.line};
  }
  // A progress window has no steps to run, and its answer is filled in by DialogClosed. An entry
  // that did not fit it stays queued, without a failure.
  if (dialog.Passive()) return;

  // Takes the mutex itself, so it must not be called with the lock held.
  auto record = [&](const std::string& step) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->transcript[index].steps.push_back(step);
  };
  std::string failure;
  if (!expected) {
    failure = "unexpected " + name + (t.text.empty() ? "" : " " + Quote(t.text)) + "; " + reason;
  } else {
    RunningSteps run{&e.steps, &e.stepLines, 0, index};
    // Listed while its steps run, however they end.
    struct Listed {
      State& state;
      RunningSteps* run;
      Listed(State& s, RunningSteps* r) : state(s), run(r) {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.running.push_back(run);
      }
      ~Listed() {
        std::lock_guard<std::mutex> lock(state.mutex);
        // Looks for its own pointer instead of dropping the last one, so it removes the right
        // element whatever the order. Run is a local of RunDialog, and a pointer left in the list
        // would dangle.
        state.running.erase(std::find(state.running.begin(), state.running.end(), run));
      }
    } listed(*state_, &run);
    while (run.next < e.steps.size() && failure.empty()) {
      // Moves next on before the step is applied. With steps click, menu, click, next is 1 during
      // the first click; a menu that opens takes step 1 and sets next to 2, so the loop goes on
      // with the second click.
      const size_t i = run.next++;
      // A password typed by the script stays out of the transcript and
      // out of failure messages, which reach logs.
      std::string step = DescribeShown(e.steps[i], t.controls);
      std::string at = "line " + std::to_string(e.stepLines[i]) + ": " + name + ": " + step + ": ";
      if (dialog.Ended()) {
        failure = at + "the dialog had already ended";
        break;
      }
      // Menu steps are taken by the menu the step before opened.
      if (e.steps[i].kind == ControlAction::Kind::ChooseMenu) {
        failure = at + "no popup menu opened for it";
        break;
      }
      // A hover is recorded after Apply because its tip is known only then. Other steps are
      // recorded before it, so that a menu step taken during Apply lands after the click that
      // opened the menu.
      const bool hover = e.steps[i].kind == ControlAction::Kind::Hover;
      if (!hover) record(step);
      std::string why = dialog.Apply(e.steps[i]);
      // What resting the mouse showed goes into the transcript with the step.
      if (hover) record(why.empty() ? step + TipShown(dialog.Controls(), e.steps[i].id) : step);
      if (!why.empty()) failure = at + why;
    }
    if (failure.empty() && !dialog.Ended())
      failure = "line " + std::to_string(e.line) + ": " + name + " did not end after its steps";
  }
  // Reached with an open dialog when it was unexpected, a step failed or the steps ran out. End is
  // the fallback if Cancel leaves it open, since the end code is read next.
  if (!dialog.Ended()) {
    dialog.Cancel();
    if (!dialog.Ended()) dialog.End(IDCANCEL);
    record("cancel");
  }
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->transcript[index].answer = std::to_string(dialog.EndCode());
  }
  if (!failure.empty()) Fail(failure + (expected ? "; the dialog was cancelled" : ""));
}

void ScriptedDriver::DialogChanged(DialogView& dialog) {
  int at = 0;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    auto it = state_->cancelAt.find(&dialog);
    if (it == state_->cancelAt.end()) return;
    at = it->second.first;
  }
  const std::vector<ControlState> controls = dialog.Controls();
  auto bar = std::find_if(controls.begin(), controls.end(),
                          [](const ControlState& c) { return c.kind == ControlKind::ProgressBar; });
  // Without a bar, or below the position, the request stays for a later change. The bar may jump
  // past it: with 50 asked for and a move from 40 to 60, the cancel comes at 60 and is recorded
  // so.
  if (bar == controls.end() || bar->position < at) return;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // Removed before Cancel is called, so that a change reported meanwhile does not cancel twice
    // and DialogClosed does not report the position as missed.
    state_->cancelAt.erase(&dialog);
    auto open = state_->open.find(&dialog);
    if (open != state_->open.end())
      state_->transcript[open->second].steps.push_back("cancel at " + std::to_string(bar->position));
  }
  // As a user would: the window's own Cancel.
  dialog.Cancel();
}

void ScriptedDriver::DialogClosed(DialogView& dialog) {
  std::string failure;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    auto pending = state_->cancelAt.find(&dialog);
    // DialogChanged removes the request when it cancels, so one still here means the window closed
    // too early for the script.
    if (pending != state_->cancelAt.end()) {
      failure = "line " + std::to_string(pending->second.second) + ": the progress window " +
                Quote(dialog.Title()) + " closed before its bar reached " + std::to_string(pending->second.first);
      state_->cancelAt.erase(pending);
    }
  }
  if (!failure.empty()) Fail(failure);
  std::lock_guard<std::mutex> lock(state_->mutex);
  auto it = state_->open.find(&dialog);
  if (it == state_->open.end()) return;
  state_->transcript[it->second].answer = std::to_string(dialog.EndCode());
  // Drops the address, which a later dialog may reuse.
  state_->open.erase(it);
}

bool ScriptedDriver::PickFile(const FilePickerRequest& request, std::string& path) {
  TranscriptEntry t;
  t.kind = "file";
  t.title = request.title.empty() ? (request.save ? "Save As" : "Open") : request.title;
  t.text = request.fileName;
  std::string failure;
  bool chosen = false;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    Entry e;
    std::string reason;
    if (TakeNext(state_->entries, static_cast<int>(Entry::Kind::File), t.title, "", -1, e, reason)) {
      if (!e.cancel) {
        // The caller's path is written only if the check passes. A refused path uses up the entry,
        // and the picker then returns false as if cancelled.
        std::string why = CheckPickedFile(request, e.path);
        if (why.empty()) {
          path = e.path;
          chosen = true;
        } else {
          failure = "line " + std::to_string(e.line) + ": file picker " + Quote(t.title) + ": " + why;
        }
      }
    } else {
      t.unexpected = true;
      failure = "unexpected file picker " + Quote(t.title) + (t.text.empty() ? "" : " for " + Quote(t.text)) + "; " + reason;
    }
    t.answer = chosen ? path : "cancel";
    state_->transcript.push_back(t);
  }
  if (!failure.empty()) Fail(failure);
  return chosen;
}

bool ScriptedDriver::PickFolder(const FolderPickerRequest& request, std::string& path) {
  TranscriptEntry t;
  t.kind = "folder";
  t.title = request.title;
  t.text = request.instruction;
  std::string failure;
  bool chosen = false;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    Entry e;
    std::string reason;
    if (TakeNext(state_->entries, static_cast<int>(Entry::Kind::Folder), t.title, t.text, -1, e, reason)) {
      if (!e.cancel) {
        // With includeFiles any existing path will do; otherwise it must be a folder.
        if (request.includeFiles ? Exists(e.path) : IsFolder(e.path)) {
          path = e.path;
          chosen = true;
        } else {
          failure = "line " + std::to_string(e.line) + ": folder picker: " + Quote(e.path) + " is not " +
                    (request.includeFiles ? "a file or folder" : "a folder");
        }
      }
    } else {
      t.unexpected = true;
      failure = "unexpected folder picker " + Quote(t.title) + "; " + reason;
    }
    t.answer = chosen ? path : "cancel";
    state_->transcript.push_back(t);
  }
  if (!failure.empty()) Fail(failure);
  return chosen;
}

UINT ScriptedDriver::ChoosePopupCommand(const PopupMenuRequest& request) {
  TranscriptEntry t;
  t.kind = "menu";
  for (const MenuChoice& c : request.items) {
    ControlState s;
    s.id = static_cast<int>(c.id);
    s.kind = ControlKind::Other;
    // An item "Zoom" under the submenu "View" is listed as "View > Zoom".
    s.text = c.path.empty() ? c.text : c.path + " > " + c.text;
    s.enabled = c.enabled;
    s.check = c.checked;
    t.controls.push_back(s);
  }
  std::string failure;
  UINT command = 0;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    Entry e;
    std::string reason;
    // The dialog step after the one that opened the menu, else an entry.
    RunningSteps* run = state_->running.empty() ? nullptr : state_->running.back();
    // Only the innermost running dialog is asked, and only if its next step is a menu step;
    // otherwise the answer comes from the queue.
    const bool stepped = run && run->next < run->steps->size() &&
                         (*run->steps)[run->next].kind == ControlAction::Kind::ChooseMenu;
    // Fills e as a menu entry of the script would, so that the check below serves both sources. A
    // step with id 0 cancels.
    if (stepped) {
      const ControlAction& step = (*run->steps)[run->next];
      e.line = (*run->lines)[run->next];
      e.cancel = step.id == 0;
      e.command = static_cast<UINT>(step.id);
      state_->transcript[run->transcript].steps.push_back(Describe(step));
      // Marks the step as done; otherwise RunDialog would reach it and report that no menu opened
      // for it.
      ++run->next;
    }
    if (stepped || TakeNext(state_->entries, static_cast<int>(Entry::Kind::Menu), "", "", -1, e, reason)) {
      if (!e.cancel) {
        auto it = std::find_if(request.items.begin(), request.items.end(),
                               [&](const MenuChoice& c) { return c.id == e.command; });
        // An item that is missing or disabled leaves the command at 0, so the menu counts as
        // cancelled and the failure is reported.
        if (it != request.items.end() && it->enabled)
          command = e.command;
        else
          failure = "line " + std::to_string(e.line) + ": popup menu: command " + std::to_string(e.command) +
                    (it == request.items.end() ? " is not in the menu" : " is disabled");
      }
    } else {
      t.unexpected = true;
      failure = "unexpected popup menu; " + reason;
    }
    t.answer = command ? std::to_string(command) : "cancel";
    state_->transcript.push_back(t);
  }
  if (!failure.empty()) Fail(failure);
  return command;
}

// A beep takes no answer from the queue; it is noted in the transcript in order with the prompts
// around it.
void ScriptedDriver::Beep(UINT type) {
  TranscriptEntry t;
  t.kind = "beep";
  t.style = type;
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->transcript.push_back(t);
}

}  // namespace vorm::win
