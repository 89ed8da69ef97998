// The version-control adapter's internal objects and how their members are
// declared and served.
//
// CVcObject is the internal object of every type that wraps an object of
// the tool (all types but Name and Value): it holds the tool object and
// asks it, on every request, for the interface of the kind a member reads
// (nothing is cached, so every value is the tool's at that moment).
// Attributes, labels, triggers, locks and history records also keep the
// object they were found on (their owner, which is their context), with
// the selector and index they were made with; a region keeps its name.
// CVcText is the internal object of Name and Value: one text.
//
// A type's members are rows of a table (MemberRow) in the order the core
// numbers them: each row is declared to the core and, when the core
// accepts it, served by a router that calls the row's reader or filler with
// the row itself, so one reader serves every property read alike ("the
// text of member M of the tool's interface I"). A member the core refuses
// (id 0, as for a property a base type declared already) is skipped.
#pragma once

#include <span>
#include <string>

#include "adapters/framework/framework.h"
#include "adapters/versioncontrol/toolaccess.h"

namespace kestrove {

// The adapter's types, in the order they are declared.
enum class Kind {
  Region, View, DYXObject, DYX, Activity, Hyperlink, Branch, AttributeType, BranchType, HyperlinkType, LabelType,
  TriggerType, File, Element, Version, CheckedOutFile, KPMObject, Baseline, Component, Folder, Project, Stream,
  ProjectDYX, ProjectPolicy, Attribute, Label, Trigger, Lock, HistoryRecord, Name, Value
};
const char* KindName(Kind kind);
const OLECHAR* KindText(Kind kind);

class CVcObject : public FRWInternalCOMObject {
 public:
  explicit CVcObject(Kind kind) : kind_(kind) {}

  Kind GetKind() const { return kind_; }
  // The tool object's interface of a kind; E_POINTER when it offers none.
  ToolInterface Tool(REFIID iid);
  IUnknownPtr Native() { return GetNativeObject(); }

  // Asks the object for IDispatch (a failure other than E_NOINTERFACE is
  // raised), as every tool object is dual, then keeps it.
  HRESULT SetNativeObject(IUnknown* object) override;

  // The object this one was found on, and what it was made with.
  void SetAttachment(FRWInternalObject* owner, std::string selector, long index);
  FRWInternalObject* AttachedOwner() const { return attachedOwner_; }
  const std::string& SelectorText() const { return selector_; }
  long Index() const { return index_; }

  void GetContextReference(FRWInternalObjectReference& reference) override;
  bool CanShowDetails() override;
  void ShowDetails() override;

 private:
  Kind kind_;
  FRWObjectReference<FRWInternalObject> attachedOwner_;
  std::string selector_;
  long index_ = 0;
};

class CVcText : public FRWInternalObject {
 public:
  explicit CVcText(_bstr_t text) : text_(std::move(text)) {}
  HRESULT GetText(VARIANT* value);
  const _bstr_t& Text() const { return text_; }

 private:
  _bstr_t text_;
};

struct MemberRow;
using Reader = void (*)(CVcObject& object, const MemberRow& member, VARIANT* value);
using Filler = void (*)(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result);

// One member of a type: a property (vt != VT_EMPTY) or a relationship.
struct MemberRow {
  const char* name;
  VARTYPE vt;           // properties
  long flags;
  long mode;            // relationships
  const char* target;
  long many;
  const IID* iid;       // the tool interface read
  const char* tool;     // the tool member read (null: the member's own name)
  Reader read;
  Filler fill;
  const char* addAs;    // relationships: the type the objects are added as (null: target)

  const char* ToolMember() const { return tool ? tool : name; }
  const char* AddedType() const { return addAs ? addAs : target; }
};

constexpr MemberRow Property(const char* name, VARTYPE vt, long flags, const IID& iid, const char* tool,
                              Reader read) {
  return {name, vt, flags, 0, nullptr, 0, &iid, tool, read, nullptr, nullptr};
}
constexpr MemberRow Relationship(long mode, const char* name, const char* target, long many, const IID& iid,
                                  const char* tool, Filler fill, const char* addAs = nullptr) {
  return {name, VT_EMPTY, 0, mode, target, many, &iid, tool, nullptr, fill, addAs};
}

// Declares each row to the core and stores its router.
void RegisterMembers(FRWTypeRegistration& registration, std::span<const MemberRow> members);

// The registered type that wraps a tool object (its first kind in the
// fixed order of repository-object kinds); empty text for null; message
// 6838 for an object of no such kind. The tool answers a kind for every
// kind extending it, so an element or version is a File and a project
// repository a DYX here: one order types every such object, and the
// TypeName values templates compare stay as they are.
std::string TypeNameForObject(IUnknown* object);

// Adds a tool object under a type name; nothing for null.
void AddNative(FRWArtifactAdapterCollection* result, const char* typeName, IUnknown* object);
// Items 1 to count of a tool collection, each under a type name; nothing for null.
void AddItems(FRWArtifactAdapterCollection* result, const char* typeName, IKvCollection* items);
// A new object of the adapter's own (attribute, label, trigger, lock,
// history record) found on `owner`.
void AddAttached(FRWArtifactAdapterCollection* result, Kind kind, FRWInternalObject* owner, IUnknown* native,
                 const std::string& selector = std::string(), long index = 0);
FRWObjectReference<CVcObject> MakeAttached(Kind kind, FRWInternalObject* owner, IUnknown* native,
                                           const std::string& selector, long index);
void AddText(FRWArtifactAdapterCollection* result, Kind kind, const _bstr_t& text);

// A VARIANT as text: a text as it is, another value by the platform's
// change of type, whose failure is raised.
_bstr_t VariantText(const VARIANT& value);
// Argument `position` of a locator's arguments as text.
_bstr_t ArgumentText(FRWArguments& arguments, long position);
std::string Narrow(const _bstr_t& text);

}  // namespace kestrove
