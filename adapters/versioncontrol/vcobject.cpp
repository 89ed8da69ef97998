// The version-control adapter's internal objects and member routers (vcobject.h).
#include "adapters/versioncontrol/vcobject.h"

#include "adapters/versioncontrol/messages.h"
#include "adapters/versioncontrol/services.h"
#include "platform/com/oleauto.h"

namespace kestrove {
namespace {

// Wraps objects of the version-control tool for the adapter core and serves their members from
// tables. RegisterMembers declares each MemberRow and stores a router for it; when the core asks
// for a value or relationship, the router passes the CVcObject and the row to the row's own reader
// or filler. CVcObject's kind then decides which tool interface is asked for its context and its
// details. The functions at the end feed collections, either with tool objects under a type name
// or with the adapter's own attached and text objects.
constexpr const char* kKindNames[] = {
    "Region", "View", "DYXObject", "DYX", "Activity", "Hyperlink", "Branch", "AttributeType", "BranchType",
    "HyperlinkType", "LabelType", "TriggerType", "File", "Element", "Version", "CheckedOutFile", "KPMObject",
    "Baseline", "Component", "Folder", "Project", "Stream", "ProjectDYX", "ProjectPolicy", "Attribute", "Label",
    "Trigger", "Lock", "HistoryRecord", "Name", "Value"};
// Both tables are indexed by the numeric value of Kind, so they must keep the enum's order and
// length. Kind::DYX, for example, is 3 and finds "DYX" in each. A kind inserted in the enum alone
// would shift every later name.
constexpr const OLECHAR* kKindTexts[] = {
    u"Region", u"View", u"DYXObject", u"DYX", u"Activity", u"Hyperlink", u"Branch", u"AttributeType", u"BranchType",
    u"HyperlinkType", u"LabelType", u"TriggerType", u"File", u"Element", u"Version", u"CheckedOutFile", u"KPMObject",
    u"Baseline", u"Component", u"Folder", u"Project", u"Stream", u"ProjectDYX", u"ProjectPolicy", u"Attribute",
    u"Label", u"Trigger", u"Lock", u"HistoryRecord", u"Name", u"Value"};

class MemberPropertyRouter : public FRWPropertyRouter {
 public:
  // The row is kept by reference, not copied, so the table given to RegisterMembers must outlive
  // the registered type's routers.
  explicit MemberPropertyRouter(const MemberRow& member) : spec_(member) {}
  bool IsReadable() override { return true; }
  // The result is S_OK whenever the reader returns; a reader reports failure by throwing.
  HRESULT Get(VARIANT* value, FRWInternalObject* object) override {
    spec_.read(*FRWRouterTarget<CVcObject>(object), spec_, value);
    return S_OK;
  }

 private:
  const MemberRow& spec_;
};

class MemberRelationshipRouter : public FRWRelatedArtifactRouter {
 public:
  explicit MemberRelationshipRouter(const MemberRow& member) : spec_(member) {}
  // The filter is not consulted: the filler adds whatever it finds, and the answer is true even
  // when it adds nothing.
  bool GetRelated(FRWInternalObject* object, FRWArtifactAdapterCollection* collection, IRelatedArtifactFilter*,
                  long) override {
    spec_.fill(*FRWRouterTarget<CVcObject>(object), spec_, collection);
    return true;
  }
  // No relationship of this adapter answers a request for one artifact.
  bool GetSingle(FRWInternalObject*, FRWInternalObjectReference&, FRWArguments&) override { return false; }
  bool HasCollectionGetter() override { return true; }
  bool HasParameterizedGetter() override { return false; }
  bool IsSettable() override { return false; }

