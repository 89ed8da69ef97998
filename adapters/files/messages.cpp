// The file-system adapter's string table (messages.h). English texts,
// compiled in; a satellite resource file may replace them for a language.
#include "adapters/files/messages.h"

namespace folvan {
namespace {

// Pairs each message number with the text shown for it, so the throwing code passes only the
// number and its inserts. Inserts go by place: CheckTextFile throws kMsgTextTooLarge with path,
// size and limit, so a 12-byte file under a limit of 10 reads "(12 bytes; the limit is 10 bytes)".
// Those sizes arrive as strings and take a plain %2 and %3, while a record's position arrives as a
// long and needs the !d! form. Rows are not in number order: 1021 stands second.
const FRWStringEntry kStrings[] = {
    {kMsgNoSuchPath, "File or Directory does not exist: %1"},
    {kMsgNoSuchPathLookedFor, "File or Directory does not exist: %1 (looked for as %2)"},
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
    {kMsgWrongValueInFile, "Wrong value for the %1 of a record of file %2: %3 is not %4"},
    {kMsgWrongValue, "Wrong value for the %1: %2 is not %3"},
    {kMsgReadFailedBecause, "Failed reading text from file: %1: %2"},
    {kMsgNoRecordsBecause, "Failure occurred retrieving records from file %1: %2"},
    {kMsgNoPicture,
     "No picture can be made of %1: the imaging control reads none from it (it holds no picture, one of a format it "
     "does not know, or one too large)"},
    {kMsgNeitherFileNorFolder, "Neither a file nor a directory: %1 is %2"},
    {kMsgZeroByteInRecord,
     "The record at position %1!d! of file %2 holds a zero byte, which no value can hold; the file is not read on"},
};

}  // namespace

// The array has static storage, so its rows outlive every caller. No count or end marker is kept
// by hand.
FRWStringTable OwnStrings() { return kStrings; }

}  // namespace folvan
