/*
 * Runs the word processor from a command line: reads the options and a script of steps, starts the
 * application and plays the work against its object model, one step after another. RunProgram
 * reads options, script and answers before it starts the application, so a malformed one returns 2
 * with nothing opened. The work then goes through one Session, which holds the application pointer
 * and turns a step's words into calls. Failures travel as exceptions to RunProgram's attempt,
 * which writes them and sets the exit status to 1. Unanswered dialogs collect in the current
 * dialog driver and are taken from it after each step.
 */
#include "platform/word/host/program.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/com/runtime.h"
#include "platform/win/codepage.h"
#include "platform/win/dialogdriver.h"
#include "platform/win/driver_scripted.h"
#include "platform/win/modules.h"
#include "platform/word/host/host.h"
#include "platform/word/host/hostimpl.h"
#include "platform/word/host/scriptsteps.h"
#include "platform/word/om/bookmarks.h"
#include "platform/word/om/document.h"
#include "platform/word/om/documents.h"
#include "platform/word/om/range.h"
#include "platform/word/om/selection.h"
#include "platform/word/om/template.h"

namespace vorm::word::host {

namespace {

// The verbs and their word counts are set by kVerbs, and the order of the options by the order in
// which RunProgram fills its work list, so a change in either place needs one in this text.
const char kUsage[] =
    "Usage: wordhost [options] [document...]\n"
    "\n"
    "Runs the word processor without a screen: loads the templates of its start-up\n"
    "folder as global templates (the folder is STARTUP-PATH under\n"
    "HKEY_CURRENT_USER\\Software\\Vorm\\Word Processor\\File Locations), connects the\n"
    "COM add-ins registered under\n"
    "HKEY_CURRENT_USER (then HKEY_LOCAL_MACHINE)\\Software\\Vorm\\Word Processor\\Addins\n"
    "with LoadBehavior 3, opens the documents given (each fires DocumentOpen),\n"
    "runs what the options and the script ask in that order, and quits without\n"
    "saving what no step saved (Quit fires, add-ins disconnect).\n"
    "\n"
    "Options:\n"
    "  --new TEMPLATE     create a document from TEMPLATE (fires NewDocument)\n"
    "  --addin FILE       load FILE as an add-in: a template (its menus and macros\n"
    "                     become global) or an add-in library (gets wdAutoOpen)\n"
    "  --run NAME         run the macro or add-in command NAME (Application.Run)\n"
    "  --script FILE      play the steps of FILE (below); - reads standard input\n"
    "  --answers FILE     answer dialogs and message boxes from FILE (the dialog\n"
    "                     driver's answers file); otherwise they are asked on the\n"
    "                     terminal, or take their default answers when there is none\n"
    "  --no-addins        do not load the start-up templates nor connect the\n"
    "                     registered COM add-ins\n"
    "  --help             show this text\n"
    "Options are done in the order: documents, --new, --addin, --run, --script.\n"
    "\n"
    "Script: one step a line; blank lines and lines starting with # are skipped.\n"
    "Words are separated by blanks; a word with blanks is written in double\n"
    "quotes (\\\" and \\\\ inside stand for \" and \\).\n"
    "  open FILE [readonly]      open a document\n"
    "  new [TEMPLATE]            a new document, from TEMPLATE when given\n"
    "  activate NAME             make the open document NAME the active one\n"
    "  select START END          select characters [START, END) of the active document\n"
    "  select bookmark NAME      select a bookmark (\\StartOfDoc, \\EndOfDoc too)\n"
    "  find TEXT [N]             select the N-th place (1 when not given) where TEXT\n"
    "                            stands in the main text, case as written; ^p, ^l,\n"
    "                            ^t and ^^ in TEXT are a paragraph mark, a line\n"
    "                            break, a tab and a caret (fails naming TEXT when\n"
    "                            it stands fewer times)\n"
    "  table ROWS COLUMNS        put a table of empty cells in at the cursor (the\n"
    "                            selection's start; a table begins a paragraph of its\n"
    "                            own) and the cursor into its first cell\n"
    "  cell next|previous        select the text of the next or previous cell of the\n"
    "                            table around the cursor (on to the next row, back to\n"
    "                            the previous one), as the tab key does\n"
    "  cell ROW COLUMN           the same for the cell of ROW and COLUMN (from 1)\n"
    "  show                      print the active document's main text on standard\n"
    "                            output: a line for each paragraph, cell and row,\n"
    "                            starting with the position of its first character;\n"
    "                            texts in double quotes (as this script writes a\n"
    "                            word, with find's ^ codes), each mark as <KIND\n"
    "                            POSITION>: paragraph, cell, row, field, field\n"
    "                            separator, field end, picture, page break, column\n"
    "                            break, and comment with the comment's text\n"
    "                            (<comment 8 \"REPEAT ...\">)\n"
    "  type TEXT                 type TEXT at the selection\n"
    "  paragraph                 type a paragraph mark\n"
    "  click CAPTION...          click a command-bar button: the captions lead from\n"
    "                            the menu bar through its menus (& and case ignored);\n"
    "                            one caption finds the only button so called\n"
    "  run NAME                  run a macro or add-in command\n"
    "  call FUNCTION [ARG]       call a function exported by a loaded library with one\n"
    "                            argument: without ARG a null pointer (0 to a flag);\n"
    "                            ARG of decimal digits (with an optional sign) is that\n"
    "                            number to a 16-bit flag (\"call SetShowCommands 1\")\n"
    "                            and its digits to a text; any other ARG is a text\n"
    "                            (\"call QYXHelp Contents\")\n"
    "  addin FILE                load an add-in, as --addin\n"
    "  answer ENTRY              give the dialog driver an answer for a dialog to come,\n"
    "                            in its answers-file language (\"answer messagebox yes\";\n"
    "                            a dialog's steps follow on indented lines)\n"
    "  save [FILE]               save the active document (under FILE: SaveAs)\n"
    "  saveas FILE [html]        save under FILE, as a web page with html\n"
    "  close [save|nosave]       close the active document; without a word, a document\n"
    "                            with unsaved changes asks whether to save them (yes\n"
    "                            saves, no discards, cancel keeps it open and fails)\n"
    "  quit [save|nosave]        quit now (later steps are not run); without a word,\n"
    "                            each document with unsaved changes asks, as close does\n"
    "\n"
    "A step fails when it cannot be done, when a dialog it shows finds no answer,\n"
    "and when the command it runs (a button's, a macro's or an exported function)\n"
    "says that it did not do its work: it answers 0 and leaves COM error\n"
    "information, whose text is the reason. The add-in's Generate Report, Generate\n"
    "Batch and Generate Web Page say so when they made nothing, when the report\n"
    "has errors marked in it, or when they refused the document.\n"
    "\n"
    "Exit status: 0 when every step succeeded; 1 when one failed or the word\n"
    "processor could not start (the first failure stops the run; the step, its\n"
    "line and the reason are written to standard error, where an add-in's log never\n"
    "goes); 2 for a wrong command line.\n"
    "\n"
    "Example (a copy of the sample and its script, as make demo plays them):\n"
    "  wordhost --script demo.script sample.docx\n";

// Derives from std::runtime_error so that attempt catches it as a std::exception and gives its
// text as the reason, while COM failures arrive separately as _com_error.
class StepFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Prefers the description that came with the COM error information. Without one it falls back to
// the system's message and the code, so E_FAIL ends in "(0x80004005)"; those ten characters and
// the terminator fit in the buffer.
std::string Describe(const _com_error& e) {
  const _bstr_t d = e.Description();
  if (d.length()) return static_cast<const char*>(d);
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(e.Error()));
  return std::string(e.ErrorMessage()) + " (" + code + ")";
}

// Drops every ampersand, not just the one before the access key, and folds case: "&File" and
// "file" both become "FILE".
std::string StripAccelerator(const std::string& caption) {
  std::string out;
  for (char c : caption)
    if (c != '&') out += c;
  return Upper(out);
}

// Both sides are stripped, so a script may write a caption with or without its ampersand.
bool CaptionMatches(const std::string& caption, const std::string& asked) {
  return SameName(caption, asked) || StripAccelerator(caption) == StripAccelerator(asked);
}

// Splits a line into words: blanks separate, double quotes hold blanks.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
  // i is shared by all the loops below and only moves forward; each round of the outer loop skips
  // blanks and then takes one word.
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string w;
    // A quote opens a quoted word only at the word's start. In a"b c" it is an ordinary character,
    // which gives the two words a"b and c".
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // A backslash gives way to whatever character follows it, not just a quote or a backslash,
        // so a quoted "a\b" becomes ab. This has to come after the test for the closing quote, or
        // \" would end the word.
        if (c == '\\' && i < line.size()) c = line[i++];
        w += c;
      }
      if (!closed) {
        error = "a quoted text is not closed";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') w += line[i++];
    }
    // An empty quoted text is pushed too, so "" counts as a word when step checks the number of
    // words.
    words.push_back(w);
  }
  return true;
}