 private:
  const MemberRow& spec_;
};

// The fixed order in which a tool object's kind decides its type.
struct KindOrder {
  const IID* iid;
  const char* type;
};
// The first interface the object answers wins, so moving a row can change the type name an object
// gets.
constexpr KindOrder kTypeOrder[] = {
    {&Kestrove::IID_Repository, "DYX"},           {&Kestrove::IID_Activity, "Activity"},
    {&Kestrove::IID_Hyperlink, "Hyperlink"},      {&Kestrove::IID_Branch, "Branch"},
    {&Kestrove::IID_AttributeType, "AttributeType"}, {&Kestrove::IID_BranchType, "BranchType"},
    {&Kestrove::IID_HyperlinkType, "HyperlinkType"}, {&Kestrove::IID_LabelType, "LabelType"},
    {&Kestrove::IID_TriggerType, "TriggerType"},  {&Kestrove::IID_File, "File"},
    {&Kestrove::IID_Element, "Element"},          {&Kestrove::IID_Version, "Version"},
    {&Kestrove::IID_CheckedOutFile, "CheckedOutFile"}, {&Kestrove::IID_Baseline, "Baseline"},
    {&Kestrove::IID_Component, "Component"},      {&Kestrove::IID_Folder, "Folder"},
    {&Kestrove::IID_Project, "Project"},          {&Kestrove::IID_Stream, "Stream"},
    {&Kestrove::IID_ProjectRepository, "ProjectDYX"}};

// Sets `reference` to a tool object under a type name (nothing for null).
void SetNative(FRWInternalObjectReference& reference, const char* typeName, IUnknown* object) {
  if (object) reference.SetNativeObjectByTypeName(_bstr_t(typeName), object);
}

// The repository's tag that a tool object reports through `iid`.
std::string RepositoryTag(CVcObject& object, REFIID iid) {
  const IUnknownPtr repository = object.Tool(iid).Object("Repository");
  // A missing repository is raised here, so that no selector is built with nothing after its "@".
  if (!repository) _com_issue_error(E_POINTER);
  return Narrow(ToolInterface(repository, Kestrove::IID_Repository).Text("TagName"));
}

// A type object's kind, its selector's prefix, and whether its details
// need a repository (without one an attribute type shows nothing).
struct TypeObjectPrefix {
  Kind kind;
  const IID* iid;
  const char* prefix;
  bool needsRepository;
};
constexpr TypeObjectPrefix kTypeObjectPrefixes[] = {
    {Kind::AttributeType, &Kestrove::IID_AttributeType, "attype:", false},
    {Kind::BranchType, &Kestrove::IID_BranchType, "brtype:", true},
    {Kind::HyperlinkType, &Kestrove::IID_HyperlinkType, "hltype:", true},
    {Kind::LabelType, &Kestrove::IID_LabelType, "lbtype:", true},
    {Kind::TriggerType, &Kestrove::IID_TriggerType, "trtype:", true}};

// Null means the kind is not a type object. GetContextReference, CanShowDetails and ShowDetails
// rely on that in their default branches, so a new row in the table extends all three at once.
const TypeObjectPrefix* TypeObjectOf(Kind kind) {
  for (const TypeObjectPrefix& entry : kTypeObjectPrefixes)
    if (entry.kind == kind) return &entry;
  return nullptr;
}

// Details of a file kind: the details program on its parent directory's
// path (its own when it has no parent), then the graphical describe on its
// extended path.
void ShowFileDetails(CVcObject& object, REFIID iid) {
  // The parent is read through the caller's interface, but the paths through IID_File. For an
  // element /v/src/a.c whose parent is /v/src, the details program gets /v/src and the describe
  // gets the element's own extended path.
  ToolInterface file = object.Tool(iid);
  IUnknownPtr parent = file.Object("ParentDirectory");
  const std::string path =
      Narrow(parent ? ToolInterface(parent, Kestrove::IID_File).Text("Path") : object.Tool(Kestrove::IID_File).Text("Path"));
  ShowDetailsProgram(path);
  ShowGraphicalDescribe(Narrow(object.Tool(Kestrove::IID_File).Text("ExtendedPath")));
}

// The graphical describe of a type object on "prefix:name@tag".
void ShowTypeObjectDetails(CVcObject& object, const TypeObjectPrefix& type) {
  ToolInterface tool = object.Tool(*type.iid);
  const IUnknownPtr repository = tool.Object("Repository");
  // This test must come before the next one: it lets an attribute type without a repository end
  // quietly, while the other type objects go on to raise E_POINTER.
  if (!repository && !type.needsRepository) return;
  if (!repository) _com_issue_error(E_POINTER);
  // A label type REL1 in a repository tagged /proj gives "lbtype:REL1@/proj".
  ShowGraphicalDescribe(type.prefix + Narrow(tool.Text("Name")) + "@" +
                        Narrow(ToolInterface(repository, Kestrove::IID_Repository).Text("TagName")));
}

}  // namespace

const char* KindName(Kind kind) { return kKindNames[static_cast<int>(kind)]; }
const OLECHAR* KindText(Kind kind) { return kKindTexts[static_cast<int>(kind)]; }

// An empty _bstr_t can hold a null pointer, from which std::string must not be built, so the
// length is asked first.
std::string Narrow(const _bstr_t& text) { return text.length() ? static_cast<const char*>(text) : std::string(); }

_bstr_t VariantText(const VARIANT& value) {
  if (value.vt == VT_BSTR) return _bstr_t(value.bstrVal);
  _variant_t text;
  // The conversion writes to a separate variant, so the caller's value stays unchanged; a VT_I4 of
  // 42 comes back as "42".
  vorm::com::CheckResult(VariantChangeType(&text.GetVARIANT(), &value, 0, VT_BSTR), nullptr, GUID_NULL);
  return _bstr_t(text.bstrVal);
}

_bstr_t ArgumentText(FRWArguments& arguments, long position) {
  const _variant_t value = arguments.GetArgument(position);
  return VariantText(value);
}

ToolInterface CVcObject::Tool(REFIID iid) { return ToolInterface(GetNativeObject().GetInterfacePtr(), iid); }

HRESULT CVcObject::SetNativeObject(IUnknown* object) {
  if (object) {
    IDispatch* dispatch = nullptr;
    const HRESULT hr = object->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(&dispatch));
    if (FAILED(hr) && hr != E_NOINTERFACE) _com_issue_error(hr);
    // Only the outcome of the query matters here, so the reference it added is given back at once.
    // A raised failure leaves before the base class is given the new object.
    if (dispatch) dispatch->Release();
  }
  return FRWInternalCOMObject::SetNativeObject(object);
}

