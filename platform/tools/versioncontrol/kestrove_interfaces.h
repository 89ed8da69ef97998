// The interfaces of the version-control tool Kestrove (libKestroveTool.so)
// that the version-control adapter calls: the application object, the
// command-line object, and the objects of its store (repositories, project
// repositories, folders, projects, components, policies, streams,
// activities, baselines, elements with their versions and branches,
// checked-out files, labels, attributes, triggers, type objects,
// hyperlinks, locks, history records, views, regions) with their
// collections. The tool owns the contract, so it is declared here; the
// adapter includes it.
//
// Every object of the store answers one interface, IKvObject, under the
// identifier of its own kind and of each kind it extends (kObjectKinds
// below): a project repository answers the project-repository identifier,
// the repository identifier and the repository-object identifier alike, with
// the same members. Members are named by text (the store's member names,
// README.md); a member the object lacks answers E_FAIL ("no such value"),
// and so does every member for which the store records that failure.
//
// Slot order (IUnknown 0-2, IDispatch 3-6, then):
//   IKvCollection   7 Count  8 Item (VARIANT holding a 32-bit integer, from 1)
//   IKvObject       7 Kind  8 Text  9 Flag  10 Number  11 Date  12 Value
//                   13 Object  14 Collection  15 Lookup
//   IKvApplication  IKvObject's, then 16 SelectorOf  17 ActivityOf
//                   18 CheckedOutFiles
//   IKvCommandLine  7 Run
// Failures answer an HRESULT with error information; the wrappers without
// prefix raise a _com_error carrying it and the interface's identifier.
#pragma once

#include "platform/com/comdef.h"
#include "platform/com/raisingcall.h"

