// The framework's own log file: plain text, written only while it is open.
// Each line starts with the date (MM/DD/YY), a blank, the time (HH:MM:SS)
// and "|"; an entry is its text between two lines of 64 '-'. Writing to a
// closed log does nothing; a file that cannot be opened leaves it closed.
#pragma once

#include <string>
#include <string_view>

#include "adapters/framework/messages.h"

// Opens `path` for writing, replacing an earlier file; false when it cannot.
bool FRWOpenLog(const std::string& path);
void FRWCloseLog();
bool FRWIsLogOpen();
// Writes the text unchanged (it is never read as a format).
void FRWWriteLogLine(std::string_view text);
// The separator, the format with its inserts, the separator.
void FRWWriteLogEntryWith(std::u16string_view format, FRWInserts inserts);
// An entry whose text is finished already: written unchanged.
void FRWWriteLogEntryText(std::string_view text);
template <class... I>
void FRWWriteLogEntry(std::u16string_view format, const I&... inserts) {
  const std::array<FRWInsert, sizeof...(I)> list{FRWInsert(inserts)...};
  FRWWriteLogEntryWith(format, list);
}
