// Files, elements, versions, checked-out files and branches of the
// version-control adapter.
#include <string>
#include <vector>

#include "adapters/versioncontrol/messages.h"
#include "adapters/versioncontrol/readers.h"
#include "adapters/versioncontrol/services.h"
#include "adapters/versioncontrol/types.h"
#include "platform/com/oleauto.h"
#include "platform/win/files.h"
#include "platform/win/wintypes.h"

namespace kestrove {
namespace {

using namespace Kestrove;

// One tool object answers through several of these interfaces. A version, for instance, gives its
// Path through the file interface and its VersionNumber through the version interface, which is
// why the functions below switch between them on the same object.
const IID& kFil = IID_File;
const IID& kEle = IID_Element;
const IID& kVer = IID_Version;
const IID& kBra = IID_Branch;

// This wraps the application so that its members can be called by name. Code that needs the plain
// HRESULT or the raw interface goes through Get() or Application() instead.
ToolInterface ApplicationTool() { return ToolInterface(Application(), IKvApplication::iid); }

// The leaf is taken from Path and not from ExtendedPath, so version-extended text does not end up
// in the simple name. SimpleName, Extension and NameMinusExtension all start from this value and
// therefore agree with each other.
std::string SimpleNameOf(CVcObject& object) { return LeafNameOfPath(Narrow(object.Tool(kFil).Text("Path"))); }

void SimpleName(CVcObject& object, const MemberRow&, VARIANT* value) {
  *value = _variant_t(SimpleNameOf(object).c_str()).Detach();
}

// The extension is what follows the last dot: "a.tar.gz" gives "gz" and ".profile" gives
// "profile". A name that ends in a dot gives an empty text.
void Extension(CVcObject& object, const MemberRow&, VARIANT* value) {
  const std::string name = SimpleNameOf(object);
  const size_t dot = name.rfind('.');
  // Without a dot the value is left as the caller passed it, which keeps "no extension" apart from
  // an empty one.
  if (dot != std::string::npos) *value = _variant_t(name.substr(dot + 1).c_str()).Detach();
}

void NameMinusExtension(CVcObject& object, const MemberRow&, VARIANT* value) {
  // When there is no dot, rfind returns npos and substr(0, npos) keeps the whole name, so no
  // separate case is needed. "a.tar.gz" gives "a.tar", "makefile" stays "makefile" and ".profile"
  // gives an empty text.
  const std::string name = SimpleNameOf(object);
  *value = _variant_t(name.substr(0, name.rfind('.')).c_str()).Detach();
}

// DYX is the adapter's name for what the tool calls Repository, hence the second name in that row.
// The three name properties are computed above from Path; the tool is not asked for them.
constexpr MemberRow kFile[] = {
    Property("ExtendedPath", VT_BSTR, 3, kFil, nullptr, read::Text),
    Property("IsDirectory", VT_BOOL, 0, kFil, nullptr, read::Flag),
    Property("Path", VT_BSTR, 0, kFil, nullptr, read::Text),
    Property("SimpleName", VT_BSTR, 0, kFil, nullptr, SimpleName),
    Property("Extension", VT_BSTR, 0, kFil, nullptr, Extension),
    Property("NameMinusExtension", VT_BSTR, 0, kFil, nullptr, NameMinusExtension),
    Relationship(3, "DYX", "DYX", 0, kFil, "Repository", fill::Object),
    Relationship(3, "View", "View", 0, kFil, nullptr, fill::ObjectOrNone),
};

// Read, Write and Execute of the three bits at `shift`.
void Permissions(CVcObject& object, FRWArtifactAdapterCollection* result, int shift) {
  // The mask keeps three of the mode's bits. With octal 754, shift 6 leaves 7 and adds Read, Write
  // and Execute; shift 3 leaves 5 and adds Read and Execute; shift 0 leaves 4 and adds Read alone.
  // If none of the bits is set, the result stays empty.
  const long bits = (object.Tool(kEle).Number("Permissions") >> shift) & 7;
  if (bits & 4) AddText(result, Kind::Name, "Read");
  if (bits & 2) AddText(result, Kind::Name, "Write");
  if (bits & 1) AddText(result, Kind::Name, "Execute");
}
// The shifts follow the usual octal layout, one digit of three bits for each class: owner 6, group
// 3, others 0.
void OwnerPermissions(CVcObject& o, const MemberRow&, FRWArtifactAdapterCollection* r) { Permissions(o, r, 6); }
void GroupPermissions(CVcObject& o, const MemberRow&, FRWArtifactAdapterCollection* r) { Permissions(o, r, 3); }
void OtherPermissions(CVcObject& o, const MemberRow&, FRWArtifactAdapterCollection* r) { Permissions(o, r, 0); }

// Version 0 of the element's main branch, or message 6827.
IUnknownPtr RootVersionOf(CVcObject& object) {
  // The version is found by path: an ExtendedPath of "a.c@@" becomes "a.c@@\main\0". The full path
  // is also the insert of the message, so the reader sees exactly what was looked up.
  const _bstr_t path = object.Tool(kFil).Text("ExtendedPath") + _bstr_t("\\main\\0");
  IUnknownPtr version = ApplicationTool().Lookup("Version", path);
  if (!version) throw FRWException(kVersionNotFound, path);
  return version;
}

// RootVersionOf raises the message itself when there is no such version, so the result is added
// without a test here.
void RootVersion(CVcObject& object, const MemberRow&, FRWArtifactAdapterCollection* result) {
  AddNative(result, "Version", RootVersionOf(object));
}

// Depth first from a branch: each version, then the branches sprouting from it.
void WalkBranch(IUnknown* branch, FRWArtifactAdapterCollection* result, bool branches) {
  // The flag selects what is added; the walk is the same in both modes. Suppose main has versions
  // 0, 1 and 2, and branch b with versions 0 and 1 sprouts from main's version 1. Version mode
  // then gives main 0, main 1, b 0, b 1, main 2, and branch mode gives main, b. A branch is added
  // on entry, so it comes before the branches below it.
  if (branches) AddNative(result, "Branch", branch);
  IKvCollectionPtr versions = ToolInterface(branch, kBra).Collection("Versions");
  const long count = versions ? versions->Count() : 0;
  for (long i = 1; i <= count; ++i) {
    const IUnknownPtr version = versions->Item(i);
    if (!branches) AddNative(result, "Version", version);
    // Most versions have no branches sprouting from them, so a collection that is not given counts
    // as zero here.
    IKvCollectionPtr subBranches = ToolInterface(version, kVer).TryCollection("SubBranches");
    const long subCount = subBranches ? subBranches->Count() : 0;
    // The recursion goes one level deeper for each nested branch, so its depth follows the nesting
    // of branches and not the number of versions.
    for (long j = 1; j <= subCount; ++j) WalkBranch(subBranches->Item(j), result, branches);
  }
}

void AllBranches(CVcObject& object, const MemberRow&, FRWArtifactAdapterCollection* result) {
  // The main branch is reached through its version 0. An element without that version raises
  // message 6827 from RootVersionOf, while a version that gives no branch leaves the result empty.
  const IUnknownPtr main = ToolInterface(RootVersionOf(object), kVer).Object("Branch");
  if (main) WalkBranch(main, result, true);
}

void AllVersions(CVcObject& object, const MemberRow&, FRWArtifactAdapterCollection* result) {
  // This is the walk of AllBranches with the other flag. Both visit each version of the element,
  // so asking for the branches costs about as much as asking for the versions.
  const IUnknownPtr main = ToolInterface(RootVersionOf(object), kVer).Object("Branch");
  if (main) WalkBranch(main, result, false);
}

void AllCheckedOutFiles(CVcObject& object, const MemberRow&, FRWArtifactAdapterCollection* result) {
  // The query expects an array of paths, so the single path is put in a one-element array of
  // variants.
  SAFEARRAY* paths = SafeArrayCreateVector(VT_VARIANT, 0, 1);
  if (!paths) _com_issue_error(E_OUTOFMEMORY);
  _variant_t query;
  // From here the variant owns the array and frees it on leaving the function, also when one of
  // the checks below throws. The array must therefore not be destroyed separately.
  query.vt = VT_ARRAY | VT_VARIANT;
  query.parray = paths;
  LONG at = 0;
  _variant_t path(object.Tool(kFil).Text("ExtendedPath"));
  // SafeArrayPutElement stores a copy, so the path variant and the array each free their own text.
  vorm::com::CheckResult(SafeArrayPutElement(paths, &at, &path.GetVARIANT()), nullptr, GUID_NULL);
  IKvApplicationPtr application = Application();
  IKvCollection* files = nullptr;
  vorm::com::CheckResult(application->raw_CheckedOutFiles(query, 0, 0, &files), application, IKvApplication::iid);
  // The raw call hands over a collection that already carries a reference. Passing false makes the
  // smart pointer take that reference over; adding another would leak the collection.
  AddItems(result, "CheckedOutFile", IKvCollectionPtr(files, false));
}

void Triggers(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result) {
  IKvCollectionPtr items = object.Tool(kEle).TryCollection(member.ToolMember());
  const long count = items ? items->Count() : 0;
  // The element is passed along as each trigger's owner. OnInheritanceList later asks that owner
  // whether it is a directory and raises E_POINTER when there is none, so the triggers must not be
  // added without it.
  for (long i = 1; i <= count; ++i) AddAttached(result, Kind::Trigger, &object, items->Item(i));
}

// CheckedOutFile and AllCheckedOutFiles are declared as relationships to Version, yet the objects
// they add are named CheckedOutFile. Master is read through the file interface because that is
// where the element's Repository is asked for.
constexpr MemberRow kElement[] = {
    Property("ElementType", VT_BSTR, 0, kEle, nullptr, read::Text),
    Property("Group", VT_BSTR, 0, kEle, nullptr, read::Text),
    Property("Master", VT_BSTR, 0, kFil, "Repository", read::Master),
    Property("Owner", VT_BSTR, 0, kEle, nullptr, read::Text),
    Relationship(3, "OwnerPermissions", "Name", 1, kEle, nullptr, OwnerPermissions),
    Relationship(3, "GroupPermissions", "Name", 1, kEle, nullptr, GroupPermissions),
    Relationship(3, "OtherPermissions", "Name", 1, kEle, nullptr, OtherPermissions),
    Relationship(3, "RootVersion", "Version", 0, kEle, nullptr, RootVersion),
    Relationship(3, "CheckedOutFile", "Version", 0, kEle, nullptr, fill::ObjectOrNone, "CheckedOutFile"),
    Relationship(3, "AllCheckedOutFiles", "Version", 1, kEle, nullptr, AllCheckedOutFiles),
    Relationship(3, "AllVersions", "Version", 1, kEle, nullptr, AllVersions),
    Relationship(3, "AllBranches", "Branch", 1, kEle, nullptr, AllBranches),
    Relationship(3, "ParentDirectory", "Element", 0, kEle, nullptr, fill::ObjectOrNone),
    Relationship(1, "Triggers", "Trigger", 1, kEle, nullptr, Triggers),
};

void VersionNumber(CVcObject& object, const MemberRow&, VARIANT* value) {
  // The property is a text and not a number because a checked-out version reports "CHECKEDOUT" in
  // place of its number. The flag is tested first, and the number is read only for a version that
  // is checked in: 7 gives "7".
  ToolInterface version = object.Tool(kVer);
  const std::string text = version.Flag("IsCheckedOut") ? "CHECKEDOUT" : std::to_string(version.Number("VersionNumber"));
  *value = _variant_t(text.c_str()).Detach();
}

void Labels(CVcObject& object, const MemberRow& member, FRWArtifactAdapterCollection* result) {
  // Each label is tied to the version it was found on. This matches LocateLabel, which looks a
  // label up under a parent version.
  IKvCollectionPtr items = object.Tool(kVer).TryCollection(member.ToolMember());
  const long count = items ? items->Count() : 0;
  for (long i = 1; i <= count; ++i) AddAttached(result, Kind::Label, &object, items->Item(i));
}

// The names in a folder of the file system but "." and "..", in the order
// the listing gives; none when the folder cannot be listed. The tool's paths
// separate folders with backslashes, which the listing reads as such.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  // In a Windows search "*.*" matches every name, including those without a dot. A folder "C:\src"
  // is searched as "C:\src\*.*".
  HANDLE search = FindFirstFileA((folder + "\\*.*").c_str(), &found);
  // A failed search returns INVALID_HANDLE_VALUE and not null, so a null test would miss it. There
  // is no handle to close in that case.
  if (search == INVALID_HANDLE_VALUE) return names;
  // FindFirstFileA has already delivered the first entry, so the body runs before the next one is
  // asked for. A while loop here would lose that entry.
  do {
    // The name is copied because the next call overwrites the buffer.
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

// The versions of a directory version's entries, each found by the
// directory's path, a backslash and its name; entries the tool does not
// know or refuses to look up are left out. The names are taken as UTF-8,
// the file system's bytes here, not converted to another code page, which
// would lose every name outside it.
void VersionsInDirectory(CVcObject& object, const MemberRow&, FRWArtifactAdapterCollection* result) {
  ToolInterface file = object.Tool(kFil);
  // Anything that is not a directory has no entries, and the relationship stays empty without
  // touching the file system.
  if (!file.Flag("IsDirectory")) return;
  const std::string folder = Narrow(file.Text("Path"));
  const std::vector<std::string> entries = FolderEntries(folder);
  if (entries.empty()) return;
  ToolInterface application = ApplicationTool();
  for (const std::string& entry : entries) {
    const std::string path = folder + "\\" + entry;
    IUnknown* version = nullptr;
    // The raw call is used so that the result code can be inspected. The two codes tested next
    // drop only this entry, whereas any other failure goes to CheckResult and is reported as an
    // error.
    const HRESULT hr = application.Get()->raw_Lookup(_bstr_t("Version"), _bstr_t(path.c_str()), &version);
    if (hr == E_FAIL || hr == E_INVALIDARG) continue;
    vorm::com::CheckResult(hr, application.Get(), IKvApplication::iid);
    // The lookup returned a counted reference, and false lets the smart pointer take it over
    // without adding another.
    AddNative(result, "Version", IUnknownPtr(version, false));
  }
}

void VersionActivity(CVcObject& object, const MemberRow&, FRWArtifactAdapterCollection* result) {
  IKvApplicationPtr application = Application();
  IUnknown* activity = nullptr;
  // The activity is asked of the application, with the version as the argument, and not of the
  // version itself. The returned pointer already carries its reference, which the smart pointer
  // below takes over.
  vorm::com::CheckResult(application->raw_ActivityOf(object.Tool(kVer).Get(), &activity), application,
                         IKvApplication::iid);
  AddNative(result, "Activity", IUnknownPtr(activity, false));
}

// VersionNumber, Labels, VersionsInDirectory and Activity are filled by the functions above; the
// other rows use the shared readers. The path properties are not repeated here, since they are
// declared in kFile.
constexpr MemberRow kVersion[] = {
    Property("VersionNumber", VT_BSTR, 0, kVer, nullptr, VersionNumber),
    Property("IsCheckedOut", VT_BOOL, 0, kVer, nullptr, read::Flag),
    Property("IsDifferent", VT_BOOL, 0, kVer, nullptr, read::FlagFalseOnFail),
    Property("IsHijacked", VT_BOOL, 0, kVer, nullptr, read::Flag),
    Property("IsLatest", VT_BOOL, 0, kVer, nullptr, read::Flag),
    Property("Identifier", VT_BSTR, 0, kVer, nullptr, read::Text),
    Relationship(3, "Predecessor", "Version", 0, kVer, nullptr, fill::ObjectOrNone),
    Relationship(3, "Element", "Element", 0, kVer, nullptr, fill::Object),
    Relationship(3, "Branch", "Branch", 0, kVer, nullptr, fill::Object),
    Relationship(3, "SubBranches", "Branch", 1, kVer, nullptr, fill::CollectionOrNone),
    Relationship(1, "Labels", "Label", 1, kVer, nullptr, Labels),
    Relationship(3, "ParentDirectory", "Version", 0, kVer, nullptr, fill::ObjectOrNone),
    Relationship(3, "VersionsInDirectory", "Version", 1, kVer, nullptr, VersionsInDirectory),
    Relationship(3, "Activity", "Activity", 0, kVer, nullptr, VersionActivity),
};

const IID& kCof = IID_CheckedOutFile;
constexpr MemberRow kCheckedOutFile[] = {
    Property("IsReserved", VT_BOOL, 0, kCof, nullptr, read::Flag),
    Relationship(3, "ByView", "View", 0, kCof, nullptr, fill::ObjectOrNone),
};

void BranchElement(CVcObject& object, const MemberRow&, FRWArtifactAdapterCollection* result) {
  // A branch reaches its element through the version it sprouts from. A branch without a branch
  // point leaves the relationship empty.
  const IUnknownPtr branchPoint = object.Tool(kBra).TryObject("BranchPointVersion");
  if (branchPoint) AddNative(result, "Element", ToolInterface(branchPoint, kVer).Object("Element"));
}

// ExtendedPath is also the name of the locator key, and its text is what LocateBranch receives as
// argument 1.
constexpr MemberRow kBranch[] = {
    Property("Master", VT_BSTR, 0, kBra, "Repository", read::Master),
    Property("ExtendedPath", VT_BSTR, 3, kBra, nullptr, read::ObjectName),
    Property("BranchPath", VT_BSTR, 0, kBra, nullptr, read::Text),
    Relationship(3, "Type", "BranchType", 0, kBra, nullptr, fill::Object),
    Relationship(3, "BranchPointVersion", "Version", 0, kBra, nullptr, fill::ObjectOrNone),
    Relationship(3, "Element", "Element", 0, kBra, nullptr, BranchElement),
    Relationship(3, "Versions", "Version", 1, kBra, nullptr, fill::CollectionOrNone),
    Relationship(3, "LatestVersion", "Version", 0, kBra, nullptr, fill::ObjectOrNone),
    Relationship(3, "DYX", "DYX", 0, kBra, "Repository", fill::Object),
};

bool LocateElement(FRWArguments& arguments, FRWInternalObjectReference& result) {
  return LocateInApplication(arguments, result, "Element", kElementNotFound);
}
bool LocateVersion(FRWArguments& arguments, FRWInternalObjectReference& result) {
  return LocateInApplication(arguments, result, "Version", kVersionNotFound);
}
bool LocateCheckedOutFile(FRWArguments& arguments, FRWInternalObjectReference& result) {
  return LocateInApplication(arguments, result, "CheckedOutFile", kCheckOutNotFound);
}

// The branch of the version a path names; a version-extended path that
// names the branch itself finds its version 0.
bool LocateBranch(FRWArguments& arguments, FRWInternalObjectReference& result) {
  std::string path = Narrow(ArgumentText(arguments, 1));
  // The "@@" marks a version-extended path. Only such a path can name a branch directly, so only
  // then is a failed first lookup given a second try.
  const bool extended = path.find("@@") != std::string::npos;
  ToolInterface application = ApplicationTool();
  IUnknownPtr version;
  // "a.c@@\main\3" names a version and succeeds at once, giving the branch main. "a.c@@\main"
  // names the branch itself, and the lookup may throw or find nothing; both outcomes lead to the
  // second lookup. For a path without "@@" the error goes on to the caller.
  try {
    version = application.Lookup("Version", path.c_str());
  } catch (const _com_error&) {
    if (!extended) throw;
  }
  if (!version && extended) {
    // One trailing separator is removed first, so "a.c@@\main\" and "a.c@@\main" both become
    // "a.c@@\main\0" instead of getting a doubled backslash.
    if (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    version = application.Lookup("Version", (path + "\\0").c_str());
  }
  // Unlike the other locators of these types, this one reports an unknown path by returning false,
  // without a message of its own.
  if (!version) return false;
  const IUnknownPtr branch = ToolInterface(version, kVer).Object("Branch");
  return branch && result.SetNativeObjectByTypeName(u"Branch", branch);
}

// The four types that use this share locator number 1 and a single key. The key's name must stay
// that of the ExtendedPath property, whose text the Locate functions read as argument 1.
void RegisterPathLocator(FRWTypeRegistration& registration, FRWAbsoluteLocator locate) {
  registration.RegisterAbsoluteLocator(1, locate, 15);
  registration.RegisterLocatorKey(1, 1, u"ExtendedPath", _variant_t(), 1);
}

}  // namespace

// File gets members but no locator here, so nothing in its registration finds a plain File by
// path.
void RegisterFile(FRWTypeRegistration& registration) {
  registration.GetType()->SetProvidesTypes(false);
  RegisterMembers(registration, kFile);
}

// The lock members come before the element's own, as in the other lockable types; the order of the
// two calls fixes the member numbers.
void RegisterElement(FRWTypeRegistration& registration) {
  registration.GetType()->SetProvidesTypes(false);
  RegisterLockMembers(registration);
  RegisterMembers(registration, kElement);
  RegisterPathLocator(registration, LocateElement);
}

void RegisterVersion(FRWTypeRegistration& registration) {
  registration.GetType()->SetProvidesTypes(false);
  RegisterMembers(registration, kVersion);
  RegisterPathLocator(registration, LocateVersion);
}

void RegisterCheckedOutFile(FRWTypeRegistration& registration) {
  registration.GetType()->SetProvidesTypes(false);
  RegisterMembers(registration, kCheckedOutFile);
  RegisterPathLocator(registration, LocateCheckedOutFile);
}

// As with Element, the shared lock group is registered first and takes the lower numbers.
void RegisterBranch(FRWTypeRegistration& registration) {
  registration.GetType()->SetProvidesTypes(false);
  RegisterLockMembers(registration);
  RegisterMembers(registration, kBranch);
  RegisterPathLocator(registration, LocateBranch);
}

}  // namespace kestrove