namespace Kestrove {

inline constexpr CLSID CLSID_Application = VORM_GUID("{3AC5F16A-E9D1-45E8-82EA-EE2C18C20796}");
inline constexpr const char* kApplicationProgId = "Kestrove.Application";
inline constexpr CLSID CLSID_CommandLine = VORM_GUID("{B610E1BC-3CBE-40E8-910E-C2B7E18BEC9C}");
inline constexpr const char* kCommandLineProgId = "Kestrove.CommandLine";

// The tool's settings under HKEY_LOCAL_MACHINE: the store it serves (a
// SQLite database, or a plain-SQL fixture loaded into memory when its name
// ends in ".sql"), the user's default region, and the folder of its two
// programs (written by the tool's registration).
inline constexpr const char* kToolKey = "SOFTWARE\\Ostrel\\Kestrove\\CurrentVersion";
inline constexpr const char* kStoreValue = "Store";
inline constexpr const char* kRegionValue = "Region";
inline constexpr const char* kProgramFolderValue = "ProgramFolder";
// The two programs in that folder.
inline constexpr const char* kDetailsProgram = "kestrovedetails";
inline constexpr const char* kToolProgram = "kestrovetool";

// Identifiers of the kinds of tool object. A kind's object answers its own
// identifier and those of the kinds it extends. Each kind has one
// identifier in this tool; where older callers name a kind by another
// identifier (the repository, the project repository, the application),
// both are accepted as aliases of the one kind.
inline constexpr IID IID_RepositoryObject = VORM_GUID("{64DD2E45-961C-4FA2-9FAE-6572F62BF7C1}");
inline constexpr IID IID_Repository = VORM_GUID("{B936BFCC-17D6-4B2F-99C9-D5E41A6D5371}");
inline constexpr IID IID_ProjectRepository = VORM_GUID("{2FA5F255-8335-4927-BED9-03AB4459D63D}");
inline constexpr IID IID_Activity = VORM_GUID("{588C8D5F-065A-45ED-B188-50FF9965DB00}");
inline constexpr IID IID_Hyperlink = VORM_GUID("{E8336B55-2D24-48B0-B358-36188017F6DE}");
inline constexpr IID IID_Branch = VORM_GUID("{1706A2A5-DDEA-4BAD-A95D-193BBEC24157}");
inline constexpr IID IID_AttributeType = VORM_GUID("{831E6C66-92A3-4768-A3E5-3C0D321F6FDD}");
inline constexpr IID IID_BranchType = VORM_GUID("{18987E72-7335-4449-A1C8-D93CC505E07A}");
inline constexpr IID IID_HyperlinkType = VORM_GUID("{64292036-F93E-4A4A-AD8F-60B8424437AF}");
inline constexpr IID IID_LabelType = VORM_GUID("{8BAE18B9-8044-466D-8A49-3807D0C1F111}");
inline constexpr IID IID_TriggerType = VORM_GUID("{F5122CF5-2FFD-4C36-9E3F-32481F8183EA}");
inline constexpr IID IID_File = VORM_GUID("{EA2041E4-48E4-48A5-82FE-EED9D40158E2}");
inline constexpr IID IID_Element = VORM_GUID("{C21100CD-023D-4903-83E5-4863BC226142}");
inline constexpr IID IID_Version = VORM_GUID("{078C16DD-65B9-45CF-976B-5A0787185FA0}");
inline constexpr IID IID_CheckedOutFile = VORM_GUID("{DE1869C2-9282-498E-B496-2C03BEB2FA1A}");
inline constexpr IID IID_KPMObject = VORM_GUID("{2770DE6B-9A0A-471A-A9AF-251805CBEF56}");
inline constexpr IID IID_Baseline = VORM_GUID("{2CE617EC-B0CE-4FEB-9418-330713EF70EA}");
inline constexpr IID IID_Component = VORM_GUID("{8C84AD9F-B003-4E38-9543-BDEF0F50CB7A}");
inline constexpr IID IID_Folder = VORM_GUID("{C0A75955-02CD-47FA-BBEF-3A9A1B09D140}");
inline constexpr IID IID_Project = VORM_GUID("{23A1C0D9-B369-4BC4-85D5-18B7EE3F8171}");
inline constexpr IID IID_Stream = VORM_GUID("{84E8E9AF-5CC1-43E1-A8F6-C2CC25D13629}");
inline constexpr IID IID_ProjectPolicy = VORM_GUID("{63DC792B-8678-4F72-A250-3BE0B4916EFA}");
inline constexpr IID IID_HistoryRecord = VORM_GUID("{E41A382A-5517-430F-864A-B38435C9D547}");
inline constexpr IID IID_Lock = VORM_GUID("{3B4B8494-228E-4E81-91B8-D25696B1880E}");
inline constexpr IID IID_Attribute = VORM_GUID("{B3EE36CB-14AF-46AA-92F9-9EFC639892E3}");
inline constexpr IID IID_Label = VORM_GUID("{55AE25C3-D444-4B1B-A30B-A061DA655C18}");
inline constexpr IID IID_Trigger = VORM_GUID("{4CC8151B-8E2A-4A57-93AF-295429352B4D}");
inline constexpr IID IID_View = VORM_GUID("{004F578F-A673-4919-BC99-B34DB42A50B2}");
inline constexpr IID IID_Region = VORM_GUID("{7C1B9E60-4D2A-4F38-9B51-2E6A0C8D3F17}");

// A kind of the store and the identifiers its objects answer (besides
// IKvObject, IDispatch and IUnknown).
struct ObjectKind {
  const char* name;
  const IID* iids[4];
};
inline constexpr ObjectKind kObjectKinds[] = {
    {"Repository", {&IID_Repository, &IID_RepositoryObject}},
    {"ProjectRepository", {&IID_ProjectRepository, &IID_Repository, &IID_RepositoryObject}},
    {"Activity", {&IID_Activity, &IID_RepositoryObject}},
    {"Hyperlink", {&IID_Hyperlink, &IID_RepositoryObject}},
    {"Branch", {&IID_Branch, &IID_RepositoryObject}},
    {"AttributeType", {&IID_AttributeType, &IID_RepositoryObject}},
    {"BranchType", {&IID_BranchType, &IID_RepositoryObject}},
    {"HyperlinkType", {&IID_HyperlinkType, &IID_RepositoryObject}},
    {"LabelType", {&IID_LabelType, &IID_RepositoryObject}},
    {"TriggerType", {&IID_TriggerType, &IID_RepositoryObject}},
    {"File", {&IID_File, &IID_RepositoryObject}},
    {"Element", {&IID_Element, &IID_File, &IID_RepositoryObject}},
    {"Version", {&IID_Version, &IID_File, &IID_RepositoryObject}},
    {"CheckedOutFile", {&IID_CheckedOutFile, &IID_Version, &IID_File, &IID_RepositoryObject}},
    {"Baseline", {&IID_Baseline, &IID_KPMObject, &IID_RepositoryObject}},
    {"Component", {&IID_Component, &IID_KPMObject, &IID_RepositoryObject}},
    {"Folder", {&IID_Folder, &IID_KPMObject, &IID_RepositoryObject}},
    {"Project", {&IID_Project, &IID_KPMObject, &IID_RepositoryObject}},
    {"Stream", {&IID_Stream, &IID_KPMObject, &IID_RepositoryObject}},
    {"ProjectPolicy", {&IID_ProjectPolicy}},
    {"HistoryRecord", {&IID_HistoryRecord}},
    {"Lock", {&IID_Lock}},
    {"Attribute", {&IID_Attribute}},
    {"Label", {&IID_Label}},
    {"Trigger", {&IID_Trigger}},
    {"View", {&IID_View}},
    {"Region", {&IID_Region}},
};

// The kind of that name; null for none.
inline const ObjectKind* FindObjectKind(const char* name) {
  for (const ObjectKind& kind : kObjectKinds) {
    const char* a = kind.name;
    const char* b = name;
    while (*a && *a == *b) ++a, ++b;
    if (*a == 0 && *b == 0) return &kind;
  }
  return nullptr;
}

}  // namespace Kestrove

