// The model-server adapter's string table (messages.h), US English,
// compiled in. Two blanks follow a full stop inside a message, as the
// texts always had them.
#include "adapters/modelserver/messages.h"

namespace zeltpask {
namespace {

// One table serves both the enumeration names and the messages, so a text may repeat under several
// ids: "NONE" stands at 214, 226 and 265, each beside a different set of names. Arguments fill %1
// and %2 by position, so both must keep the order noted in messages.h: kMsgNoSuchPackage with
// package A and model M reads "Package 'A' does not exist in model 'M'." In kMsgUnloadFailed,
// %1!X! prints a number as upper-case hexadecimal digits without a prefix, hence the literal 0x
// before it.
const FRWStringEntry kStrings[] = {
    {kStrModuleName, "ZeltPask"},
    {200, "DEFAULT"}, {201, "UNIDIRECTIONAL_IN_PACKAGE"},
    {202, "STANDARD"}, {203, "WORKSPACE"}, {204, "PROFILE"}, {205, "EPHEMERAL"}, {206, "VIEW_MODIFIABLE"},
    {207, "RESERVED2"}, {208, "RESERVED3"}, {209, "RESERVED4"}, {210, "OTHER"},
    {214, "NONE"}, {215, "AGGREGATE"}, {216, "COMPOSITE"},
    {217, "INSTANCE"}, {218, "CLASSIFIER"},
    {221, "PUBLIC"}, {223, "PROTECTED"}, {224, "PRIVATE"}, {225, "PACKAGE"},
    {226, "NONE"}, {227, "FORWARD"}, {228, "REVERSE"},
    {229, "PERSISTENT"}, {230, "TRANSIENT"},
    {231, "FREE_FORM"}, {232, "CLASS"}, {234, "USE_CASE"}, {235, "SEQUENCE"}, {237, "STATECHART"},
    {238, "ACTIVITY"}, {239, "COMPONENT"}, {240, "DEPLOYMENT"},
    {241, "PORTRAIT"}, {242, "LANDSCAPE"},
    {243, "OPEN"}, {244, "MINIMIZE"}, {245, "CLOSED"},
    {246, "SEQUENTIAL"}, {247, "GUARDED"}, {248, "CONCURRENT"},
    {249, "IN"}, {250, "OUT"}, {251, "INOUT"}, {252, "RETURN"},
    {255, "JUNCTION"}, {256, "DEEP_HISTORY"}, {257, "SHALLOW_HISTORY"}, {258, "CHOICE"},
    {259, "CHANGEABLE"}, {260, "ADDONLY"}, {261, "FROZEN"},
    {262, "UNORDERED"}, {263, "ORDERED"}, {264, "SORTED"},
    {265, "NONE"}, {266, "NORTH"}, {267, "NORTHEAST"}, {268, "EAST"}, {269, "SOUTHEAST"}, {270, "SOUTH"},
    {271, "SOUTHWEST"}, {272, "WEST"}, {273, "NORTHWEST"}, {274, "CENTER"},
    {275, "JOINANDFORK"}, {276, "JOIN"}, {277, "FORK"},
    {kStrUnknownValue, "Unknown"},
    {kMsgDiagramFailed, "Error getting Diagram."},
    // Names the tool, not the domain, and what starts it: the reader must
    // know which program to start or which setting to set.
    {kMsgToolNotRunning,
     "The Halvern Zelt modelling tool is not running.  This functionality is not available unless Zelt is running "
     "(the setting StartTool of the Mox adapter starts it)."},
    {281, "SIMPLE"}, {282, "AGGREGATION"}, {283, "COMPOSITION"},
    {kMsgNoSuchPackage, "Package '%1' does not exist in model '%2'."},
    {kMsgNoSuchElement, "The model element specified by '%1' does not exist."},
    {kMsgAmbiguousName,
     "There is more than one object specified by '%1'.  The fully qualified name must uniquely specify an element."},
    {kMsgBadQualifiedName, "The fully qualified name '%1' is invalid.  It must begin with the name of the model, '%2::'."},
    {kMsgServerLocked, "The Mox is locked and can not be accessed."},
    {kMsgExplorerFailed, "The Mox call to IModelExplorer->GetNodes failed."},
    {kMsgInternalError, "An internal error has occurred in the Mox adapter."},
    {kMsgUnsupportedKind, "The element type %1 is not supported."},
    {kStrOther, "Other"},
    {kMsgUnresolvedReference, "Could not resolve IJYLReference [%1].  The model has unresolved references."},
    {kMsgUnloadFailed, "CElement::Unload: CloseEx failed with HRESULT of 0x%1!X!: %2"},
    {kMsgTagNotCached, "Tag definition [%1] not found in tag definition cache.  Using default category name."},
    {kMsgTaggedValueSkipped, "Tagged value skipped: %1"},
    {kMsgRegistrationFailed, "The members of type %1 could not be registered."},
    {kMsgModelNotOpened, "The model server did not open the model: %1"},
};

}  // namespace

// The array is local to this file, so other code reaches the texts through this call. The rows
// have static storage and stay in place for as long as the library is loaded. The table has no end
// row and no count is passed: the size comes from the array's type in the conversion, and a bare
// pointer would lose it.
FRWStringTable OwnStrings() { return kStrings; }

}  // namespace zeltpask
