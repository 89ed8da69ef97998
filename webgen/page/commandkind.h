// The one classifier of the command texts a page carries: a Word comment's
// stored command together with the mark its anchor shows ("[REPEAT3]"), or
// a span's "VormQuery" text alone (an empty mark counts as a start mark).
// Pure text rules; nothing here fails.
#pragma once

#include <string>

namespace vorm::webgen {

inline bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

enum class CommandKind {
  Open = 0,
  Display = 1,
  Master = 2,
  Repeat = 3,
  Limit = 4,
  Link = 5,
  EndDisplay = 6,
  EndMaster = 7,
  EndRepeat = 8,
  EndLimit = 9,
  EndLink = 10,
  None = 11,
};

// The kind by the command's prefix and the mark: the prefix picks the
// command ("C:"/"N:" OPEN, "F:"/"X:" DISPLAY, "M:" MASTER, "R:"/"Q:"
// REPEAT, "S:" LIMIT, any other text LINK); the mark must then be empty or
// name that command's start ("[OPEN", "[DISPLAY", ...) or its end
// ("[ENDDISP", "[ENDMAST", "[ENDREP", "[ENDLIM", "[ENDLINK"). A command
// under a mark of another command is None.
CommandKind ClassifyCommandComment(const std::string& command, const std::string& mark);

// Whether a comment under `mark` can be a command at all, whatever its
// text: an empty mark, or one that begins as some command's start or end
// mark does. For any other mark ClassifyCommandComment answers None, so
// the comment's text need not be read.
bool CanMarkCommand(const std::string& mark);

// Kinds of span texts, as every generator pass reads them.
inline CommandKind ClassifySpanText(const std::string& command) { return ClassifyCommandComment(command, ""); }

// A start command that covers a range up to an end mark.
inline bool IsRangeStart(CommandKind kind) { return kind >= CommandKind::Master && kind <= CommandKind::Link; }
inline bool IsEndMark(CommandKind kind) { return kind >= CommandKind::EndDisplay && kind <= CommandKind::EndLink; }

}  // namespace vorm::webgen