class Session {
 public:
  // Takes over the reference the caller's pointer holds instead of adding another, so release() is
  // enough to drop the session's share.
  explicit Session(Word::_ApplicationPtr app) : app_(std::move(app)) {}

  void open(const std::string& file, bool readOnly) {
    // The word processor takes names as UTF-16 texts: other bytes would
    // reach it as U+FFFD and name another file, or none.
    if (!vorm::win::IsUtf8(file))
      throw StepFailed("the name " + vorm::win::ShownWithByteEscapes(file) +
                       " is not UTF-8 text (\\x marks its other bytes); the word processor cannot keep such a name");
    // The argument skipped between these two is ConfirmConversions; readOnly has to go third.
    _variant_t name(file.c_str()), ro(readOnly);
    app_->GetDocuments()->Open(&name, om::Missing(), &ro);
    // Has to follow Open, because it looks at the active document, which is then the one just
    // opened.
    noteMissingTemplate(file);
  }
  void create(const std::string& templateFile) {
    // An empty name, from a plain "new" or from new "", leaves the template argument out
    // altogether instead of passing an empty one.
    if (templateFile.empty()) {
      app_->GetDocuments()->Add();
    } else {
      _variant_t t(templateFile.c_str());
      app_->GetDocuments()->Add(&t);
    }
  }
  void addIn(const std::string& file) { app_->GetAddIns()->Add(_bstr_t(file.c_str())); }
  void run(const std::string& name) { app_->Run(_bstr_t(name.c_str())); }

