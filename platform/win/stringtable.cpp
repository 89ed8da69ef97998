/*
 * Parses number-tab-text lines into a fresh map, decoding the escapes of each text, and moves that
 * map into the caller's only after the whole stream was read.
 */
#include "platform/win/stringtable.h"

#include <fstream>

namespace {

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next == 'n' || next == 't' || next == '\\') {
        out.push_back(next == 'n' ? '\n' : next == 't' ? '\t' : '\\');
        ++i;
        continue;
      }
    }
    // An unknown escape, or a backslash at the very end, is kept as it stands: \q stays \q.
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace

namespace vorm::win {

bool ReadStringTableFile(const std::string& path, std::map<unsigned, std::string>& table) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::map<unsigned, std::string> read;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t tab = line.find('\t');
    // At most nine digits pass, so std::stoul sees no more than 999999999, which fits a 32-bit
    // unsigned.
    if (tab == std::string::npos || tab == 0 || tab > 9) continue;  // blank lines and notes
    const std::string number = line.substr(0, tab);
    if (number.find_first_not_of("0123456789") != std::string::npos) continue;
    read[static_cast<unsigned>(std::stoul(number))] = Unescape(line.substr(tab + 1));
  }
  if (file.bad()) return false;
  table = std::move(read);
  return true;
}

}  // namespace vorm::win
