// The template writer's words for a command (commandwords.h).
#include "generator/core/commandwords.h"

#include <string>

#include "generator/core/commandlookups.h"
#include "ui/dialogs/commandtext.h"

namespace vorm::generator {

namespace {

// The command's keyword and the name it gives its objects (the stored
// text's second field), for a command too damaged to be read further.
std::string KeywordAndName(const char* keyword, const std::string& stored) {
  const size_t from = stored.find(':');
  const size_t to = from == std::string::npos ? from : stored.find(':', from + 1);
  const std::string name = to == std::string::npos ? std::string() : stored.substr(from + 1, to - from - 1);
  return name.empty() ? std::string(keyword) : std::string(keyword) + " " + name;
}

// A MASTER in the words of the REPEAT it stands for, under its own keyword.
VormString RenderMasterText(const VormString& stored) {
  std::string words = RenderRepeatText(MasterAsRepeatText(stored)).str();
  const std::string repeat = "REPEAT";
  if (words.rfind(repeat, 0) == 0) words.replace(0, repeat.size(), "MASTER");
  return VormString(words);
}

// Whether the rendered words say more than the keyword.
bool SaysMore(const std::string& words, const char* keyword) {
  const size_t end = words.find_last_not_of(' ');
  return end != std::string::npos && end + 1 > std::char_traits<char>::length(keyword);
}

}  // namespace

VormString CommandWords(const AnnotationCommand& entry) {
  const VormString stored = entry.textString();
  struct Kind {
    bool matches;
    const char* keyword;
    VormString (*render)(const VormString&);
  } kinds[] = {{entry.isDisplay(), "DISPLAY", &RenderDisplayText},
               {entry.isLimit(), "LIMIT", &RenderLimitText},
               {entry.isRepeat(), "REPEAT", &RenderRepeatText},
               {entry.isOpen(), "OPEN", &RenderOpenText},
               {entry.isMaster(), "MASTER", &RenderMasterText}};
  for (const Kind& kind : kinds) {
    if (!kind.matches) continue;
    const std::string words = kind.render(stored).str();
    return VormString(SaysMore(words, kind.keyword) ? words : KeywordAndName(kind.keyword, stored.str()));
  }
  return stored;
}

VormString WithCommandWords(const VormString& message, const AnnotationCommand& entry) {
  std::string text = message.str();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return VormString(text + " (" + CommandWords(entry).str() + ")");
}

}  // namespace vorm::generator