  // Plays a step: its verb's words checked against the verb's numbers of
  // them, then its handler.
  void step(const ScriptStep& s) {
    using Words = std::vector<std::string>;
    // play points to a private handler of Session. The handlers index their words without
    // checking, so least and most are what keep w[1] and w[2] within bounds.
    struct Verb {
      const char* name;
      size_t least, most;  // words after the verb
      void (Session::*play)(const Words&);
    };
    // An optional last word shows as least below most, and its handler tells the cases apart by
    // w.size(). "answer" has no entry because RunProgram handles it before it calls step.
    static const Verb kVerbs[] = {
        {"open", 1, 2, &Session::openStep},         {"new", 0, 1, &Session::newStep},
        {"activate", 1, 1, &Session::activateStep}, {"select", 2, 2, &Session::selectStep},
        {"find", 1, 2, &Session::findStep},         {"table", 2, 2, &Session::tableStep},
        {"cell", 1, 2, &Session::cellStep},         {"show", 0, 0, &Session::showStep},
        {"type", 1, 1, &Session::typeStep},         {"paragraph", 0, 0, &Session::paragraphStep},
        {"click", 1, 16, &Session::clickStep},      {"run", 1, 1, &Session::runStep},
        {"call", 1, 2, &Session::callStep},         {"addin", 1, 1, &Session::addInStep},
        {"save", 0, 1, &Session::saveStep},         {"saveas", 1, 2, &Session::saveAsStep},
        {"close", 0, 1, &Session::closeStep},       {"quit", 0, 1, &Session::quitStep},
    };
    const Words& w = s.words;
    for (const Verb& verb : kVerbs) {
      // Verbs are compared exactly, so "Open" is an unknown step. w[0] exists because ParseScript
      // makes a step only from a line that has a word.
      if (w[0] != verb.name) continue;
      // The verb itself is taken off the count: "select 5 9" has three words, and 3 - 1 = 2 meets
      // the 2 to 2 of select.
      if (w.size() - 1 < verb.least || w.size() - 1 > verb.most)
        throw StepFailed("wrong number of words for " + w[0]);
      (this->*verb.play)(w);
      return;
    }
    throw StepFailed("unknown step \"" + w[0] + "\"");
  }

