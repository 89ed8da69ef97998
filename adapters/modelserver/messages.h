// The model-server adapter's own messages and string table: the module
// name, the names of enumeration values (enumtexts.h) and the messages the
// adapter raises, each id named. The framework adds its 501 to 518 behind
// the table; a satellite resource may replace any text for a language.
#pragma once

#include "adapters/framework/resources.h"

namespace zeltpask {

inline constexpr unsigned long kStrModuleName = 100;          // "ZeltPask"
inline constexpr unsigned long kStrUnknownValue = 278;        // "Unknown"
inline constexpr unsigned long kMsgDiagramFailed = 279;       // "Error getting Diagram."
inline constexpr unsigned long kMsgToolNotRunning = 280;      // the tool is not running
inline constexpr unsigned long kMsgNoSuchPackage = 284;       // package, model
inline constexpr unsigned long kMsgNoSuchElement = 285;       // qualified name
inline constexpr unsigned long kMsgAmbiguousName = 286;       // qualified name
inline constexpr unsigned long kMsgBadQualifiedName = 287;    // name, model
inline constexpr unsigned long kMsgServerLocked = 288;        // "The Mox is locked and can not be accessed."
inline constexpr unsigned long kMsgExplorerFailed = 289;      // GetNodes failed
inline constexpr unsigned long kMsgInternalError = 290;
inline constexpr unsigned long kMsgUnsupportedKind = 291;     // kind name
inline constexpr unsigned long kStrOther = 292;               // "Other"
// Trace lines of our own (not in the old string table).
inline constexpr unsigned long kMsgUnresolvedReference = 62601;  // reference text
inline constexpr unsigned long kMsgUnloadFailed = 62602;         // HRESULT, text
inline constexpr unsigned long kMsgTagNotCached = 62603;         // tag definition text
inline constexpr unsigned long kMsgTaggedValueSkipped = 62604;   // why
inline constexpr unsigned long kMsgRegistrationFailed = 62605;   // type name; the first failure follows
inline constexpr unsigned long kMsgModelNotOpened = 62606;       // the model server's reason

FRWStringTable OwnStrings();

}  // namespace zeltpask
