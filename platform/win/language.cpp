// Locale names to Windows language ids. Only the table's languages are
// known; anything else falls back to English (United States).
#include "platform/win/language.h"

#include <string>

#include "platform/win/environment.h"

namespace {

constexpr LANGID kEnglishUnitedStates = 0x0409;

struct LocaleLanguage {
  const char* name;  // "de" or "de_AT"
  LANGID id;
};

// Countries first, so that a pair is found before its language alone.
constexpr LocaleLanguage kLanguages[] = {
    {"en_GB", 0x0809}, {"en_AU", 0x0C09}, {"en_CA", 0x1009}, {"de_AT", 0x0C07}, {"de_CH", 0x0807},
    {"fr_BE", 0x080C}, {"fr_CA", 0x0C0C}, {"fr_CH", 0x100C}, {"es_MX", 0x080A}, {"pt_PT", 0x0816},
    {"zh_TW", 0x0404}, {"zh_HK", 0x0C04}, {"en", 0x0409},    {"de", 0x0407},    {"fr", 0x040C},
    {"es", 0x0C0A},    {"it", 0x0410},    {"ja", 0x0411},    {"ko", 0x0412},    {"zh", 0x0804},
    {"nl", 0x0413},    {"pt", 0x0416},    {"sv", 0x041D},    {"da", 0x0406},    {"fi", 0x040B},
    {"nb", 0x0414},    {"no", 0x0414},    {"pl", 0x0415},    {"ru", 0x0419},    {"cs", 0x0405},
    {"hu", 0x040E},    {"tr", 0x041F},    {"el", 0x0408},
};

std::string MessageLocale() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    char value[256];
    DWORD length = GetEnvironmentVariableA(variable, value, sizeof value);
    if (length > 0 && length < sizeof value) return std::string(value, length);
  }
  return {};
}

}  // namespace

LANGID GetUserDefaultUILanguage() {
  LANGID id = vorm::win::LanguageIdFromLocaleName(MessageLocale());
  return id != 0 ? id : kEnglishUnitedStates;
}

namespace vorm::win {

LANGID LanguageIdFromLocaleName(std::string_view locale) {
  // "de_AT.UTF-8@euro": the part before the code set and the modifier.
  std::string_view name = locale.substr(0, locale.find_first_of(".@"));
  std::string_view language = name.substr(0, name.find('_'));
  for (std::string_view wanted : {name, language}) {
    for (const LocaleLanguage& entry : kLanguages) {
      if (wanted == entry.name) return entry.id;
    }
  }
  return 0;
}

}  // namespace vorm::win
