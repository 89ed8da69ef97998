// The version-control adapter's messages (its string table; the framework
// adds its own 501 to 518). Each name is the id a FRWException carries.
#pragma once

#include "adapters/framework/resources.h"

namespace kestrove {

enum Message : unsigned long {
  kAttributeNotFound = 6801,
  kUnknownScope = 6802,
  kUnknownConstraint = 6803,
  kCheckOutNotFound = 6808,
  kElementNotFound = 6811,
  kNoHistoryRecords = 6812,
  kHistoryRecordNotFound = 6813,
  kHyperlinkNotFound = 6814,
  kLabelParentNotFound = 6815,
  kLabelNotFound = 6816,
  kTriggerNotFound = 6821,
  kUnknownTypeObject = 6822,
  kUnexpectedFiring = 6823,
  kUnexpectedRestriction = 6824,
  kUnexpectedAction = 6825,
  kUnexpectedInclusion = 6826,
  kVersionNotFound = 6827,
  kViewNotFound = 6828,
  kUnexpectedTypeKind = 6830,
  kTypeNotFound = 6831,
  kRepositoryNotFound = 6832,
  kInvalidParentClass = 6835,
  kInvalidSelectorName = 6836,
  kUnknownObjectType = 6838,
  kUnknownValueType = 6839,
  kUnexpectedTriggerKind = 6840,
  kActivityNotFound = 6841,
  kInvocationFailed = 6842,
  kNoLockRelationship = 6844,
};

FRWStringTable KestroveStrings();

}  // namespace kestrove