void CVcObject::SetAttachment(FRWInternalObject* owner, std::string selector, long index) {
  attachedOwner_ = owner;
  selector_ = std::move(selector);
  index_ = index;
}

// The reference is set only when a context is found; otherwise it stays as the caller passed it,
// so a caller can't take a return as proof of a context.
void CVcObject::GetContextReference(FRWInternalObjectReference& reference) {
  switch (kind_) {
    case Kind::Attribute:
    case Kind::Label:
    case Kind::Trigger:
    case Kind::Lock:
    case Kind::HistoryRecord:
      if (attachedOwner_) reference.SetInternalObject(attachedOwner_);
      return;
    case Kind::Stream:
      SetNative(reference, "Project", Tool(Kestrove::IID_Stream).Object("Project"));
      return;
    case Kind::Baseline:
      SetNative(reference, "Component", Tool(Kestrove::IID_Baseline).Object("Component"));
      return;
    case Kind::Activity: {
      ToolInterface activity = Tool(Kestrove::IID_Activity);
      // The stream takes precedence; an activity without one falls back to its repository.
      if (IUnknownPtr stream = activity.Object("Stream")) return SetNative(reference, "Stream", stream);
      return SetNative(reference, "DYX", activity.Object("Repository"));
    }
    case Kind::Project:
    case Kind::Component:
      SetNative(reference, "ProjectDYX", Tool(Kestrove::IID_KPMObject).Object("ProjectRepository"));
      return;
    case Kind::Folder: {
      ToolInterface folder = Tool(Kestrove::IID_Folder);
      // A root folder has the project repository as its context, which ends the climb through
      // parent folders.
      if (folder.Flag("IsRootFolder"))
        return SetNative(reference, "ProjectDYX", Tool(Kestrove::IID_KPMObject).Object("ProjectRepository"));
      return SetNative(reference, "Folder", folder.Object("ParentFolder"));
    }
    default:
      // Type objects have their repository as context. Kinds without a row, such as View or
      // Version, set nothing.
      if (const TypeObjectPrefix* type = TypeObjectOf(kind_))
        SetNative(reference, "DYX", Tool(*type->iid).Object("Repository"));
      return;
  }
}

// Must name the same kinds as ShowDetails, which does nothing for the others. True does not
// promise output: an attribute type without a repository still shows nothing.
bool CVcObject::CanShowDetails() {
  switch (kind_) {
    case Kind::DYX:
    case Kind::ProjectDYX:
    case Kind::Activity:
    case Kind::Element:
    case Kind::Version:
    case Kind::CheckedOutFile:
    case Kind::View:
      return true;
    default:
      return TypeObjectOf(kind_) != nullptr;
  }
}

