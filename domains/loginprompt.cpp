// The installed log-in prompt and its default (loginprompt.h).
#include "domains/loginprompt.h"

#include <iostream>
#include <utility>

#include "base/messageids.h"
#include "base/resources.h"

namespace vorm::domains {

namespace {

// No dialog is built into the domain layer: a log-in asked for before a
// program installs its prompt is refused, and the request stops there.
class UnavailablePrompt : public LoginPrompt {
 public:
  explicit UnavailablePrompt(const VormString& caption) : caption_(caption) {}
  LoginAnswer ask(VormString&, VormString&) override {
    std::cerr << "The log-in dialog is not available: no log-in to " << caption_.str() << " can be asked for."
              << std::endl;
    return LoginAnswer::kCancel;
  }

 private:
  VormString caption_;
};

LoginPromptFactory& InstalledFactory() {
  static LoginPromptFactory factory;
  return factory;
}

}  // namespace

LoginPrompt::~LoginPrompt() = default;

void SetLoginPromptFactory(LoginPromptFactory factory) { InstalledFactory() = std::move(factory); }

std::unique_ptr<LoginPrompt> NewLoginPrompt(const VormString& caption) {
  if (InstalledFactory()) return InstalledFactory()(caption);
  return std::make_unique<UnavailablePrompt>(caption);
}

VormString LoginRefusalText(const VormString& toolWords) {
  VormString text = LoadResourceString(kMsgLoginRefused);
  if (toolWords.isEmpty()) return text;
  text.append('\n');
  text.append(toolWords);
  return text;
}

}  // namespace vorm::domains