struct IKvCollection;
struct IKvObject;
struct IKvApplication;
struct IKvCommandLine;
_COM_SMARTPTR_TYPEDEF(IKvCollection, uuidof<IKvCollection>());
_COM_SMARTPTR_TYPEDEF(IKvObject, uuidof<IKvObject>());
_COM_SMARTPTR_TYPEDEF(IKvApplication, uuidof<IKvApplication>());
_COM_SMARTPTR_TYPEDEF(IKvCommandLine, uuidof<IKvCommandLine>());

// A list of objects: its count and each item by its 1-based position.
struct IKvCollection : IDispatch {
  static constexpr IID iid = VORM_GUID("{3F0D5B1E-6A47-4C92-8E13-B7D2A95C4E60}");
  virtual HRESULT raw_Count(long* count) = 0;                    // 7
  virtual HRESULT raw_Item(VARIANT index, IUnknown** item) = 0;  // 8

  long Count() { return vorm::com::Read(this, &IKvCollection::raw_Count); }
  IUnknownPtr Item(long index) {
    IUnknown* item = nullptr;
    vorm::com::CheckResult(raw_Item(_variant_t(index), &item), this, iid);
    return IUnknownPtr(item, false);
  }
};

// An object of the store. Each getter names the member; `Object` answers
// null for a member that holds no object, `Collection` an empty list for a
// list member without entries; `argument` selects entries stored with that
// argument (an empty text or an empty VARIANT: every entry).
struct IKvObject : IDispatch {
  static constexpr IID iid = VORM_GUID("{9B2E47C3-1D85-4A6F-B0E9-5C3A7D1F2846}");
  virtual HRESULT raw_Kind(BSTR* kind) = 0;                                                  // 7
  virtual HRESULT raw_Text(BSTR member, BSTR* value) = 0;                                    // 8
  virtual HRESULT raw_Flag(BSTR member, VARIANT_BOOL* value) = 0;                            // 9
  virtual HRESULT raw_Number(BSTR member, long* value) = 0;                                  // 10
  virtual HRESULT raw_Date(BSTR member, DATE* value) = 0;                                    // 11
  // A stored value as it is (text, integer, real), or a list member as a
  // one-dimensional array of VARIANT from 0.
  virtual HRESULT raw_Value(BSTR member, VARIANT* value) = 0;                                // 12
  virtual HRESULT raw_Object(BSTR member, IUnknown** object) = 0;                            // 13
  virtual HRESULT raw_Collection(BSTR member, VARIANT argument, IKvCollection** items) = 0;  // 14
  // The object of a kind that this one knows under `key` (a tag, a name, a
  // selector, a path); null when it knows none.
  virtual HRESULT raw_Lookup(BSTR kind, BSTR key, IUnknown** object) = 0;                    // 15
};

// The application: the store's objects found by key from nowhere.
struct IKvApplication : IKvObject {
  static constexpr IID iid = VORM_GUID("{6EFB8D2E-4294-4C07-A20D-9332928A5F1C}");
  // The selector of an object of the store (its member "Selector").
  virtual HRESULT raw_SelectorOf(IUnknown* object, BSTR* selector) = 0;                   // 16
  // The activity whose change set holds the version; null for none.
  virtual HRESULT raw_ActivityOf(IUnknown* version, IUnknown** activity) = 0;             // 17
  // The checked-out files of the elements whose extended paths `paths`
  // holds (an array of VARIANT texts); the two options are kept for the
  // tool's callers and must be 0.
  virtual HRESULT raw_CheckedOutFiles(VARIANT paths, long allViews, long allUsers,
                                      IKvCollection** files) = 0;                        // 18
};

// The tool's command line: one command in, its output text back.
struct IKvCommandLine : IDispatch {
  static constexpr IID iid = VORM_GUID("{3D616BAE-1373-46CC-A79B-E2F89D898CF0}");
  virtual HRESULT raw_Run(BSTR command, BSTR* output) = 0;  // 7
};