  // The flag is set before the call, so even a Quit that throws counts as asked for: RunProgram
  // sees quitted() and does not send a second one with another save option.
  void quit(long saveChanges) {
    if (quit_) return;
    quit_ = true;
    _variant_t save(saveChanges);
    app_->Quit(&save);
  }
  bool quitted() const { return quit_; }
  // Attach drops the reference held and stores null. The methods that reach the application must
  // not be called after this.
  void release() { app_.Attach(nullptr); }

 private:
  // The steps, each given its line's words (the verb first).
  void openStep(const std::vector<std::string>& w) {
    // The word count has let through one or two words after the verb; a second one must be exactly
    // "readonly", so a typing error does not open the file for writing.
    if (w.size() == 3 && w[2] != "readonly") throw StepFailed("open takes FILE [readonly]");
    open(w[1], w.size() == 3);
  }
  void newStep(const std::vector<std::string>& w) { create(w.size() > 1 ? w[1] : ""); }
  void activateStep(const std::vector<std::string>& w) {
    _variant_t name(w[1].c_str());
    app_->GetDocuments()->Item(&name)->Activate();
  }
  void selectStep(const std::vector<std::string>& w) {
    // Both forms have two words after the verb, so the first decides: "bookmark" makes the second
    // a name, anything else makes both of them character positions.
    if (w[1] == "bookmark") {
      _variant_t name(w[2].c_str());
      app_->GetActiveDocument()->GetBookmarks()->Item(&name)->Select();
    } else {
      app_->GetSelection()->SetRange(Number(w[1]), Number(w[2]));
    }
  }
  // Without N the first place is taken. Number only makes sure that N is a number; its range is
  // left to SelectText.
  void findStep(const std::vector<std::string>& w) { SelectText(app_, w[1], w.size() == 3 ? Number(w[2]) : 1); }
  void tableStep(const std::vector<std::string>& w) { InsertTable(app_, Number(w[1]), Number(w[2])); }
  void cellStep(const std::vector<std::string>& w) {
    // The count of words picks the form before their content does, so "cell next 2" is read as ROW
    // COLUMN and fails because "next" is not a number.
    if (w.size() == 3) {
      SelectCell(app_, CellMove::At, Number(w[1]), Number(w[2]));
    } else if (w[1] == "next" || w[1] == "previous") {
      SelectCell(app_, w[1] == "next" ? CellMove::Next : CellMove::Previous);
    } else {
      throw StepFailed("cell takes next, previous or ROW COLUMN, not \"" + w[1] + "\"");
    }
  }
  void showStep(const std::vector<std::string>&) {
    const std::string shown = ShowDocument(app_);
    // Written by length and not as a format, so percent signs in the document come out as they
    // are.
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    // Flushed at once, so that the text appears before anything a later step writes to standard
    // error, also when standard output is a pipe or a file.
    std::fflush(stdout);
  }
  void typeStep(const std::vector<std::string>& w) { app_->GetSelection()->TypeText(_bstr_t(w[1].c_str())); }
  void paragraphStep(const std::vector<std::string>&) { app_->GetSelection()->TypeParagraph(); }
  // The verb is dropped, so path[0] in click is the outermost caption.
  void clickStep(const std::vector<std::string>& w) { click(std::vector<std::string>(w.begin() + 1, w.end())); }
  void runStep(const std::vector<std::string>& w) { run(w[1]); }
  void callStep(const std::vector<std::string>& w) {
    FARPROC f = GetProcAddress(GetModuleHandleA(nullptr), w[1].c_str());
    if (!f) throw StepFailed("no loaded library has the function " + w[1]);
    // No ARG and an empty ARG differ: "call F" hands on a null pointer, while call F "" hands on a
    // pointer to an empty text.
    RunCommandExport(f, w.size() == 3 ? &w[2] : nullptr);
  }
  void addInStep(const std::vector<std::string>& w) { addIn(w[1]); }
  void saveStep(const std::vector<std::string>& w) {
    // With a name this is SaveAs without a format argument, unlike the saveas step, which names a
    // format each time.
    if (w.size() == 2) {
      _variant_t name(w[1].c_str());
      app_->GetActiveDocument()->SaveAs(&name);
    } else {
      app_->GetActiveDocument()->Save();
    }
  }
  void saveAsStep(const std::vector<std::string>& w) {
    // Checked before the document is touched, so a mistyped "html" does not leave a file saved in
    // the default format.
    if (w.size() == 3 && w[2] != "html") throw StepFailed("saveas takes FILE [html]");
    _variant_t name(w[1].c_str()),
        format(static_cast<long>(w.size() == 3 ? Word::wdFormatHTML : Word::wdFormatDocumentDefault));
    app_->GetActiveDocument()->SaveAs(&name, &format);
  }
  void closeStep(const std::vector<std::string>& w) {
    // SaveOption throws on a wrong word before the active document is asked to close.
    _variant_t save(SaveOption(w));
    app_->GetActiveDocument()->Close(&save);
  }
  void quitStep(const std::vector<std::string>& w) { quit(SaveOption(w)); }

