// The type objects of the version-control adapter (attribute, branch,
// hyperlink, label and trigger types) and hyperlinks.
#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "adapters/versioncontrol/messages.h"
#include "adapters/versioncontrol/readers.h"
#include "adapters/versioncontrol/services.h"
#include "adapters/versioncontrol/types.h"
#include "platform/com/oleauto.h"

namespace kestrove {
namespace {

using namespace Kestrove;

// A word of an enumeration, or the message for a number without one.
void PutWord(VARIANT* value, const std::string& word, unsigned long message, long number) {
  // An empty word is the sign for a number without a meaning, so callers pass "" and leave the
  // throwing to this function.
  if (word.empty()) throw FRWException(message, number);
  *value = _variant_t(word.c_str()).Detach();
}

// Takes the interface from the row, so one reader serves attribute, branch, hyperlink and label
// types.
void Scope(CVcObject& object, const MemberRow& member, VARIANT* value) {
  const long number = object.Tool(*member.iid).Number("Scope");
  PutWord(value, ScopeText(number), kUnknownScope, number);
}

// Works like Scope, with its own word function and message; attribute, branch and label types use
// it.
void Constraint(CVcObject& object, const MemberRow& member, VARIANT* value) {
  const long number = object.Tool(*member.iid).Number("Constraint");
  PutWord(value, ConstraintText(number), kUnknownConstraint, number);
}

void ValueType(CVcObject& object, const MemberRow& member, VARIANT* value) {
  // The codes have gaps, so they are searched as pairs instead of used as an index.
  static const std::pair<long, const char*> kWords[] = {
      {3, "integer"}, {5, "real"}, {7, "time"}, {8, "string"}, {65, "opaque"}};
  const long code = object.Tool(*member.iid).Number("ValueType");
  // Stays empty when no pair matches, which PutWord turns into an exception: code 8 gives
  // "string", code 4 throws kUnknownValueType with the number 4.
  std::string word;
  for (const auto& [number, text] : kWords)
    if (number == code) word = text;
  PutWord(value, word, kUnknownValueType, code);
}

// The values of an attribute type's enumeration, when it has any.
void EnumValues(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result) {
  ToolInterface type = object.Tool(*member.iid);
  // A count of zero ends the work before the tool is asked for the array.
  if (type.Number("NumberOfEnumValues") == 0) return;
  const _variant_t values = type.Value("EnumValues");
  // VT_ARRAY is a bit combined with the element type, so it is masked, not compared: an array of
  // variants has vt 0x200C, which is 0x2000 plus 12.
  if (!(values.vt & VT_ARRAY) || !values.parray) return;
  // These starting values describe an empty range, so the loop does nothing if the bounds are not
  // filled in.
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(values.parray, 1, &lower);
  SafeArrayGetUBound(values.parray, 1, &upper);
  // Both bounds are inclusive: 0 and 2 give three values. The array's own lower bound is used, so
  // it need not start at 0.
  for (LONG i = lower; i <= upper; ++i) {
    // Declared inside the loop so that a pass starts with an empty variant and frees its copy of
    // the element at the end.
    _variant_t element;
    vorm::com::CheckResult(SafeArrayGetElement(values.parray, &i, &element.GetVARIANT()), nullptr, GUID_NULL);
    AddText(result, Kind::Value, VariantText(element));
  }
}

const IID& kAtt = IID_AttributeType;
// The default and the limits are VT_VARIANT because their type depends on the attribute's
// ValueType. EnumValuesArray gives no tool name since its filler asks for EnumValues directly.
constexpr MemberRow kAttributeType[] = {
    Property("ValueType", VT_BSTR, 0, kAtt, nullptr, ValueType),
    Property("DefaultValue", VT_VARIANT, 0, kAtt, nullptr, read::ValueOrEmpty),
    Property("Constraint", VT_BSTR, 0, kAtt, nullptr, Constraint),
    Property("Scope", VT_BSTR, 0, kAtt, nullptr, Scope),
    Property("Group", VT_BSTR, 0, kAtt, nullptr, read::Text),
    Property("Master", VT_BSTR, 0, kAtt, "Repository", read::Master),
    Property("Owner", VT_BSTR, 0, kAtt, nullptr, read::Text),
    Property("LowerValue", VT_VARIANT, 0, kAtt, nullptr, read::ValueOrEmpty),
    Property("UpperValue", VT_VARIANT, 0, kAtt, nullptr, read::ValueOrEmpty),
    Property("LowerIsInRange", VT_VARIANT, 0, kAtt, nullptr, read::InRange),
    Property("UpperIsInRange", VT_VARIANT, 0, kAtt, nullptr, read::InRange),
    Property("HasSharedMastership", VT_VARIANT, 0, kAtt, nullptr, read::Flag),
    Property("NumberOfEnumValues", VT_I4, 0, kAtt, nullptr, read::Number),
    Relationship(3, "EnumValuesArray", "Value", 1, kAtt, nullptr, EnumValues),
    Relationship(3, "DYX", "DYX", 0, kAtt, "Repository", fill::Object),
};

const IID& kBty = IID_BranchType;
constexpr MemberRow kBranchType[] = {
    Property("Constraint", VT_BSTR, 0, kBty, nullptr, Constraint),
    Property("Scope", VT_BSTR, 0, kBty, nullptr, Scope),
    Property("Group", VT_BSTR, 0, kBty, nullptr, read::Text),
    Property("Master", VT_BSTR, 0, kBty, "Repository", read::Master),
    Property("Owner", VT_BSTR, 0, kBty, nullptr, read::Text),
    Relationship(3, "DYX", "DYX", 0, kBty, "Repository", fill::Object),
};

const IID& kHty = IID_HyperlinkType;
constexpr MemberRow kHyperlinkType[] = {
    Property("Scope", VT_BSTR, 0, kHty, nullptr, Scope),
    Property("Group", VT_BSTR, 0, kHty, nullptr, read::Text),
    Property("Owner", VT_BSTR, 0, kHty, nullptr, read::Text),
    Property("Master", VT_BSTR, 0, kHty, "Repository", read::Master),
    Property("HasSharedMastership", VT_BOOL, 0, kHty, nullptr, read::Flag),
    Relationship(3, "DYX", "DYX", 0, kHty, "Repository", fill::Object),
};

const IID& kLty = IID_LabelType;
constexpr MemberRow kLabelType[] = {
    Property("Constraint", VT_BSTR, 0, kLty, nullptr, Constraint),
    Property("Scope", VT_BSTR, 0, kLty, nullptr, Scope),
    Property("Group", VT_BSTR, 0, kLty, nullptr, read::Text),
    Property("Master", VT_BSTR, 0, kLty, "Repository", read::Master),
    Property("HasSharedMastership", VT_BOOL, 0, kLty, nullptr, read::Flag),
    Property("Owner", VT_BSTR, 0, kLty, nullptr, read::Text),
    Relationship(3, "DYX", "DYX", 0, kLty, "Repository", fill::Object),
};

// ---- trigger types

const IID& kTty = IID_TriggerType;

// The kind decides which lists and counts apply: 0 is Type, 1 Element, 2 AllElement. The tool is
// asked again at every call; nothing is cached.
long TriggerKind(CVcObject& object) { return object.Tool(kTty).Number("KindOfTrigger"); }

void KindOfTrigger(CVcObject& object, const MemberRow&, VARIANT* value) {
  static const char* const kWords[] = {"Type", "Element", "AllElement"};
  const long code = TriggerKind(object);
  // The range is checked before indexing, and a number outside 0 to 2 becomes an empty word, so
  // PutWord throws with that number.
  PutWord(value, code >= 0 && code <= 2 ? kWords[code] : "", kUnexpectedTriggerKind, code);
}

// Numbering starts at 1 here, unlike the trigger kind, so 0 is an error and not the first word.
void Firing(CVcObject& object, const MemberRow&, VARIANT* value) {
  const long code = object.Tool(kTty).Number("Firing");
  PutWord(value, code == 1 ? "Preop" : code == 2 ? "Postop" : "", kUnexpectedFiring, code);
}

// A count that the trigger's kind allows; 0 otherwise, without asking.
void CountForKinds(CVcObject& object, const MemberRow& member, VARIANT* value, bool forElementKinds) {
  const long kind = TriggerKind(object);
  // Element kinds 1 and 2 have restrictions, kind 0 has inclusions. For kind 2,
  // NumberOfRestrictions is read from the tool and NumberOfInclusions is 0. The literal 0L keeps
  // the result a long, matching the VT_I4 of the rows.
  const bool allowed = forElementKinds ? (kind == 1 || kind == 2) : kind == 0;
  *value = _variant_t(allowed ? object.Tool(kTty).Number(member.ToolMember()) : 0L).Detach();
}
void Restrictions(CVcObject& object, const MemberRow& member, VARIANT* value) { CountForKinds(object, member, value, true); }
void Inclusions(CVcObject& object, const MemberRow& member, VARIANT* value) { CountForKinds(object, member, value, false); }

// The name of a type object held in a list (VT_DISPATCH element).
std::string TypeObjectName(IUnknown* object) {
  // Anything that is not a repository object is refused here, before the particular type
  // interfaces are tried.
  IKvObjectPtr repositoryObject = QueryKind(object, IID_RepositoryObject);
  if (!repositoryObject) throw FRWException(kUnknownTypeObject);
  // The interfaces are tried in this order, and the first one the object supports is used to read
  // its name. A further kind of type object has to be added to this list, or it ends in the
  // exception below.
  for (const IID* iid : {&IID_BranchType, &IID_AttributeType, &IID_HyperlinkType, &IID_TriggerType, &IID_LabelType})
    if (IKvObjectPtr type = QueryKind(repositoryObject, *iid)) return Narrow(ToolInterface(type, *iid).Text("Name"));
  throw FRWException(kUnknownTypeObject);
}

// The one-dimensional array a trigger type holds under `member`, walked.
template <class F>
void WalkArray(CVcObject& object, const char* member, F each) {
  // Calls each with the elements in index order; member is the tool's name, not the exposed one. A
  // value that is not an array gives no calls and no error. An exception from each ends the walk,
  // and whatever it had already added to a result stays there.
  const _variant_t values = object.Tool(kTty).Value(member);
  if (!(values.vt & VT_ARRAY) || !values.parray) return;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(values.parray, 1, &lower);
  SafeArrayGetUBound(values.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    _variant_t element;
    vorm::com::CheckResult(SafeArrayGetElement(values.parray, &i, &element.GetVARIANT()), nullptr, GUID_NULL);
    each(element);
  }
}

// A restriction's or an inclusion's text; the message when there is none.
// A type object is named whether the tool holds it as VT_DISPATCH or as
// VT_UNKNOWN: both are the same object, and refusing one as an unexpected
// value would fail the whole list over how the pointer was typed.
std::string ListText(const _variant_t& element, bool inclusion) {
  // Remains empty for an element type that fits no branch, so a single test below covers wrong
  // types, unknown inclusion numbers and empty strings alike.
  std::string text;
  // The _bstr_t made here copies the string, so element still owns and frees its own.
  if (element.vt == VT_BSTR) text = Narrow(_bstr_t(element.bstrVal));
  else if (inclusion && element.vt == VT_I2) text = TriggerInclusionText(element.iVal);
  else if (element.vt == VT_DISPATCH || element.vt == VT_UNKNOWN) text = TypeObjectName(element.punkVal);
  // The message carries the variant type, not the value: a VT_I2 among restrictions is reported as
  // 2, since numbers are accepted for inclusions alone.
  if (text.empty()) throw FRWException(inclusion ? kUnexpectedInclusion : kUnexpectedRestriction, long{element.vt});
  return text;
}

void ExemptUserNames(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result) {
  if (object.Tool(kTty).Number("NumberOfExemptUsers") == 0) return;
  // Elements go through VariantText without the type checks of ListText, so a user entry is not
  // refused here for its variant type.
  WalkArray(object, member.ToolMember(), [&](const _variant_t& element) { AddText(result, Kind::Name, VariantText(element)); });
}

// Shared by restrictions and inclusions. The inclusion flag selects the trigger kinds, the
// accepted element types and the error message, so count must name the counter of the same list.
void ListNames(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result, bool inclusion,
               const char* count) {
  const long kind = TriggerKind(object);
  // Applies the same rule as CountForKinds, so a list is empty for those kinds where its count is
  // reported as 0. For kind 0 the restrictions end here and the inclusions go on.
  if (inclusion ? kind != 0 : (kind != 1 && kind != 2)) return;
  if (object.Tool(kTty).Number(count) == 0) return;
  // Capturing by reference is sound because the walk finishes before this function returns.
  WalkArray(object, member.ToolMember(), [&](const _variant_t& element) {
    AddText(result, Kind::Name, ListText(element, inclusion).c_str());
  });
}
void RestrictionNames(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result) {
  ListNames(object, member, result, false, "NumberOfRestrictions");
}
void InclusionNames(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result) {
  ListNames(object, member, result, true, "NumberOfInclusions");
}

// Has no test of the trigger kind, unlike ListNames: operation kinds are listed for whatever kind
// the trigger has.
void OperationKindNames(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result) {
  if (object.Tool(kTty).Number("NumberOfOperationKinds") == 0) return;
  WalkArray(object, member.ToolMember(), [&](const _variant_t& element) {
    // Another variant type and a number without a word both end up as an empty word and are
    // refused by the next line.
    const std::string word = element.vt == VT_I2 ? OperationKindText(element.iVal) : "";
    if (word.empty()) throw FRWException(kUnexpectedAction, long{element.vt});
    AddText(result, Kind::Name, word.c_str());
  });
}

// One action per row: its kind's word, then each text argument after a blank.
// The rows are the first dimension, a row's kind and arguments the second.
// An array of one dimension holds rows of the kind alone: the tool answers
// so when no action has an argument, and those actions are still listed
// (reading only arrays of two dimensions would leave the list empty while
// NumberOfActions counts them).
void ActionNames(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result) {
  if (object.Tool(kTty).Number("NumberOfActions") == 0) return;
  const _variant_t actions = object.Tool(kTty).Value(member.ToolMember());
  if (!(actions.vt & VT_ARRAY) || !actions.parray) return;
  const UINT dimensions = SafeArrayGetDim(actions.parray);
  // An array of three or more dimensions leaves the list empty without an error.
  if (dimensions != 1 && dimensions != 2) return;
  // The rows start as an empty range but the columns as 0 to 0, so a one-dimensional array still
  // gets one pass of the inner loop, which reads the kind.
  LONG rowLow = 0, rowHigh = -1, columnLow = 0, columnHigh = 0;
  SafeArrayGetLBound(actions.parray, 1, &rowLow);
  SafeArrayGetUBound(actions.parray, 1, &rowHigh);
  if (dimensions == 2) {
    SafeArrayGetLBound(actions.parray, 2, &columnLow);
    SafeArrayGetUBound(actions.parray, 2, &columnHigh);
  }
  // A row whose cells are a kind, "a" and an empty cell becomes the kind's word, a blank and "a".
  // A bad cell throws, and the rows before it are already in result.
  for (LONG row = rowLow; row <= rowHigh; ++row) {
    std::string text;
    for (LONG column = columnLow; column <= columnHigh; ++column) {
      // The first index runs over dimension 1 and the second over dimension 2, as the bounds above
      // were read. For a one-dimensional array the second index is not looked at.
      LONG at[2] = {row, column};
      _variant_t cell;
      vorm::com::CheckResult(SafeArrayGetElement(actions.parray, at, &cell.GetVARIANT()), nullptr, GUID_NULL);
      // Compared with the lower bound and not with 0, because the second dimension may start
      // elsewhere. This cell sets the text that later cells extend.
      if (column == columnLow) {
        text = cell.vt == VT_I2 ? TriggerActionKindText(cell.iVal) : "";
        if (text.empty()) throw FRWException(kUnexpectedAction, long{cell.vt});
      } else if (cell.vt == VT_BSTR) {
        // The blank is added even before an empty string, so such an argument still leaves its
        // separator.
        text += " " + Narrow(_bstr_t(cell.bstrVal));
      } else if (cell.vt != VT_EMPTY) {
        // Empty cells are passed over, so a row may have fewer arguments than the array has
        // columns; other types are refused.
        throw FRWException(kUnexpectedAction, long{cell.vt});
      }
    }
    AddText(result, Kind::Name, text.c_str());
  }
}

// The Array rows give the tool's name separately because the exposed name differs, and their
// fillers pass it on through ToolMember. The restriction and inclusion counts use local readers
// that respect the trigger kind; the other counts are read directly.
constexpr MemberRow kTriggerType[] = {
    Property("Group", VT_BSTR, 0, kTty, nullptr, read::Text),
    Property("Owner", VT_BSTR, 0, kTty, nullptr, read::Text),
    Property("NumberOfExemptUsers", VT_I4, 0, kTty, nullptr, read::Number),
    Property("NumberOfRestrictions", VT_I4, 0, kTty, nullptr, Restrictions),
    Property("NumberOfActions", VT_I4, 0, kTty, nullptr, read::Number),
    Property("NumberOfOperationKinds", VT_I4, 0, kTty, nullptr, read::Number),
    Property("NumberOfInclusions", VT_I4, 0, kTty, nullptr, Inclusions),
    Property("KindOfTrigger", VT_BSTR, 0, kTty, nullptr, KindOfTrigger),
    Property("Firing", VT_BSTR, 0, kTty, nullptr, Firing),
    Property("DebugPrinting", VT_BOOL, 0, kTty, nullptr, read::Flag),
    Relationship(3, "DYX", "DYX", 0, kTty, "Repository", fill::Object),
    Relationship(3, "ExemptUsersStringArray", "Name", 1, kTty, "ExemptUsers", ExemptUserNames),
    Relationship(3, "RestrictionsArray", "Name", 1, kTty, "Restrictions", RestrictionNames),
    Relationship(3, "ActionsArray", "Name", 1, kTty, "Actions", ActionNames),
    Relationship(3, "OperationKindsArray", "Name", 1, kTty, "OperationKinds", OperationKindNames),
    Relationship(3, "InclusionsArray", "Name", 1, kTty, "Inclusions", InclusionNames),
};

// ---- hyperlinks

const IID& kHln = IID_Hyperlink;

// Puts a prefix before the tool's Identifier, so an identifier of 7 is exposed as "hlink:7".
void IdString(CVcObject& object, const MemberRow& member, VARIANT* value) {
  *value = _variant_t(_bstr_t("hlink:") + object.Tool(kHln).Text(member.ToolMember())).Detach();
}

// FromObject and ToObject declare the general type DYXObject and use fill::TypedObject, while Type
// has a fixed target and uses fill::Object.
constexpr MemberRow kHyperlink[] = {
    Property("Master", VT_BSTR, 0, kHln, "Repository", read::Master),
    Property("IDString", VT_BSTR, 0, kHln, "Identifier", IdString),
    Property("Unidirectional", VT_BOOL, 0, kHln, nullptr, read::Flag),
    Property("FromText", VT_BSTR, 0, kHln, nullptr, read::Text),
    Property("ToText", VT_BSTR, 0, kHln, nullptr, read::Text),
    Property("Group", VT_BSTR, 0, kHln, nullptr, read::Text),
    Property("Owner", VT_BSTR, 0, kHln, nullptr, read::Text),
    Relationship(3, "DYX", "DYX", 0, kHln, "Repository", fill::Object),
    Relationship(3, "FromObject", "DYXObject", 0, kHln, nullptr, fill::TypedObject),
    Relationship(3, "ToObject", "DYXObject", 0, kHln, nullptr, fill::TypedObject),
    Relationship(3, "Type", "HyperlinkType", 0, kHln, nullptr, fill::Object),
};

// Fixes the kind and the not-found message so that the shared lookup fits the signature of an
// absolute locator.
bool LocateHyperlink(FRWArguments& arguments, FRWInternalObjectReference& result) {
  return LocateInApplication(arguments, result, "Hyperlink", kHyperlinkNotFound);
}

// The type object of a kind by its name in the parent repository.
void FindTypeInRepository(const char* kind, FRWInternalObject* context, FRWArguments& arguments,
                          FRWInternalObjectReference& result) {
  static const char* const kKinds[] = {"HyperlinkType", "LabelType", "BranchType", "AttributeType", "TriggerType"};
  // The names are compared as strings, since comparing the pointers would test addresses. This
  // check precedes the one on context, so a wrong kind is reported even when there is no parent.
  if (std::find_if(std::begin(kKinds), std::end(kKinds), [&](const char* k) { return std::string(k) == kind; }) ==
      std::end(kKinds))
    throw FRWException(kUnexpectedTypeKind, kind);
  if (!context) _com_issue_error(E_POINTER);
  const _bstr_t name = ArgumentText(arguments, 1);
  ToolInterface repository(context->GetNativeObject().GetInterfacePtr(), IID_Repository);
  const IUnknownPtr found = repository.Lookup(kind, name);
  // The repository's TagName is read just on this path, so a successful lookup does not pay for
  // the extra call.
  if (!found) throw FRWException(kTypeNotFound, name, repository.Text("TagName"));
  result.SetNativeObjectByTypeName(_bstr_t(kind), found);
}

// Makes a plain function for a kind, as a locator has no parameter for it. Failures leave as
// exceptions from FindTypeInRepository, so true is returned after a type was found.
template <const char* Kind>
bool LocateTypeObject(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  FindTypeInRepository(Kind, context, arguments, result);
  return true;
}

// A string literal cannot be a template argument, but a named array with static storage can, hence
// these constants. Their text must also appear in kKinds, or the locator throws
// kUnexpectedTypeKind.
constexpr char kAttributeTypeKind[] = "AttributeType";
constexpr char kBranchTypeKind[] = "BranchType";
constexpr char kHyperlinkTypeKind[] = "HyperlinkType";
constexpr char kLabelTypeKind[] = "LabelType";
constexpr char kTriggerTypeKind[] = "TriggerType";

// The lock members, the type's own, then its locator by Name under DYX.
void RegisterTypeObject(FRWTypeRegistration& registration, std::span<const MemberRow> members,
                        FRWRelativeLocator locate) {
  registration.GetType()->SetProvidesTypes(false);
  RegisterLockMembers(registration);
  RegisterMembers(registration, members);
  // The number 1 links this locator to the Name key below, which FindTypeInRepository reads as
  // argument 1.
  registration.RegisterRelativeLocator(1, u"DYX", locate, 15);
  registration.RegisterLocatorKey(1, 1, u"Name", _variant_t(), 1);
}

}  // namespace

// Here and in the four functions below, the table and the kind must belong to the same type: the
// table says what is read, the kind what the locator looks up.
void RegisterAttributeType(FRWTypeRegistration& registration) {
  RegisterTypeObject(registration, kAttributeType, LocateTypeObject<kAttributeTypeKind>);
}
void RegisterBranchType(FRWTypeRegistration& registration) {
  RegisterTypeObject(registration, kBranchType, LocateTypeObject<kBranchTypeKind>);
}
void RegisterHyperlinkType(FRWTypeRegistration& registration) {
  RegisterTypeObject(registration, kHyperlinkType, LocateTypeObject<kHyperlinkTypeKind>);
}
void RegisterLabelType(FRWTypeRegistration& registration) {
  RegisterTypeObject(registration, kLabelType, LocateTypeObject<kLabelTypeKind>);
}
void RegisterTriggerType(FRWTypeRegistration& registration) {
  RegisterTypeObject(registration, kTriggerType, LocateTypeObject<kTriggerTypeKind>);
}

// Does not go through RegisterTypeObject: a hyperlink gets no lock members and is found from the
// application by IDString, not by Name under a DYX.
void RegisterHyperlink(FRWTypeRegistration& registration) {
  registration.GetType()->SetProvidesTypes(false);
  RegisterMembers(registration, kHyperlink);
  registration.RegisterAbsoluteLocator(1, LocateHyperlink, 15);
  registration.RegisterLocatorKey(1, 1, u"IDString", _variant_t(), 1);
}

}  // namespace kestrove
