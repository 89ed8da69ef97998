// The file-system adapter's string table (messages.h). English texts,
// compiled in; a satellite resource file may replace them for a language.
#include "adapters/files/messages.h"

namespace folvan {
namespace {

const FRWStringEntry kStrings[] = {
    {kMsgNoSuchPath, "File or Directory does not exist: %1"},
    {kMsgNotADirectory, "Path is not a directory: %1"},
    {kMsgNotAFile, "Path is not a file: %1"},
    {kMsgCannotOpen, "Cannot open file: %1"},
    {kMsgReadFailed, "Failed reading text from file: %1"},
    {kMsgNoRecordWithKey, "Record with key \"%1\" not found in file \"%2\""},
    {kMsgNoRecords, "Failure occurred retrieving records from file %1"},
    {kMsgRecordTooLong, "Record longer than buffer size or ifstream failed"},
    {kMsgNoRecordAtPosition, "Record with position \"%1!d!\" not found in file \"%2\""},
    {kMsgTextTooLarge, "File too large to read as text: %1 (%2 bytes; the limit is %3 bytes)"},
    {kMsgNotADocument, "Will not open %1: %2"},
    {kMsgViewerFailed, "Cannot start the document viewer \"%1\" for %2"},
};

}  // namespace

FRWStringTable OwnStrings() { return kStrings; }

}  // namespace folvan
