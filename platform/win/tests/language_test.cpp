/*
 * Checks how a POSIX locale name becomes a Windows language id, first by the direct conversion and
 * then through GetUserDefaultUILanguage, which follows the environment. ScopedLocale sets the
 * three locale variables for one block and restores them at its end, so one case does not leak
 * into the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/language.h"

namespace {

// Sets (or removes) the locale variables for one test and puts them back.
class ScopedLocale {
 public:
  ScopedLocale(const char* all, const char* messages, const char* lang) {
    Set("LC_ALL", all);
    Set("LC_MESSAGES", messages);
    Set("LANG", lang);
  }
  ~ScopedLocale() {
    for (auto& [name, value] : saved_) value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }

 private:
  // The old value is copied before the change, because setenv may make the pointer from getenv
  // invalid. A null value removes the variable, which is not the same as setting it empty.
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(LanguageTest, LocaleNamesGiveTheirLanguageIds) {
  struct Case {
    const char* locale;
    LANGID id;
  } cases[] = {
      {"de_DE.UTF-8", 0x0407}, {"de_AT.UTF-8@euro", 0x0C07}, {"fr_CA", 0x0C0C}, {"ja", 0x0411},
      {"en_US.UTF-8", 0x0409}, {"pt_BR.UTF-8", 0x0416},      {"C", 0},          {"", 0},
      {"xx_YY", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(vorm::win::LanguageIdFromLocaleName(c.locale), c.id) << c.locale;
}

TEST(LanguageTest, UserInterfaceLanguageFollowsTheMessageLocale) {
  {
    ScopedLocale locale(nullptr, nullptr, "de_DE.UTF-8");
    EXPECT_EQ(GetUserDefaultUILanguage(), 0x0407);
  }
  {
    ScopedLocale locale("fr_FR", nullptr, "de_DE.UTF-8");  // LC_ALL wins
    EXPECT_EQ(GetUserDefaultUILanguage(), 0x040C);
  }
  {
    // "C" names no language (id 0 in the test above), so the answer falls back to US English,
    // 0x0409.
    ScopedLocale locale(nullptr, "C", nullptr);
    EXPECT_EQ(GetUserDefaultUILanguage(), 0x0409);
  }
  {
    ScopedLocale locale(nullptr, nullptr, nullptr);
    EXPECT_EQ(GetUserDefaultUILanguage(), 0x0409);
  }
}

}  // namespace
