// The language setting: "sLanguage" in section "Intl" of win.ini in the
// registry folder, read through the platform's profile functions.
#include <string>

#include "base/charset/characterhandler.h"
#include "platform/win/profile.h"

std::string vorm::base::ReadLanguageSetting() {
  // Room for three characters: only the first three of the value count.
  char buffer[4] = {};
  GetProfileStringA("Intl", "sLanguage", "", buffer, sizeof buffer);
  return buffer;
}
