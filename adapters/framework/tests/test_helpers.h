// Small helpers the framework's tests share: UTF-16 texts, the thread's
// error information, and the locale for one test.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/comdef.h"

namespace frwtest {

std::u16string W(const std::string& text);
std::string A(const std::u16string& text);
std::string A(const OLECHAR* text);

// The description of the thread's error information (taken), or nullopt
// when there is none.
std::optional<std::string> TakeErrorDescription();

// Sets the user-interface language for one test (through LANG).
class ScopedLanguage {
 public:
  explicit ScopedLanguage(const char* locale);
  ~ScopedLanguage();
  ScopedLanguage(const ScopedLanguage&) = delete;
  ScopedLanguage& operator=(const ScopedLanguage&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace frwtest