  // Takes a whole word as a decimal number, with an optional sign: "12" and "-3" pass, "12x" fails
  // since end stops at the x.
  static long Number(const std::string& s) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    // The empty word needs its own test: strtol converts nothing there and leaves end at the
    // terminator, which looks like a complete number.
    if (s.empty() || *end) throw StepFailed("\"" + s + "\" is not a number");
    return v;
  }
  // Without a word the answer is to prompt, so the question goes to the dialog driver and fails
  // the step if it finds no answer there.
  static long SaveOption(const std::vector<std::string>& w) {
    if (w.size() < 2) return Word::wdPromptToSaveChanges;
    if (w[1] == "save") return Word::wdSaveChanges;
    if (w[1] == "nosave") return Word::wdDoNotSaveChanges;
    throw StepFailed("expected save or nosave, not \"" + w[1] + "\"");
  }

  // Finds a button by its captions from the menu bar down (or, given one
  // caption, anywhere when only one button has it) and executes it.
  void click(const std::vector<std::string>& path) {
    Office::CommandBarPtr bar = app_->GetCommandBars()->GetActiveMenuBar();
    std::vector<Office::CommandBarControlPtr> found;
    // A std::function, since the lambda calls itself. level is the index in path of the caption
    // sought among this bar's controls; with anywhere set it stays the same all the way down.
    std::function<void(Office::CommandBarPtr, size_t, bool)> walk = [&](Office::CommandBarPtr b, size_t level,
                                                                        bool anywhere) {
      Office::CommandBarControlsPtr controls = b->GetControls();
      const long n = controls->GetCount();
      // Office collections count from 1, so the last index is n itself.
      for (long i = 1; i <= n; ++i) {
        _variant_t index(i);
        Office::CommandBarControlPtr c = controls->Item(&index);
        const std::string caption = om::Utf8(static_cast<BSTR>(c->GetCaption()));
        // The conversion asks the control for the popup interface and leaves popup null when the
        // control is not a menu.
        Office::CommandBarPopupPtr popup(c);
        const bool match = CaptionMatches(caption, path[level]);
        // Searching anywhere goes into every menu whatever its caption, and takes only controls
        // that are not menus themselves.
        if (anywhere) {
          if (match && !popup) found.push_back(c);
          if (popup) walk(popup->GetCommandBar(), level, true);
        } else if (match) {
          // The last caption may name any control, a menu included. An earlier one is followed
          // only if it names a menu, and all menus that match are searched: for "click Tools
          // Report" with two menus called Tools, both are looked through.
          if (level + 1 == path.size())
            found.push_back(c);
          else if (popup)
            walk(popup->GetCommandBar(), level + 1, false);
        }
      }
    };
    walk(bar, 0, false);
    // A lone caption is sought on the menu bar first and deeper only if nothing there matches, so
    // a control on the bar wins over a button of the same name inside a menu.
    if (found.empty() && path.size() == 1) walk(bar, 0, true);
    std::string what;
    for (const auto& p : path) what += (what.empty() ? "" : " > ") + p;
    // missingTemplate_ is empty unless a template was not found; it then tells the likely reason
    // why the button is not there.
    if (found.empty()) throw StepFailed("no command-bar button " + what + missingTemplate_);
    // Several matches are refused, not settled by order; the script must give more captions to
    // single one out.
    if (found.size() > 1) throw StepFailed(std::to_string(found.size()) + " command-bar buttons are called " + what);
    found[0]->Execute();
  }

  // A document whose attached template is not where it says has none of
  // that template's menus and macros: the user is told at once, with the
  // path looked for, and again when a button of that template is missing.
  void noteMissingTemplate(const std::string& file) {
    const _variant_t attached = app_->GetActiveDocument()->GetAttachedTemplate();
    // A variant without an object means there is no template to check.
    if (attached.vt != VT_DISPATCH || !attached.pdispVal) return;
    const std::string path = om::Utf8(static_cast<BSTR>(Word::TemplatePtr(attached.pdispVal)->GetFullName()));
    std::error_code error;
    // An empty name and the bare "Normal.dotm" carry no path to look for. The error_code form does
    // not throw: a path that cannot be examined counts as not found.
    if (path.empty() || path == "Normal.dotm" || std::filesystem::is_regular_file(path, error)) return;
    // A relative path is resolved against the process's current directory, so the message shows
    // the place that was really looked at.
    const std::string lookedFor = std::filesystem::absolute(path, error).lexically_normal().string();
    // Holds the last template found missing. Opening a document whose template is present does not
    // clear it, so a later failed click can still name an earlier document.
    missingTemplate_ = " (the template attached to " + file + " was not found: " + lookedFor + ")";
    std::fprintf(stderr,
                 "wordhost: the template attached to %s was not found: %s (its menus and macros are missing; "
                 "--addin FILE loads a template by hand)\n",
                 file.c_str(), lookedFor.c_str());
  }

  // The session's own reference to the application; release() must drop it before RunProgram calls
  // ReleaseQuitApplications.
  Word::_ApplicationPtr app_;
  bool quit_ = false;
  // Ready to be put straight after a failure's text, hence the leading space and the parentheses;
  // empty while no template was missed.
  std::string missingTemplate_;
};

