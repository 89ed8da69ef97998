// The change-request adapter's string table (messages.h).
#include "adapters/changerequest/messages.h"

namespace murrel {
namespace {

// Pairs the adapter's message numbers with their English texts and hands them out as one table.
// The placeholders are numbered in the order of the arguments listed beside each constant in the
// header, so a text may reorder them but not renumber them. For example, kMsgNoDbidColumn raised
// with the type "Defect" reads "A row of the query over Defect has no dbid column, ...".
const FRWStringEntry kStrings[] = {
    {kMsgRecordNotFound, "Record of type %1 with ID %2 not found in database %3"},
    {kMsgRecordTypeUndefined, "Record type %1 is not defined in database %2"},
    {kMsgLogonFailed, "Logon failed."},
    {kMsgUnknownObjectType, "Unknown object type: %1"},
    {kMsgBadDateTime, "Cannot interpret date-time value: %1"},
    {kMsgAttachmentNeedsParent, "Attachment files must be accessed via their parent record."},
    {kMsgDatabaseNameMissing, "Database name portion of qualified name missing: %1"},
    {kMsgBadSessionType, "SessionType parameter '%1' is invalid.  It must be Shared, Private, Admin or Enterprise."},
    {kMsgNoAttachmentFolder, "No private folder for attachment files can be had: %1"},
    {kMsgAttachmentNotWritten, "The attachment %1 cannot be written to a file: %2"},
    {kMsgNameCollision, "The names %2 and %3 of database %4 both stand for %1; only %2 is served"},
    {kMsgFilterNotTaken, "The tracker cannot take the filter of %1 (%2); all its records are listed and filtered here"},
    {kMsgNoDbidColumn, "A row of the query over %1 has no dbid column, so no record can be made of it"},
};

}  // namespace

// The entries have static storage, so they last as long as the library is loaded.
FRWStringTable OwnStrings() { return kStrings; }

}  // namespace murrel
