// The version-control adapter's string table (messages.h).
#include "adapters/versioncontrol/messages.h"

namespace kestrove {

// Pairs each Message id with its text. The inserts follow the system's message format: %1 and %2
// take strings, %1!d! takes an integer, so an unknown scope of 7 reads "Unknown Scope value: 7".
// The raising code must pass arguments of the matching type and order; kLabelNotFound, for
// example, wants the label type first and the version second. kNoLockRelationship has no insert
// and is raised with its id alone. The ids have gaps, so a row's position says nothing about its
// id.
FRWStringTable KestroveStrings() {
  // Static, so the rows live on after the return and whatever the returned table keeps of them
  // stays valid.
  static const FRWStringEntry kStrings[] = {
      {kAttributeNotFound, "Attribute not found: %1"},
      {kUnknownScope, "Unknown Scope value: %1!d!"},
      {kUnknownConstraint, "Unknown Constraint value: %1!d!"},
      {kCheckOutNotFound, "CheckOut Version not found: "},
      {kElementNotFound, "Element not found: %1"},
      {kNoHistoryRecords, "Locator failed, there are no HistoryRecords for the current dyx-object."},
      {kHistoryRecordNotFound, "Cannot find HistoryRecord with given date: %1"},
      {kHyperlinkNotFound, "Hyperlink not found: %1"},
      {kLabelParentNotFound, "Parent Version not found for Label: %1"},
      {kLabelNotFound, "No label of type %1 exists on version %2."},
      {kTriggerNotFound, "Trigger not found: %1"},
      {kUnknownTypeObject, "Encountered unknown type object."},
      {kUnexpectedFiring, "Unexpected Trigger Firing value: %1!d!"},
      {kUnexpectedRestriction, "Unexpected VARIANT value in Restrictions:  %1!d!"},
      {kUnexpectedAction, "Unexpected VARIANT value in Actions: %1!d!"},
      {kUnexpectedInclusion, "Unexpected VARIANT value in Inclusions: %1!d!"},
      {kVersionNotFound, "Version not found: %1"},
      {kViewNotFound, "View not found: %1"},
      {kUnexpectedTypeKind, "Unexpected type kind: %1"},
      {kTypeNotFound, "Type %1 not found in DYX %2"},
      {kRepositoryNotFound, "DYX not found: %1"},
      {kInvalidParentClass, "Invalid parent class \"%1\"  in class \"%2\" (internal error)."},
      {kInvalidSelectorName, "Invalid selector name \"%1\"  in class \"%2\" (internal error)."},
      {kUnknownObjectType, "Unknown type of DYXObject encountered."},
      {kUnknownValueType, "Unknown attribute type code: %1!d!"},
      {kUnexpectedTriggerKind, "Unexpected KindOfTrigger value: %1!d!"},
      {kActivityNotFound, "Activity not found: %1"},
      {kInvocationFailed, "Invocation of command failed: %1"},
      {kNoLockRelationship, "The object has no Lock relationship."},
  };
  return kStrings;
}

}  // namespace kestrove