// Gives the driver that "answer" steps add to. One already in place, from --answers or an earlier
// step, is kept with the answers it still has; any other kind of driver is replaced.
std::shared_ptr<vorm::win::ScriptedDriver> ScriptedAnswers() {
  auto current = std::dynamic_pointer_cast<vorm::win::ScriptedDriver>(vorm::win::CurrentDialogDriver());
  if (current) return current;
  auto driver = std::make_shared<vorm::win::ScriptedDriver>();
  vorm::win::SetDialogDriver(driver);
  return driver;
}

// The dialogs the driver could not answer since the last call, each with
// its text, and forgets them: they belong to the step that showed them.
std::string TakeDialogFailures() {
  // With no driver, or none of its dialogs failed, the text is empty, and callers take that as
  // nothing to tell.
  auto driver = vorm::win::CurrentDialogDriver();
  if (!driver || !driver->Failed()) return std::string();
  std::string text;
  for (const auto& f : driver->Failures()) text += (text.empty() ? "" : "; ") + f;
  driver->ClearFailures();
  return text;
}

// A dialog the driver could not answer fails the step that showed it.
void CheckDialogs() {
  // Meant for a body that returned normally: a dialog without an answer turns that success into a
  // failure.
  const std::string text = TakeDialogFailures();
  if (!text.empty()) throw StepFailed(text);
}

// A step that failed of itself may have shown dialogs nobody answered on
// its way: they are named with it, after its failure, not left to fail the
// next step. A message box that told the user the failure's reason is named
// without that text, which the failure's line has just given.
void TellDialogsOf(const std::string& what, const std::string& reason) {
  std::string text = TakeDialogFailures();
  if (text.empty()) return;
  // For the reason No data, a dialog's text that ends in : "No data" is shortened to end in "
  // saying the same".
  const std::string told = ": " + vorm::win::Quote(reason);
  // The search goes on from where it last replaced. The new text has no colon, so it cannot match
  // again and the loop ends. An empty reason is left out, since it would shorten dialogs whose own
  // text is empty.
  for (size_t at = text.find(told); !reason.empty() && at != std::string::npos; at = text.find(told, at))
    text.replace(at, told.size(), " saying the same");
  std::fprintf(stderr, "wordhost: %s showed %s\n", what.c_str(), text.c_str());
}

// The failure of a step, then the dialogs it showed that nobody answered.
void TellFailure(const std::string& what, const std::string& reason) {
  std::fprintf(stderr, "wordhost: %s failed: %s\n", what.c_str(), reason.c_str());
  TellDialogsOf(what, reason);
}

