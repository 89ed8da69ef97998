// The language setting: "sLanguage" in section "Intl" of win.ini in the
// registry folder, read through the profile functions of the platform.
#include <string>

#include "base/charset/characterhandler.h"

#if __has_include("platform/win/profile.h")
#include "platform/win/profile.h"

std::string vorm::base::ReadLanguageSetting() {
  // Room for three characters: only the first three of the value count.
  char buffer[4] = {};
  GetProfileStringA("Intl", "sLanguage", "", buffer, sizeof buffer);
  return buffer;
}

#else
// Until the platform's profile functions are part of the build, win.ini is
// read here directly, with the same rules: sections and keys ignore case,
// values are trimmed and lose their enclosing quotes.
#include <cctype>
#include <cstdlib>
#include <fstream>

namespace {

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::string RegistryFolder() {
  const char* folder = std::getenv("VORM_REGISTRY");
  if (folder != nullptr && *folder != '\0') return folder;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.config/vorm/registry";
}

}  // namespace

std::string vorm::base::ReadLanguageSetting() {
  std::ifstream file(RegistryFolder() + "/win.ini");
  std::string line;
  bool inSection = false;
  while (std::getline(file, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      inSection = close != std::string::npos && SameIgnoringCase(Trim(line.substr(1, close - 1)), "Intl");
      continue;
    }
    size_t equals = line.find('=');
    if (!inSection || equals == std::string::npos) continue;
    if (!SameIgnoringCase(Trim(line.substr(0, equals)), "sLanguage")) continue;
    std::string value = Trim(line.substr(equals + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    return value.substr(0, 3);
  }
  return "";
}
#endif
