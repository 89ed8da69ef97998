/*
 * Prints dialogs, message boxes, pickers and popup menus as text and answers them from lines typed
 * on the input descriptor. Each prompting method loops until it gets a usable answer, and falls
 * back to a cancelling result when the input ends. RunDialog turns typed lines into control
 * actions for the dialog view and stops once the view reports itself ended. Passive dialogs are
 * not prompted for: they become one progress line, redrawn on changes, with a poll for a typed
 * cancel key. Separate mutexes guard whole writes, reads of the input, and the record of lines
 * last drawn.
 */
#include "platform/win/driver_terminal.h"

#include <sys/stat.h>
#include <poll.h>
#include <termios.h>

#include <algorithm>
#include <cerrno>

#include "platform/win/driver_language.h"
#include "platform/win/files.h"
#include "platform/win/shell.h"

namespace vorm::win {

namespace {

// Only bits 4 to 7 choose the icon, so 0x34 masks to 0x30 and gives "Warning". Null means no icon,
// and the caller then leaves the parentheses out of the header.
const char* IconName(UINT type) {
  switch (type & 0xF0) {
    case 0x10:
      return "Error";
    case 0x20:
      return "Question";
    case 0x30:
      return "Warning";
    case 0x40:
      return "Information";
  }
  return nullptr;
}

// Text already at or over the width comes back whole, so a long id shifts its row instead of
// losing digits.
std::string Pad(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// stat follows symbolic links, so a link to a missing target counts as not existing, as does a
// path that cannot be examined.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// Shown after a progress bar: what a user types to cancel the work.
constexpr const char* kCancelHint = "  (c Enter: cancel)";

// Wipes the texts of one step of a dialog when the step ends.
struct WipedAtEnd {
  // These refer to the caller's locals, so the object must be declared after them: destruction
  // runs in reverse order, and the strings must still be alive when they are wiped.
  std::string& line;
  std::string& text;
  std::vector<detail::Token>& words;
  ControlAction& action;
  // A typed password can sit in the raw line, the prompted text, the split words and the action at
  // once, so all four are wiped. As a destructor this also covers `continue` and `return`.
  ~WipedAtEnd() {
    detail::WipeTyped(line);
    detail::WipeTyped(text);
    for (detail::Token& word : words) detail::WipeTyped(word.text);
    detail::WipeTyped(action.text);
  }
};

constexpr const char* kStepHelp =
    "steps: set ID TEXT | check ID on|off | radio ID | select ID TEXT|#N | tree ID TEXT... | cell ID ROW COLUMN "
    "TEXT | click ID | rclick ID [TEXT...|#N] | hover ID TEXT... | ok | cancel | show\n";

}  // namespace

TerminalDriver::TerminalDriver(int input, int output) : input_(input), output_(output) {}

// The lock spans the whole text so that output from several threads does not mix inside a message.
// A short write resumes at `done`; an error other than EINTR drops the rest, with no result to
// tell the caller.
void TerminalDriver::Write(const std::string& text) {
  std::lock_guard<std::mutex> lock(writeMutex_);
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(output_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

bool TerminalDriver::ReadLine(std::string& line, bool secret, const std::string& prompt) {
  // A progress window looks for its cancel key only while nobody is asked.
  std::lock_guard<std::mutex> reading(inputMutex_);
  detail::WipeTyped(line);
  termios saved{};
  bool restore = false;
  // Input from a pipe or file has no echo to turn off. `restore` becomes true only if the change
  // succeeded, so the saved settings are put back only when they were replaced.
  if (secret && ::isatty(input_) && ::tcgetattr(input_, &saved) == 0) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    restore = ::tcsetattr(input_, TCSANOW, &quiet) == 0;
  }
  if (!prompt.empty()) Write(prompt);
  bool any = false;
  for (;;) {
    // Reading single bytes leaves everything after the line break in the descriptor for the next
    // prompt or for CancelKeyTyped.
    char c = 0;
    ssize_t n = ::read(input_, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Set before the line break test, so an empty line returns true and differs from the end of
    // input. A last line without a line break is also delivered.
    any = true;
    if (c == '\n') break;
    if (c != '\r') detail::AppendTyped(line, c);
  }
  if (restore) {
    ::tcsetattr(input_, TCSANOW, &saved);
    Write("\n");  // the Enter the user typed was not echoed either
  }
  return any;
}

int TerminalDriver::ShowMessageBox(const MessageBoxRequest& request) {
  std::string header = "\n-- " + request.caption;
  if (const char* icon = IconName(request.type)) header += " (" + std::string(icon) + ")";
  Write(header + " --\n" + request.text + "\n");
  for (;;) {
    std::string prompt;
    for (int b : request.buttons) {
      std::string name = AnswerName(b);
      prompt += (prompt.empty() ? "" : " ") + (b == request.defaultAnswer ? "[" + name + "]" : name);
    }
    Write(prompt + " > ");
    std::string line;
    if (!ReadLine(line, false)) {
      Write("\n");
      Fail("the input ended at the message box " + Quote(request.caption) + "; answered " +
           AnswerName(request.cancelAnswer));
      return request.cancelAnswer;
    }
    // For a line of blanks only, the first erase gets npos and empties it; in the second, npos + 1
    // wraps to 0, which is harmless on an empty string.
    line.erase(0, line.find_first_not_of(" \t"));
    line.erase(line.find_last_not_of(" \t") + 1);
    if (line.empty()) return request.defaultAnswer;
    int match = 0, matches = 0;
    for (int b : request.buttons) {
      std::string name = AnswerName(b);
      // A full name wins at once; otherwise a beginning must fit exactly one button. Where cancel
      // and continue are both offered, "c" fits two and the question is asked again.
      if (name == line) return b;
      if (name.compare(0, line.size(), line) == 0) match = b, ++matches;
    }
    if (matches == 1) return match;
    Write("answer with one of: " + prompt + "\n");
  }
}

void TerminalDriver::Show(DialogView& dialog) {
  std::string out = "\n== " + dialog.Title() + " (dialog " + std::to_string(dialog.TemplateId()) + ") ==\n";
  for (const ControlState& c : dialog.Controls()) {
    if (!c.visible) continue;
    std::string kind = c.password ? "password" : ControlKindName(c.kind);
    out += "  " + Pad(std::to_string(c.id), 6) + Pad(kind, 10);
    if (c.kind == ControlKind::CheckBox || c.kind == ControlKind::RadioButton) out += c.check ? "[x] " : "[ ] ";
    out += Quote(c.text);
    if (c.kind == ControlKind::ProgressBar) out += " " + std::to_string(c.position) + " of " + std::to_string(c.low) + ".." + std::to_string(c.high);
    if (!c.enabled) out += " (disabled)";
    if (!c.tip.empty()) out += " tip " + Quote(c.tip);
    out += "\n";
    // The indent of 18 is 2 + 6 + 10, the width of the columns above, so items line up under the
    // control's text. The number after # is the index that `select ID #N` takes.
    for (size_t i = 0; i < c.items.size(); ++i)
      out += std::string(18, ' ') + (static_cast<int>(i) == c.selection ? "* " : "  ") + "#" + std::to_string(i) + " " +
             c.items[i] + "\n";
  }
  Write(out + kStepHelp);
}

void TerminalDriver::RunDialog(DialogView& dialog) {
  // A passive dialog gets its first drawing here and control returns at once; later drawings come
  // through DialogChanged.
  if (dialog.Passive()) {
    DrawProgress(dialog);
    return;
  }
  Show(dialog);
  while (!dialog.Ended()) {
    Write("> ");
    std::string line, text;
    std::vector<detail::Token> words;
    ControlAction action;
    // What was typed for this step (a password among it) is wiped once the
    // step is done, however it ends.
    const WipedAtEnd wiped{line, text, words, action};
    if (!ReadLine(line, false)) {
      Write("\n");
      Fail("the input ended in dialog " + std::to_string(dialog.TemplateId()) + " " + Quote(dialog.Title()) +
           "; cancelled");
      dialog.Cancel();
      // The dialog may stay open after Cancel, and no further input can arrive to close it, so the
      // end is forced.
      if (!dialog.Ended()) dialog.End(IDCANCEL);
      return;
    }
    std::string error;
    if (!detail::Tokenize(line, words, error)) {
      Write(error + "\n");
      continue;
    }
    if (words.empty()) continue;
    if (detail::IsKeyword(words[0], "show") || detail::IsKeyword(words[0], "?")) {
      Show(dialog);
      continue;
    }
    // The word count matters: a longer line starting with cancel or ok is left to
    // ParseControlAction.
    if (words.size() == 1 && detail::IsKeyword(words[0], "cancel")) {
      dialog.Cancel();
      if (!dialog.Ended()) Write("the dialog stays open\n");
      continue;
    }
    if (words.size() == 1 && detail::IsKeyword(words[0], "ok")) {
      action.kind = ControlAction::Kind::Click;
      action.id = IDOK;
    } else if (words.size() == 2 && detail::IsKeyword(words[0], "set")) {
      // A text left out of `set` is asked for; without echo on a password box.
      int id = 0;
      // Two words only: `set ID TEXT` has three and goes through ParseControlAction below.
      if (!detail::ParseId(words[1], id)) {
        Write("set needs a control id\n");
        continue;
      }
      bool secret = false;
      for (const ControlState& c : dialog.Controls())
        if (c.id == id) secret = c.password;
      // If the input ends at this prompt, the step is dropped and the next pass meets the end
      // again, where the dialog is cancelled.
      if (!ReadLine(text, secret, (secret ? "password for " : "text for ") + std::to_string(id) + ": ")) continue;
      action.kind = ControlAction::Kind::SetText;
      action.id = id;
      action.text = text;
    } else if (!ParseControlAction(line, action, error)) {
      Write(error + "\n");
      continue;
    }
    // An empty result means the step was accepted. Otherwise the reason is shown and the loop asks
    // for another step.
    std::string why = dialog.Apply(action);
    if (!why.empty()) Write(why + "\n");
  }
}

// Uses the first progress bar and the first visible edit or static control with text; without a
// bar, only title and message are drawn.
void TerminalDriver::DrawProgress(DialogView& dialog) {
  int position = 0, low = 0, high = 100;
  bool bar = false;
  std::string message;
  for (const ControlState& c : dialog.Controls()) {
    if (c.kind == ControlKind::ProgressBar && !bar) {
      bar = true;
      position = c.position;
      low = c.low;
      high = c.high;
    }
    if ((c.kind == ControlKind::Edit || c.kind == ControlKind::Static) && message.empty() && c.visible) message = c.text;
  }
  // A line break would move the cursor down, and the carriage return used for redrawing could no
  // longer reach the start of the text.
  std::replace(message.begin(), message.end(), '\n', ' ');
  std::string line = dialog.Title();
  if (bar) {
    // A span of at least 1 avoids dividing by zero on an empty range, and the clamp keeps both
    // repeat counts within 0 to 20. Position 50 in 0..200 gives 25%, drawn as 5 hashes and 15
    // dots.
    int span = std::max(high - low, 1);
    int percent = std::clamp((position - low) * 100 / span, 0, 100);
    line += " [" + std::string(static_cast<size_t>(percent / 5), '#') + std::string(static_cast<size_t>(20 - percent / 5), '.') + "] " +
            std::to_string(percent) + "%";
  }
  if (!message.empty()) line += " " + message;
  line += kCancelHint;
  std::string out;
  {
    // Progress windows may run on several threads at once.
    std::lock_guard<std::mutex> lock(progressMutex_);
    // The first call creates an empty entry, which cannot equal a line that ends in the hint, so
    // the first drawing goes out. Unchanged lines are skipped.
    std::string& last = progress_[&dialog];
    if (line == last) return;
    out = "\r" + line;
    // Blanks cover the tail of a longer earlier line: going from 60 to 52 characters adds 8. The
    // stored line is unpadded.
    if (line.size() < last.size()) out += std::string(last.size() - line.size(), ' ');
    last = line;
  }
  // Written after progressMutex_ is released, so that lock is never held while waiting for
  // writeMutex_.
  Write(out);
}

void TerminalDriver::DialogChanged(DialogView& dialog) {
  if (!dialog.Passive()) return;
  DrawProgress(dialog);
  if (CancelKeyTyped()) dialog.Cancel();
}

bool TerminalDriver::CancelKeyTyped() {
  // Trying instead of waiting keeps the working thread from blocking on an open prompt, and from
  // taking bytes meant as its answer.
  std::unique_lock<std::mutex> reading(inputMutex_, std::try_to_lock);
  if (!reading.owns_lock()) return false;
  pollfd waiting{input_, POLLIN, 0};
  if (::poll(&waiting, 1, 0) <= 0 || !(waiting.revents & POLLIN)) return false;
  // Up to 256 waiting bytes are consumed, and a c, C or Escape anywhere among them cancels; other
  // typing is discarded. A terminal in its usual line mode delivers them only after Enter.
  char typed[256];
  const ssize_t n = ::read(input_, typed, sizeof typed);
  if (n <= 0) return false;
  const std::string text(typed, static_cast<size_t>(n));
  return text.find_first_of("cC\x1b") != std::string::npos;
}

void TerminalDriver::DialogClosed(DialogView& dialog) {
  {
    std::lock_guard<std::mutex> lock(progressMutex_);
    auto it = progress_.find(&dialog);
    // No entry means no line was drawn, so none needs ending. Erasing matters because the key is
    // an address: a later dialog at the same address would be compared with the old line.
    if (it == progress_.end()) return;
    progress_.erase(it);
  }
  Write("\n");
}

bool TerminalDriver::PickFile(const FilePickerRequest& request, std::string& path) {
  std::string title = request.title.empty() ? (request.save ? "Save As" : "Open") : request.title;
  std::string header = "\n-- " + title + " --\n";
  for (const FileFilter& f : request.filters) header += "  " + f.name + ": " + f.patterns + "\n";
  if (!request.initialFolder.empty()) header += "  in " + request.initialFolder + "\n";
  Write(header);
  for (;;) {
    Write("file name" + (request.fileName.empty() ? std::string() : " [" + request.fileName + "]") +
          " (cancel to cancel) > ");
    std::string line;
    if (!ReadLine(line, false) || line == "cancel") return false;
    if (line.empty()) line = request.fileName;
    if (line.empty()) return false;
    // A relative name, typed or proposed, is placed in the initial folder: "a.txt" with "/tmp"
    // becomes "/tmp/a.txt". The checks below see this joined path.
    if (line[0] != '/' && !request.initialFolder.empty()) line = request.initialFolder + "/" + line;
    std::string why = CheckPickedFile(request, line);
    if (!why.empty()) {
      Write(why + "\n");
      continue;
    }
    if (request.save && (request.flags & OFN_OVERWRITEPROMPT) && Exists(line)) {
      Write(Quote(line) + " exists. Replace it? (yes/no) > ");
      std::string answer;
      // Anything but yes or y returns to the name prompt; `path` is assigned only once all checks
      // have passed.
      if (!ReadLine(answer, false) || (answer != "yes" && answer != "y")) continue;
    }
    path = line;
    return true;
  }
}

bool TerminalDriver::PickFolder(const FolderPickerRequest& request, std::string& path) {
  Write("\n-- " + request.title + " --\n" + (request.instruction.empty() ? "" : request.instruction + "\n"));
  for (;;) {
    Write("folder" + (request.initialPath.empty() ? std::string() : " [" + request.initialPath + "]") +
          " (cancel to cancel) > ");
    std::string line;
    if (!ReadLine(line, false) || line == "cancel") return false;
    if (line.empty()) line = request.initialPath;
    if (line.empty()) return false;
    // Unlike in PickFile, a relative entry is not joined to the initial path.
    if (request.includeFiles ? Exists(line) : IsFolder(line)) {
      path = line;
      return true;
    }
    Write(Quote(line) + " is not " + (request.includeFiles ? "a file or folder" : "a folder") + "\n");
  }
}

// Returns 0 for a dismissed menu. Disabled items are listed, but typing their id only repeats the
// prompt.
UINT TerminalDriver::ChoosePopupCommand(const PopupMenuRequest& request) {
  std::string out = "\n-- menu --\n";
  for (const MenuChoice& c : request.items)
    out += "  " + Pad(std::to_string(c.id), 8) + (c.checked ? "[x] " : "") + (c.path.empty() ? "" : c.path + " > ") +
           c.text + (c.enabled ? "" : " (disabled)") + "\n";
  Write(out);
  for (;;) {
    Write("command (empty to dismiss) > ");
    std::string line;
    if (!ReadLine(line, false) || line.empty()) return 0;
    detail::Token token{line, false};
    int id = 0;
    if (detail::ParseId(token, id)) {
      for (const MenuChoice& c : request.items)
        if (static_cast<int>(c.id) == id && c.enabled) return c.id;
    }
    Write("no enabled command " + line + "\n");
  }
}

// The terminal has a single bell, so the type is ignored.
void TerminalDriver::Beep(UINT) { Write("\a"); }

}  // namespace vorm::win