bool ReadFile(const std::string& path, std::string& text) {
  // Standard input is read to its end, so it can serve only one of --script and --answers; the
  // script is read first.
  if (path == "-") {
    std::ostringstream s;
    s << std::cin.rdbuf();
    text = s.str();
    return true;
  }
  // Opened as binary, so the text arrives byte for byte; ParseScript takes off the carriage
  // returns itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

// One line: what is wrong with the command line, and where the usage is.
void WrongCall(const std::string& what) {
  std::fprintf(stderr, "wordhost: %s (wordhost --help tells how to call it)\n", what.c_str());
}

}  // namespace

const char* UsageText() { return kUsage; }

// Fills steps in the order of the lines. On false, error names the line, and steps still holds
// those read before it. Verbs and their word counts are not checked here but when Session plays
// the step.
bool ParseScript(const std::string& script, std::vector<ScriptStep>& steps, std::string& error) {
  std::istringstream in(script);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Lines that end in CR LF would otherwise carry the CR into their last word, and "show" would
    // be an unknown step.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    // Blank and comment lines were skipped above, so they do not end an answer's block. After any
    // other step an indented line is a step of its own.
    if (first > 0 && !steps.empty() && steps.back().words[0] == "answer") {
      // Added with its indentation and quotes intact, since the driver reads this language, not
      // SplitWords.
      steps.back().answer += line + "\n";  // a dialog's indented steps
      continue;
    }
    ScriptStep s;
    s.line = number;
    s.text = line.substr(first);
    std::string why;
    // An answer line is split too, so its quotes must be closed, although the driver is given the
    // raw text.
    if (!SplitWords(line, s.words, why)) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
    if (s.words[0] == "answer") {
      // Takes the entry from the raw line, so that its quotes survive. In answer messagebox yes
      // the verb starts at 0, rest is 6 and entry is 7, which gives "messagebox yes" and a line
      // end.
      const size_t rest = line.find("answer", first) + 6;
      const size_t entry = line.find_first_not_of(" \t", rest);
      s.answer = (entry == std::string::npos ? std::string() : line.substr(entry)) + "\n";
      if (s.words.size() < 2) {
        error = "line " + std::to_string(number) + ": answer needs an entry";
        return false;
      }
    }
    steps.push_back(std::move(s));
  }
  return true;
}

