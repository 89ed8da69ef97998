// The file-system adapter's own messages: their numbers, named, and the
// compiled-in string table that answers them (the framework adds its own
// 501 to 518 behind it). Texts take their inserts as %1, %2, ... in the
// framework's message syntax.
#pragma once

#include "adapters/framework/resources.h"

namespace folvan {

constexpr unsigned long kMsgNoSuchPath = 1002;         // "File or Directory does not exist: %1"
constexpr unsigned long kMsgNotADirectory = 1003;      // "Path is not a directory: %1"
constexpr unsigned long kMsgNotAFile = 1004;           // "Path is not a file: %1"
constexpr unsigned long kMsgCannotOpen = 1005;         // "Cannot open file: %1"
constexpr unsigned long kMsgReadFailed = 1006;         // "Failed reading text from file: %1"
constexpr unsigned long kMsgNoRecordWithKey = 1007;    // key, path
constexpr unsigned long kMsgNoRecords = 1008;          // "Failure occurred retrieving records from file %1"
constexpr unsigned long kMsgRecordTooLong = 1009;      // "Record longer than buffer size or ifstream failed"
constexpr unsigned long kMsgNoRecordAtPosition = 1010; // position, path
// Beyond the table the adapter always had: the limits that keep a request
// from reading without end or starting a program.
constexpr unsigned long kMsgTextTooLarge = 1011;       // path, size, limit
constexpr unsigned long kMsgNotADocument = 1012;       // path, why
constexpr unsigned long kMsgViewerFailed = 1013;       // viewer, path
// Failures that name their reason beside the file.
constexpr unsigned long kMsgWrongValueInFile = 1014;   // what, path, value, kind wanted
constexpr unsigned long kMsgWrongValue = 1015;         // what, value, kind wanted
constexpr unsigned long kMsgReadFailedBecause = 1016;  // path, reason
constexpr unsigned long kMsgNoRecordsBecause = 1017;   // path, reason
constexpr unsigned long kMsgNoPicture = 1018;          // path
constexpr unsigned long kMsgNeitherFileNorFolder = 1019;  // path, what it is
constexpr unsigned long kMsgZeroByteInRecord = 1020;   // position, path
// 1002 for a relative path: the text given, the full path looked for.
constexpr unsigned long kMsgNoSuchPathLookedFor = 1021;

// The adapter's own string table, in the form the framework's resource
// holder takes.
FRWStringTable OwnStrings();

}  // namespace folvan
