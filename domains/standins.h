// Services the domain layer and the command model take from the base library
// and the platform, gathered in one place: the settings lookup, the message
// box, folder listings, the locale text order and running a program with a
// time limit. Some of them are still being finished in the base library;
// until they land, these are the calls the two subsystems make.
#pragma once

#include <string>
#include <vector>

#include "base/vormstring.h"

class VormStatus;

namespace vorm::domains {

// A named setting: the environment variable of that name (the setting store
// joins in when it lands). `defined` tells whether one was found.
VormString LookupSetting(const VormString& name, bool* defined = nullptr);

// Shows a message with an OK button (type 0); without a dialog driver the
// text goes to standard error.
void ShowMessageBox(const VormString& text, int type = 0);

// The platform's locale order of two texts (negative, 0, positive): letters
// ignoring case first, then lower case before upper case, then the bytes;
// 0 only for equal texts. With `ignoreCase`, texts equal but for the case of
// ASCII letters compare 0.
int CompareTextLocale(const VormString& a, const VormString& b, bool ignoreCase);

// The entries of a folder, in byte order of their names; "." and ".." are
// left out.
class DirectoryListing {
 public:
  explicit DirectoryListing(const VormString& folder);
  bool isOpen() const { return open_; }
  // The next entry whose name ends with `suffix` (compared without regard to
  // case), "" at the end.
  VormString nextEntry(const VormString& suffix);
  // An entry of that name exists (compared in lower case).
  bool contains(const VormString& name) const;

 private:
  bool open_ = false;
  std::vector<std::string> names_;
  std::size_t next_ = 0;
};

// Runs a program with its arguments as an argument vector (never through a
// shell), its standard output captured, within the script time limit. A
// program that does not start, fails to end in time (it is ended) or ends
// with a non-zero code sets `status` to code 62; `output` holds what the
// program wrote, carriage returns removed. `commandText` names the command in
// messages.
void RunProgram(const std::vector<std::string>& arguments, std::string& output, VormStatus& status);

// The time a script may run, in milliseconds (60 seconds unless changed).
unsigned ScriptTimeLimit();
void SetScriptTimeLimit(unsigned milliseconds);

// The command as one line for messages: the arguments joined by blanks.
VormString CommandLineText(const std::vector<std::string>& arguments);

}  // namespace vorm::domains
