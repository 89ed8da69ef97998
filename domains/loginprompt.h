// How a domain asks the user for a log-in. The remote domains (the data
// services, the bridge) need a user name and a password when their tool
// refuses a request, but they sit below the dialogs: they ask through the
// prompt installed here, which the program fills in at start-up (the add-in
// and the web-page generator install the log-in dialog). Until one is
// installed the default says that no log-in can be asked for and answers
// Cancel, so the request stops instead of going on without credentials.
//
//   std::unique_ptr<LoginPrompt> prompt = NewLoginPrompt(domainAlias);
//   if (prompt->ask(user, password) == LoginAnswer::kOk) Connect(user, password);
#pragma once

#include <functional>
#include <memory>

#include "base/vormstring.h"

namespace vorm::domains {

enum class LoginAnswer {
  kOk,      // the user gave a user name and a password
  kCancel,  // the user cancelled, or nobody could be asked
  kFailed,  // the prompt could not be shown
};

// One prompt serves every attempt of one request, so an attempt repeated
// after a refusal shows what was typed before. `ask` fills the texts on
// kOk only.
class LoginPrompt {
 public:
  virtual ~LoginPrompt();
  // `user` comes in as the user name to offer (empty: none) and goes out
  // as the one given, as `password` does.
  virtual LoginAnswer ask(VormString& user, VormString& password) = 0;
};

// Makes the prompt of a request, captioned with the domain's name.
using LoginPromptFactory = std::function<std::unique_ptr<LoginPrompt>(const VormString& caption)>;

// Installs the process's prompt; an empty factory puts the default back.
void SetLoginPromptFactory(LoginPromptFactory factory);
// A prompt of the installed kind.
std::unique_ptr<LoginPrompt> NewLoginPrompt(const VormString& caption);

// What the user is told, before being asked again, of a log-in the tool
// refused: that the user name or password was not accepted, and on the next line
// the tool's own words when it gave some.
VormString LoginRefusalText(const VormString& toolWords);

}  // namespace vorm::domains
