// The change-request adapter's own messages and the compiled-in string
// table that answers them (the framework adds its 501 to 518 behind it).
#pragma once

#include "adapters/framework/resources.h"

namespace murrel {

constexpr unsigned long kMsgRecordNotFound = 1002;        // type, id, database
constexpr unsigned long kMsgRecordTypeUndefined = 1004;   // type, database
constexpr unsigned long kMsgLogonFailed = 1005;
constexpr unsigned long kMsgUnknownObjectType = 1006;     // type
constexpr unsigned long kMsgBadDateTime = 1007;           // value
constexpr unsigned long kMsgAttachmentNeedsParent = 1008;
constexpr unsigned long kMsgDatabaseNameMissing = 1009;   // qualified name
constexpr unsigned long kMsgBadSessionType = 1010;        // upper-cased text
// Beyond the table the adapter always had: failures it reports instead of
// passing them over.
constexpr unsigned long kMsgNoAttachmentFolder = 1011;    // reason
constexpr unsigned long kMsgAttachmentNotWritten = 1012;  // file name, reason
constexpr unsigned long kMsgNameCollision = 1013;         // key, first name, second name, database
constexpr unsigned long kMsgFilterNotTaken = 1014;        // relationship, reason
constexpr unsigned long kMsgNoDbidColumn = 1015;          // query's record type

FRWStringTable OwnStrings();

}  // namespace murrel