void CVcObject::ShowDetails() {
  switch (kind_) {
    case Kind::DYX:
    case Kind::ProjectDYX:
      return ShowGraphicalDescribe("dyx:" + Narrow(Tool(Kestrove::IID_Repository).Text("TagName")));
    case Kind::Activity:
      // An activity fix12 in a repository tagged /proj is described as "activity:fix12@/proj".
      return ShowGraphicalDescribe("activity:" + Narrow(Tool(Kestrove::IID_Activity).Text("Name")) + "@" +
                                   RepositoryTag(*this, Kestrove::IID_Activity));
    case Kind::Element:
      return ShowFileDetails(*this, Kestrove::IID_Element);
    case Kind::Version:
    case Kind::CheckedOutFile:
      // A checked-out file is read through the version interface too, so it must offer that one as
      // well as IID_File.
      return ShowFileDetails(*this, Kestrove::IID_Version);
    case Kind::View:
      // A view is described by its bare tag, without a kind prefix.
      return ShowGraphicalDescribe(Narrow(Tool(Kestrove::IID_View).Text("TagName")));
    default:
      if (const TypeObjectPrefix* type = TypeObjectOf(kind_)) ShowTypeObjectDetails(*this, *type);
      return;
  }
}

// Detach hands ownership of the text to the caller, who must clear it. The old content of the
// variant is overwritten without being released, so it must come in owning nothing.
HRESULT CVcText::GetText(VARIANT* value) {
  *value = _variant_t(text_).Detach();
  return S_OK;
}

void RegisterMembers(FRWTypeRegistration& registration, std::span<const MemberRow> members) {
  ITypeRegistrar* registrar = registration.GetRegistrar();
  for (const MemberRow& member : members) {
    // Reset for each row, so that a member the core refuses can't be given the router of the row
    // before it.
    short id = 0;
    // The variant type alone tells the two sorts of row apart: a property row needs a reader, a
    // row with VT_EMPTY needs a filler and a target.
    if (member.vt != VT_EMPTY) {
      FRWCheck(registrar->RegisterProperty(registration.GetTypeId(), _bstr_t(member.name), member.vt, member.flags, -1, 0, 0,
                                           &id),
               registrar);
      if (id != 0) {
        registration.GetType()->SetPropertyType(id, member.vt);
        registration.GetType()->SetPropertyRouter(std::make_unique<MemberPropertyRouter>(member), id);
      }
    } else {
      FRWCheck(registrar->RegisterRelationship(registration.GetTypeId(), _bstr_t(member.name), member.mode, member.many, 0,
                                               _bstr_t(member.target), 0, 0, &id),
               registrar);
      if (id != 0) registration.GetType()->SetRelationshipRouter(std::make_unique<MemberRelationshipRouter>(member), id);
    }
  }
}

std::string TypeNameForObject(IUnknown* object) {
  if (!object) return "";
  for (const KindOrder& entry : kTypeOrder)
    if (QueryKind(object, *entry.iid)) return entry.type;
  throw FRWException(kUnknownObjectType);
}

void AddNative(FRWArtifactAdapterCollection* result, const char* typeName, IUnknown* object) {
  if (object) result->AddNativeObjectOfType(_bstr_t(typeName), object);
}

void AddItems(FRWArtifactAdapterCollection* result, const char* typeName, IKvCollection* items) {
  if (!items) return;
  const long count = items->Count();
  // Tool collections count from 1, so a count of 3 reads items 1, 2 and 3 and a count of 0 reads
  // none. A null item is passed over by AddNative.
  for (long i = 1; i <= count; ++i) AddNative(result, typeName, items->Item(i));
}

FRWObjectReference<CVcObject> MakeAttached(Kind kind, FRWInternalObject* owner, IUnknown* native,
                                           const std::string& selector, long index) {
  FRWObjectReference<CVcObject> made(new CVcObject(kind));
  made->SetAttachment(owner, selector, index);
  // This call can throw, and by now `made` holds the new object. Null is not filtered here as it
  // is in AddAttached.
  made->SetNativeObject(native);
  return made;
}

void AddAttached(FRWArtifactAdapterCollection* result, Kind kind, FRWInternalObject* owner, IUnknown* native,
                 const std::string& selector, long index) {
  // Checked before anything is made, so a null tool object adds no empty entry to the collection.
  if (!native) return;
  FRWObjectReference<CVcObject> made = MakeAttached(kind, owner, native, selector, index);
  result->AddObjectOfType(KindText(kind), made.Get());
}

// A text has no tool object behind it, so it is added as an internal object. Empty text is added
// as well.
void AddText(FRWArtifactAdapterCollection* result, Kind kind, const _bstr_t& text) {
  FRWObjectReference<CVcText> made(new CVcText(text));
  result->AddObjectOfType(KindText(kind), made.Get());
}

}  // namespace kestrove
