// Reading where a command text's table description begins (see
// tableinfotext.h).
#include "commands/tableinfotext.h"

#include <string_view>

TableInfoPart TableInfoIn(std::string_view commandText, std::string_view marker) {
  TableInfoPart part;
  // The first character is the command's tag letter, never the description.
  const size_t at = commandText.empty() ? std::string_view::npos : commandText.find(marker, 1);
  if (at == std::string_view::npos) return part;
  part.at = at;
  const size_t flag = at + std::string_view(kTableInfoLeadIn).size();
  part.twoRows = flag < commandText.size() && commandText[flag] == '1';
  return part;
}
