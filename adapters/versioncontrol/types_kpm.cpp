// The change-management types of the version-control adapter: the KPM
// object base, projects, policies, folders, components, streams,
// activities and baselines.
#include "adapters/versioncontrol/messages.h"
#include "adapters/versioncontrol/readers.h"
#include "adapters/versioncontrol/types.h"

namespace kestrove {
namespace {

using namespace Kestrove;

// Describes the KPM types to the registration framework as constant tables of rows, where a row
// ties a property or relationship to the function that fetches it from the tool. The Register
// functions at the end pass these tables to RegisterMembers and then, except for the KPM object
// base, add locators that find an instance. Project, folder, component, stream and baseline
// locators share LocateInProjectRepository, which looks the object up by its first argument and
// binds it to the result. Policies and activities have locators of their own, and baselines can
// also be found without a parent.
const IID& kKpm = IID_KPMObject;
const IID& kPrj = IID_Project;

// The tracker database's name when change-request management is on.
void TrackerDatabase(CVcObject& object, const MemberRow& member, VARIANT* value) {
  // With the flag off nothing is written, so value stays as the caller passed it in.
  if (object.Tool(kPrj).Flag("IsCRMEnabled")) read::Text(object, member, value);
}

// The fifth argument of a row is the tool's name for the member where it differs from the exposed
// one, and nullptr where the two agree. Master and ProjectDYX are both read through
// ProjectRepository.
constexpr MemberRow kKpmMembers[] = {
    Property("Group", VT_BSTR, 0, kKpm, nullptr, read::Text),
    Property("Master", VT_BSTR, 0, kKpm, "ProjectRepository", read::Master),
    Property("Owner", VT_BSTR, 0, kKpm, nullptr, read::Text),
    Property("Title", VT_BSTR, 0, kKpm, nullptr, read::TextOrEmpty),
    Relationship(3, "ProjectDYX", "ProjectDYX", 0, kKpm, "ProjectRepository", fill::Object),
};

// In relationship rows the number after the target type is 1 for a collection and 0 for a single
// object. It has to change together with the filler: Streams pairs 1 with fill::Collection, Policy
// pairs 0 with fill::Object.
constexpr MemberRow kProject[] = {
    Property("MurrelDatabaseName", VT_BSTR, 0, kPrj, nullptr, TrackerDatabase),
    Property("HasStreams", VT_BOOL, 0, kPrj, nullptr, read::Flag),
    Property("IsCRMEnabled", VT_BOOL, 0, kPrj, nullptr, read::Flag),
    Property("RequiredPromotionLevel", VT_BSTR, 0, kPrj, nullptr, read::Text),
    Relationship(3, "DevelopmentStreams", "Stream", 1, kPrj, nullptr, fill::Collection),
    Relationship(3, "IntegrationStream", "Stream", 0, kPrj, nullptr, fill::Object),
    Relationship(3, "ModifiableComponents", "Component", 1, kPrj, nullptr, fill::Collection),
    Relationship(3, "ParentFolder", "Folder", 0, kPrj, nullptr, fill::Object),
    Relationship(3, "Policy", "ProjectPolicy", 0, kPrj, nullptr, fill::Object),
    Relationship(3, "RecommendedBaselines", "Baseline", 1, kPrj, nullptr, fill::Collection),
    Relationship(3, "Streams", "Stream", 1, kPrj, nullptr, fill::Collection),
};

const IID& kPol = IID_ProjectPolicy;
constexpr MemberRow kPolicy[] = {
    Property("DeliverRequireCheckin", VT_BOOL, 0, kPol, nullptr, read::Flag),
    Property("DeliverRequireRebase", VT_BOOL, 0, kPol, nullptr, read::Flag),
    Property("UNIXDevelopmentSnapshot", VT_BOOL, 0, kPol, nullptr, read::Flag),
    Property("UNIXIntegrationSnapshot", VT_BOOL, 0, kPol, nullptr, read::Flag),
    Property("WinDevelopmentSnapshot", VT_BOOL, 0, kPol, nullptr, read::Flag),
    Property("WinIntegrationSnapshot", VT_BOOL, 0, kPol, nullptr, read::Flag),
};

const IID& kFld = IID_Folder;

// A root folder has no parent, and the tool is not asked for one.
void ParentFolder(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result) {
  // For a root folder result is left untouched, so the relationship comes out empty rather than as
  // an error.
  if (!object.Tool(kFld).Flag("IsRootFolder")) fill::Object(object, member, result);
}

// ParentFolder uses the local function above, while the row of the same name in kProject uses
// fill::Object: the root test reads a flag of the folder interface.
constexpr MemberRow kFolder[] = {
    Property("IsRootFolder", VT_BOOL, 0, kFld, nullptr, read::Flag),
    Relationship(3, "ParentFolder", "Folder", 0, kFld, nullptr, ParentFolder),
    Relationship(3, "Projects", "Project", 1, kFld, nullptr, fill::Collection),
    Relationship(3, "SubFolders", "Folder", 1, kFld, nullptr, fill::Collection),
};

constexpr MemberRow kComponent[] = {
    Relationship(3, "RootDirectoryElement", "Element", 0, IID_Component, nullptr, fill::Object),
};

// Rows refer to their interface id by pointer (readers use *member.iid), so an id named in a
// constexpr table must have static storage.
const IID& kStr = IID_Stream;
constexpr MemberRow kStream[] = {
    Property("HasActivities", VT_BOOL, 0, kStr, nullptr, read::Flag),
    Property("IsIntegrationStream", VT_BOOL, 0, kStr, nullptr, read::Flag),
    Relationship(3, "Activities", "Activity", 1, kStr, nullptr, fill::Collection),
    Relationship(3, "FoundationBaselines", "Baseline", 1, kStr, nullptr, fill::Collection),
    Relationship(3, "LatestBaselines", "Baseline", 1, kStr, nullptr, fill::Collection),
    Relationship(3, "Project", "Project", 0, kStr, nullptr, fill::Object),
    Relationship(3, "Views", "View", 1, kStr, nullptr, fill::Collection),
};

const IID& kAct = IID_Activity;

// The change set is read only through the activity's name-resolver view.
void ChangeSet(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result) {
  ToolInterface activity = object.Tool(kAct);
  // The view is tested for presence and not used further. Without one the change set stays empty;
  // with one the versions are still read from the activity itself.
  const IUnknownPtr view = activity.Object("NameResolverView");
  if (!view) return;
  // ToolMember yields ChangeSet here, as the row gives no separate tool name. "Version" has to
  // match the target type declared in that row.
  AddItems(result, "Version", activity.Collection(member.ToolMember()));
}

// Master and DYX go through Repository here, not ProjectRepository as in kKpmMembers, in line with
// LocateActivity, which searches IID_Repository.
constexpr MemberRow kActivity[] = {
    Property("Master", VT_BSTR, 0, kAct, "Repository", read::Master),
    Property("Headline", VT_BSTR, 0, kAct, nullptr, read::Text),
    Property("MurrelRecordID", VT_BSTR, 0, kAct, nullptr, read::Text),
    Property("Group", VT_BSTR, 0, kAct, nullptr, read::Text),
    Property("Owner", VT_BSTR, 0, kAct, nullptr, read::Text),
    Relationship(3, "DYX", "DYX", 0, kAct, "Repository", fill::Object),
    Relationship(3, "ChangeSet", "Version", 1, kAct, nullptr, ChangeSet),
    Relationship(3, "NameResolverView", "View", 0, kAct, nullptr, fill::Object),
};

const IID& kBas = IID_Baseline;

// Turns the tool's number into a word by position: 1 gives Incremental, while 3 or -1 gives
// <Unknown> instead of an exception. Detach passes ownership of the string to *value; otherwise
// the temporary would free it. The assignment does not release earlier contents, so *value must
// own nothing on entry.
void LabelStatus(CVcObject& object, const MemberRow& member, VARIANT* value) {
  // The order is the tool's numbering, so words must not be reordered, and a new one also needs
  // the upper bound of 2 raised.
  static const char* const kWords[] = {"Unlabeled", "Incremental", "Full"};
  const long status = object.Tool(kBas).Number(member.ToolMember());
  *value = _variant_t(status >= 0 && status <= 2 ? kWords[status] : "<Unknown>").Detach();
}

constexpr MemberRow kBaseline[] = {
    Property("PromotionLevel", VT_BSTR, 0, kBas, nullptr, read::Text),
    Property("LabelStatus", VT_BSTR, 0, kBas, nullptr, LabelStatus),
    Relationship(3, "Activities", "Activity", 1, kBas, nullptr, fill::Collection),
    Relationship(3, "Component", "Component", 0, kBas, nullptr, fill::Object),
    Relationship(3, "Stream", "Stream", 0, kBas, nullptr, fill::ObjectOrNone),
    Relationship(3, "UsedByStreams", "Stream", 1, kBas, nullptr, fill::Collection),
};

// A relative locator's signature has no place for a type name, so this wrapper and the similar
// ones below fix it as a literal.
bool LocateProject(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  return LocateInProjectRepository(context, arguments, result, "Project");
}
bool LocateFolder(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  return LocateInProjectRepository(context, arguments, result, "Folder");
}
bool LocateComponent(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  return LocateInProjectRepository(context, arguments, result, "Component");
}
bool LocateStream(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  return LocateInProjectRepository(context, arguments, result, "Stream");
}
bool LocateBaseline(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  return LocateInProjectRepository(context, arguments, result, "Baseline");
}

// Needs no parent object, because the lookup starts from the application. A selector that finds
// nothing gives false, not an exception.
bool LocateBaselineAnywhere(FRWArguments& arguments, FRWInternalObjectReference& result) {
  const _bstr_t selector = ArgumentText(arguments, 1);
  const IUnknownPtr baseline = ToolInterface(Application(), IKvApplication::iid).Lookup("Baseline", selector);
  // The test comes first so that a null pointer is never bound to the result.
  return baseline && result.SetNativeObjectByTypeName(u"Baseline", baseline);
}

// The arguments are ignored because the policy is reached through its project, which is why
// RegisterProjectPolicy declares no locator key.
bool LocatePolicy(FRWInternalObject* context, FRWArguments&, FRWInternalObjectReference& result) {
  // _com_issue_error throws, so the dereference below is not reached with a null context.
  if (!context) _com_issue_error(E_POINTER);
  const IUnknownPtr policy = ToolInterface(context->GetNativeObject().GetInterfacePtr(), kPrj).Object("Policy");
  return policy && result.SetNativeObjectByTypeName(u"ProjectPolicy", policy);
}

// Differs from the project repository locators in that a miss throws kActivityNotFound with the
// name instead of returning false.
bool LocateActivity(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  if (!context) _com_issue_error(E_POINTER);
  const _bstr_t name = ArgumentText(arguments, 1);
  ToolInterface repository(context->GetNativeObject().GetInterfacePtr(), IID_Repository);
  // The caller gives the bare name: "fix_menu" is looked up as "activity:fix_menu".
  const IUnknownPtr activity = repository.Lookup("Activity", _bstr_t("activity:") + name);
  if (!activity) throw FRWException(kActivityNotFound, name);
  return result.SetNativeObjectByTypeName(u"Activity", activity);
}

// A relative locator under ProjectDYX with its one key Selector.
void RegisterSelectorLocator(FRWTypeRegistration& registration, FRWRelativeLocator locate, long value) {
  // The leading 1 numbers the locator, and the key registered next refers to it by that number, so
  // the two must agree.
  registration.RegisterRelativeLocator(1, u"ProjectDYX", locate, value);
  registration.RegisterLocatorKey(1, 1, u"Selector", _variant_t(), 1);
}

}  // namespace

// Stands outside the unnamed namespace so that other source files can call it too. Returns false
// when the lookup finds nothing and raises E_POINTER when there is no context.
bool LocateInProjectRepository(FRWInternalObject* context, FRWArguments& arguments,
                               FRWInternalObjectReference& result, const char* kind) {
  if (!context) _com_issue_error(E_POINTER);
  ToolInterface repository(context->GetNativeObject().GetInterfacePtr(), IID_ProjectRepository);
  const IUnknownPtr found = repository.Lookup(kind, ArgumentText(arguments, 1));
  // kind serves twice, as the tool's lookup kind and as the registered type name, so it must be
  // valid as both.
  return found && result.SetNativeObjectByTypeName(_bstr_t(kind), found);
}

// Registers no locator, unlike the other types here, and is the one that adds the creation
// properties.
void RegisterKPMObject(FRWTypeRegistration& registration) {
  registration.GetType()->SetProvidesTypes(false);
  RegisterCreationProperties(registration);
  RegisterLockMembers(registration);
  RegisterMembers(registration, kKpmMembers);
}

// Folder, component and stream follow the same pattern: the type's own rows, then one locator by
// Selector under ProjectDYX.
void RegisterProject(FRWTypeRegistration& registration) {
  registration.GetType()->SetProvidesTypes(false);
  RegisterMembers(registration, kProject);
  RegisterSelectorLocator(registration, LocateProject, 15);
}

void RegisterProjectPolicy(FRWTypeRegistration& registration) {
  registration.GetType()->SetProvidesTypes(false);
  RegisterMembers(registration, kPolicy);
  registration.RegisterRelativeLocator(1, u"Project", LocatePolicy, 15);
}

void RegisterFolder(FRWTypeRegistration& registration) {
  registration.GetType()->SetProvidesTypes(false);
  RegisterMembers(registration, kFolder);
  RegisterSelectorLocator(registration, LocateFolder, 15);
}

void RegisterComponent(FRWTypeRegistration& registration) {
  registration.GetType()->SetProvidesTypes(false);
  RegisterMembers(registration, kComponent);
  RegisterSelectorLocator(registration, LocateComponent, 15);
}

void RegisterStream(FRWTypeRegistration& registration) {
  registration.GetType()->SetProvidesTypes(false);
  RegisterMembers(registration, kStream);
  RegisterSelectorLocator(registration, LocateStream, 15);
}

// Adds the lock members itself and is found by Name under DYX, not by Selector under ProjectDYX.
void RegisterActivity(FRWTypeRegistration& registration) {
  registration.GetType()->SetProvidesTypes(false);
  RegisterLockMembers(registration);
  RegisterMembers(registration, kActivity);
  registration.RegisterRelativeLocator(1, u"DYX", LocateActivity, 15);
  registration.RegisterLocatorKey(1, 1, u"Name", _variant_t(), 1);
}

void RegisterBaseline(FRWTypeRegistration& registration) {
  registration.GetType()->SetProvidesTypes(false);
  RegisterMembers(registration, kBaseline);
  RegisterSelectorLocator(registration, LocateBaseline, 10);
  // Number 2 keeps this locator apart from the relative one, which RegisterSelectorLocator
  // registers as 1. The key below carries the same 2, so Selector is declared once for each way of
  // finding a baseline.
  registration.RegisterAbsoluteLocator(2, LocateBaselineAnywhere, 5);
  registration.RegisterLocatorKey(2, 1, u"Selector", _variant_t(), 1);
}

}  // namespace kestrove
