// Hypertext commands of message lines: their text and hyperlink forms.
#include "generator/reports/hypertextcommand.h"

namespace {

// Converts hypertext commands between a kind with its argument, a command text and a hyperlink
// text. A kind is an index into this table, so its order must match the Kind enum.
// ParseHyperlinkText strips the two-word prefix, and the constructor can then split what remains
// at its first blank.
const char* const kCommandWords[] = {"<INVALID COMMAND>", "gotoDocumentElement", "gotoSourceObject"};
constexpr int kCommandWordCount = sizeof kCommandWords / sizeof kCommandWords[0];

}  // namespace

VormHypertextCommand::VormHypertextCommand(const VormString& commandText) {
  const int blank = commandText.indexOf(' ');
  if (blank < 0) return;
  VormString word;
  word.assignSubstring(commandText, 0, blank);
  kind_ = HypertextCommandKind(word);
  // Later blanks stay in the argument: "gotoSourceObject a b" gives kind 2 and "a b".
  argument_.assignFrom(commandText, blank + 1);
}

VormHypertextCommand::~VormHypertextCommand() = default;

VormString VormHypertextCommand::commandText() const {
  VormString text = HypertextCommandWord(kind_);
  text.append(" ");
  text.append(argument_);
  return text;
}

VormString VormHypertextCommand::hyperlinkText() const {
  VormString text = HypertextMessagePrefix();
  text.append(" ");
  text.append(commandText());
  return text;
}

const VormString& HypertextMessagePrefix() {
  static const VormString prefix("message Vorm");
  return prefix;
}

VormString HypertextCommandWord(int kind) {
  // The constructor accepts any int as kind, so the range is checked before indexing.
  if (kind < 0 || kind >= kCommandWordCount) return VormString();
  return VormString(kCommandWords[kind]);
}

int HypertextCommandKind(const VormString& word) {
  for (int kind = VormHypertextCommand::GotoDocumentElement; kind < kCommandWordCount; ++kind)
    if (word == kCommandWords[kind]) return kind;
  return VormHypertextCommand::Invalid;
}

VormString ParseHyperlinkText(const VormString& text) {
  const int first = text.indexOf(' ');
  // For "message Vorm gotoSourceObject x" the blanks are at 7 and 12, so the command starts at 13.
  const int second = first < 0 ? -1 : text.indexOf(' ', first + 1);
  if (second <= 0) return VormString("<INVALID MARKER SYNTAX>");
  VormString prefix;
  prefix.assignSubstring(text, 0, second);
  if (!(prefix == HypertextMessagePrefix())) return VormString("<INVALID HYPERTEXT COMMAND>");
  VormString command;
  command.assignFrom(text, second + 1);
  return command;
}
