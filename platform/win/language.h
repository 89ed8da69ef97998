// The user's languages as Windows numbers them (LANGID: the primary language
// in the low ten bits, the sublanguage above).
//
// The user-interface language comes from the process's message locale (the
// first of LC_ALL, LC_MESSAGES and LANG that is set), "de_DE.UTF-8" giving
// German (Germany), 0x0407. A locale that names no language we know ("C",
// "POSIX", none at all) gives English (United States), 0x0409, the language
// Windows answers when nothing else is set. It never fails.
#pragma once

#include <string_view>

#include "platform/win/winerror.h"

using LANGID = WORD;

#define MAKELANGID(primary, sub) static_cast<LANGID>((static_cast<WORD>(sub) << 10) | static_cast<WORD>(primary))
#define PRIMARYLANGID(lang) static_cast<WORD>((lang) & 0x3ff)
#define SUBLANGID(lang) static_cast<WORD>((lang) >> 10)

LANGID GetUserDefaultUILanguage();

namespace vorm::win {

// The language id of a locale name such as "fr_CA.UTF-8" or "ja": the
// language with its country when we know that pair, else the language in its
// main country, else 0.
LANGID LanguageIdFromLocaleName(std::string_view locale);

}  // namespace vorm::win
