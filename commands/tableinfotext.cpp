// Reading where a command text's table description begins (see
// tableinfotext.h).
#include "commands/tableinfotext.h"

#include <string>
#include <string_view>

TableInfoPart TableInfoIn(std::string_view commandText, std::string_view marker) {
  TableInfoPart part;
  // The first character is the command's tag letter, never the description.
  const size_t at = commandText.empty() ? std::string_view::npos : commandText.find(marker, 1);
  if (at == std::string_view::npos) return part;
  part.at = at;
  const size_t flag = at + std::string_view(kTableInfoLeadIn).size();
  part.twoRows = flag < commandText.size() && commandText[flag] == '1';
  // The word, its letter and the flag, each ended by ':', come before the kind.
  size_t from = at;
  for (int field = 0; field < 3 && from != std::string_view::npos; ++field) {
    from = commandText.find(':', from);
    if (from != std::string_view::npos) ++from;
  }
  const size_t end = from == std::string_view::npos ? from : commandText.find(':', from);
  if (end != std::string_view::npos) part.kind = commandText.substr(from, end - from);
  return part;
}

std::string NewTableInfoText(bool twoRows) { return std::string(kTableInfoLeadIn) + (twoRows ? "1:" : "0:"); }

VormString MasterAsRepeatText(const VormString& masterText) {
  std::string text = masterText.str();
  if (text.empty()) return VormString();
  text[0] = 'R';
  const TableInfoPart info = TableInfoIn(text);
  if (info.found()) text.resize(info.at);
  return VormString(text);
}
