/*
 * Converts test texts between the platform's UTF-16 form and std::string, collects COM error text
 * and switches the process's locale variables.
 */
#include "adapters/framework/tests/test_helpers.h"

#include <cstdlib>

#include "platform/com/errorinfo.h"
#include "platform/win/codepage.h"

namespace frwtest {

std::u16string W(const std::string& text) { return vorm::win::ToUtf16(text); }
std::string A(const std::u16string& text) { return vorm::win::FromUtf16(text); }
std::string A(const OLECHAR* text) { return text ? vorm::win::FromUtf16(text) : std::string(); }

std::optional<std::string> TakeErrorDescription() {
  IErrorInfo* info = nullptr;
  // GetErrorInfo also clears the thread's error object, so a second call finds nothing.
  if (GetErrorInfo(0, &info) != S_OK || !info) return std::nullopt;
  BSTR text = nullptr;
  info->GetDescription(&text);
  std::string description = A(text);
  SysFreeString(text);
  info->Release();
  return description;
}

ScopedLanguage::ScopedLanguage(const char* locale) {
  // LC_ALL and LC_MESSAGES outrank LANG, so they must go before LANG can decide the language.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    unsetenv(name);
  }
  setenv("LANG", locale, 1);
}

ScopedLanguage::~ScopedLanguage() {
  // A variable that was absent is removed again, not left empty.
  for (auto& [name, value] : saved_) value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
}

}  // namespace frwtest