int RunProgram(int argc, char** argv) {
  // A word processor with nothing to open and nothing to do would quit at
  // once and look as if it had done its work.
  if (argc <= 1) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // A file beyond the process's file-size limit is a failed write that
  // names its file and reason, not a death by signal.
  std::signal(SIGXFSZ, SIG_IGN);
  // Kept apart by kind because the work is done in a fixed order whatever the order of the
  // arguments.
  std::vector<std::string> documents, templates, addIns, runs;
  std::string scriptFile, answersFile;
  bool loadAddIns = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument whatever it looks like, which lets "--script -" work, and moves the
    // loop's i past it so that it is not read again as a document.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        WrongCall(a + " needs a value");
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--new") {
      if (!value(v)) return 2;
      templates.push_back(v);
    } else if (a == "--addin") {
      if (!value(v)) return 2;
      addIns.push_back(v);
    } else if (a == "--run") {
      if (!value(v)) return 2;
      runs.push_back(v);
    } else if (a == "--script") {
      // A repeated --script or --answers replaces the earlier one, whereas --new, --addin and
      // --run add up.
      if (!value(scriptFile)) return 2;
    } else if (a == "--answers") {
      if (!value(answersFile)) return 2;
    } else if (a == "--no-addins") {
      loadAddIns = false;
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      WrongCall("unknown option " + a);
      return 2;
    } else {
      // A lone "-" comes here too and is taken as a document's name.
      documents.push_back(a);
    }
  }

  std::vector<ScriptStep> steps;
  // The whole script is read before the application starts, so an unclosed quote on its last line
  // stops the run before the first step has changed anything.
  if (!scriptFile.empty()) {
    std::string text, error;
    if (!ReadFile(scriptFile, text)) {
      std::fprintf(stderr, "wordhost: the script %s cannot be read\n", scriptFile.c_str());
      return 2;
    }
    if (!ParseScript(text, steps, error)) {
      std::fprintf(stderr, "wordhost: %s: %s\n", scriptFile.c_str(), error.c_str());
      return 2;
    }
  }
  if (!answersFile.empty()) {
    std::string text;
    if (!ReadFile(answersFile, text)) {
      std::fprintf(stderr, "wordhost: the answers file %s cannot be read\n", answersFile.c_str());
      return 2;
    }
    // The driver is filled before it is installed, so a faulty answers file leaves the current one
    // in place.
    auto driver = std::make_shared<vorm::win::ScriptedDriver>();
    std::string error;
    if (!driver->Add(text, error)) {
      std::fprintf(stderr, "wordhost: %s: %s\n", answersFile.c_str(), error.c_str());
      return 2;
    }
    // Installed before StartApplication, because starting can already show dialogs that need these
    // answers.
    vorm::win::SetDialogDriver(driver);
  }

  // Each dialog nobody answered is named with the step that showed it
  // (CheckDialogs, TellDialogsOf), not also by the driver as it happens.
  vorm::win::WriteDialogFailuresAsTheyHappen(false);
  CoInitialize(nullptr);
  Word::_Application* raw = nullptr;
  StartOptions options;
  options.loadAddIns = loadAddIns;
  HRESULT hr = StartApplication(&raw, options);
  if (FAILED(hr)) {
    std::fprintf(stderr, "wordhost: the word processor could not start (0x%08X)\n", static_cast<unsigned>(hr));
    // There is no reason text to leave out here, so the dialogs are written in full.
    TellDialogsOf("the start", std::string());
    return 1;
  }
  // The false makes the smart pointer take over the reference StartApplication returned without
  // adding one.
  Session session(Word::_ApplicationPtr(raw, false));

  // Everything the command line asks, as steps, then the script's.
  std::vector<std::pair<std::string, std::function<void()>>> work;
  // The order of these four loops is the order of the work: "--run M a.docx" opens a.docx before
  // it runs M. Each lambda has its own copy of the name but only a reference to session, so work
  // must not be played once session is gone.
  for (const auto& d : documents) work.push_back({"open " + d, [&, d] { session.open(d, false); }});
  for (const auto& t : templates) work.push_back({"--new " + t, [&, t] { session.create(t); }});
  for (const auto& a : addIns) work.push_back({"--addin " + a, [&, a] { session.addIn(a); }});
  for (const auto& r : runs) work.push_back({"--run " + r, [&, r] { session.run(r); }});

  int status = 0;
  // Runs one piece of work and tells whether it succeeded. status goes to 1 on any failure and is
  // never set back, so it can be returned as it stands at the end.
  auto attempt = [&](const std::string& what, const std::function<void()>& body) {
    try {
      body();
      // Inside the try, so that its StepFailed is written by the handler below like the step's own
      // failures.
      CheckDialogs();
      return true;
    } catch (const _com_error& e) {
      TellFailure(what, Describe(e));
    } catch (const std::exception& e) {
      TellFailure(what, e.what());
    }
    status = 1;
    return false;
  };

  for (auto& [what, body] : work)
    if (!attempt(what, body)) break;
  // A failure in the command line's work means that no step of the script is played.
  if (status == 0) {
    for (const ScriptStep& s : steps) {
      const std::string what = "step at line " + std::to_string(s.line) + " (" + s.text + ")";
      // Handled here and not in Session, since it touches only the dialog driver. It must stand
      // before the step that shows the dialog: the answer has to be waiting when the dialog comes.
      if (s.words[0] == "answer") {
        std::string error;
        if (!ScriptedAnswers()->Add(s.answer, error)) {
          std::fprintf(stderr, "wordhost: %s failed: %s\n", what.c_str(), error.c_str());
          status = 1;
          break;
        }
        continue;
      }
      if (!attempt(what, [&] { session.step(s); })) break;
      // After a quit the application takes no more work, so the remaining steps are left out
      // without counting as failures.
      if (session.quitted()) break;
    }
  }
  // Done after a failure too, so that Quit still reaches the add-ins. Not saving keeps it from
  // asking about changed documents, and a failure here also makes the exit status 1.
  if (!session.quitted()) attempt("quit", [&] { session.quit(Word::wdDoNotSaveChanges); });
  // No step is left to name what happens from here on.
  vorm::win::WriteDialogFailuresAsTheyHappen(true);
  // The session's reference goes first, so that none is held here when the applications that have
  // quit are released.
  session.release();
  ReleaseQuitApplications();
  return status;
}

}  // namespace vorm::word::host
