// The type "Project" (project.h): locating and opening a project, its
// relationships, and the requirements and use cases of its linked tools.
#include "adapters/testing/project.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "adapters/framework/secretvariant.h"
#include "adapters/testing/adapterinstance.h"
#include "adapters/testing/typehelpers.h"
#include "adapters/testing/types.h"
#include "platform/com/oleobject.h"
#include "platform/com/runtime.h"
#include "platform/secrets/secrets.h"
#include "platform/win/codepage.h"

namespace wrenmark {
namespace {

constexpr DWORD kToolContext = 0x17;

CProject& AsProject(CElement& element) { return static_cast<CProject&>(element); }

HRESULT Text(const std::u16string* text, VARIANT* value) {
  value->vt = VT_BSTR;
  value->bstrVal = text ? SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text->data()), static_cast<UINT>(text->size()))
                        : nullptr;
  return S_OK;
}

HRESULT GetName(CElement& element, VARIANT* value) {
  IUnknownPtr automation = AsProject(element).GetAutomationObject();
  if (!automation) _com_issue_error(E_POINTER);
  _variant_t name(ToolText(automation, 87, DISPATCH_PROPERTYGET));
  *value = name.Detach();
  return S_OK;
}

HRESULT GetPath(CElement& element, VARIANT* value);

HRESULT GetDirectory(CElement& element, VARIANT* value) {
  IUnknownPtr automation = AsProject(element).GetAutomationObject();
  if (!automation) _com_issue_error(E_POINTER);
  const std::u16string path = WideText(ToolText(automation, 86, DISPATCH_PROPERTYGET));
  // Up to and with the last separator, a slash or a backslash: the paths
  // of this system use slashes, and cutting at a backslash alone would give
  // every project an empty directory.
  const size_t last = path.find_last_of(u"/\\");
  const std::u16string directory = last == std::u16string::npos ? std::u16string() : path.substr(0, last + 1);
  return Text(&directory, value);
}

// The collection that the project's tool object `F` answers for `Id`,
// walked into elements of T made for the project.
template <class T, From F, DISPID Id, const IID& Item>
bool InProject(CElement& project, FRWArtifactAdapterCollection* result) {
  return WalkInto<T>(Holder(project, F), Id, DISPATCH_PROPERTYGET, StandardForm(Item), &project, result);
}

// What the walk over a linked tool's elements collects.
struct LinkedWalk {
  CProject& project;
  FRWArtifactAdapterCollection* result;
  IUnknown* link;
  const char16_t* leafType;   // "Requirement" or "UseCase"
  unsigned long refused;      // the message when an element cannot be made
  SeenObjects seen;           // leaves and containers
};

// One container's children being walked: the collection, its count (read
// once) and the position reached.
struct OpenCollection {
  IUnknownPtr collection;
  long count;
  long position;
};

OpenCollection Open(IUnknown* collection) {
  if (!collection) _com_issue_error(E_POINTER);
  return OpenCollection{collection, ToolNumber(collection, 1, DISPATCH_PROPERTYGET), 0};
}

// Depth first: a container's children come before the elements after it.
// The walk has no depth limit: every container is met once (the identity
// set holds them too), so packages that hold each other end it, and the
// open containers are kept on a list of their own rather than on the call
// stack, so packages nested to any depth are walked whole.
template <class T>
void CollectLinked(LinkedWalk& walk, IUnknown* top) {
  std::vector<OpenCollection> open{Open(top)};
  while (!open.empty()) {
    OpenCollection& at = open.back();
    if (at.position >= at.count) {
      open.pop_back();
      continue;
    }
    const long position = ++at.position;
    IUnknownPtr element = QueryTool(ToolObject(at.collection, 2, DISPATCH_PROPERTYGET, {I4(position)}), iid::TestInput);
    if (!element) _com_issue_error(E_POINTER);
    if (!walk.seen.First(element)) continue;  // reached before
    const std::u16string type = WideText(ToolText(element, 2, DISPATCH_PROPERTYGET));
    if (type.find(walk.leafType) != std::u16string::npos) {
      cBusArtifactFact fact(&walk.project, T::Descriptor().typeName, nullptr, walk.result);
      if (!MakeArtifact<T>(element, fact)) throw FRWException(walk.refused);
      continue;
    }
    const _bstr_t node = ToolText(element, 5, DISPATCH_PROPERTYGET);
    IUnknownPtr children = ToolObject(walk.link, 20, DISPATCH_METHOD, {_variant_t(node)});
    if (!children) _com_issue_error(E_POINTER);
    if (ToolNumber(children, 1, DISPATCH_PROPERTYGET) > 0)
      open.push_back(Open(QueryTool(children, iid::TestInputCollection)));
  }
}

// The links to the tool of that name: logged on with the project's
// log-in, their linked projects walked into elements of T.
template <class T>
void CollectFromLinks(CProject& project, FRWArtifactAdapterCollection* result, const char16_t* toolName,
                      const char16_t* leafType, unsigned long noProject, unsigned long refused) {
  IUnknownPtr automation = project.GetAutomationObject();
  if (!automation) _com_issue_error(E_POINTER);
  IUnknownPtr links = QueryTool(ToolObject(automation, 38, DISPATCH_PROPERTYGET), iid::Collection);
  if (!links) return;
  LinkedWalk walk{project, result, nullptr, leafType, refused, {}};
  const long count = ToolNumber(links, 1, DISPATCH_PROPERTYGET);
  for (long position = 1; position <= count; ++position) {
    IUnknownPtr link = QueryTool(ToolObject(links, 2, DISPATCH_PROPERTYGET, {I4(position)}), iid::ToolLink);
    if (!link) _com_issue_error(E_POINTER);
    IUnknownPtr tool = ToolObject(link, 11, DISPATCH_METHOD);
    if (!tool) _com_issue_error(E_POINTER);
    if (WideText(ToolText(tool, 5, DISPATCH_PROPERTYGET)) != toolName) continue;
    _bstr_t user(reinterpret_cast<const OLECHAR*>(project.UserName().c_str()));
    const SecretVariant password(project.Password());
    ToolInvoke(link, 14, DISPATCH_METHOD, {_variant_t(user), password.value()});
    IUnknownPtr linked = ToolObject(link, 34, DISPATCH_METHOD);
    if (!linked) throw FRWException(noProject);
    walk.link = link;
    CollectLinked<T>(walk, QueryTool(linked, iid::TestInputCollection));
  }
}

bool GetRequirements(CElement& e, FRWArtifactAdapterCollection* r) {
  try {
    CollectFromLinks<CRequirement>(AsProject(e), r, u"Halvern Sarvent", u"Requirement", kMsgCannotLocateRequirement,
                                   kMsgCannotLocateRequirement);
  } catch (long code) {
    if (code < 0) throw;
    // The linked tool refused (its log-on, a lookup): what was found so far
    // stands, and the log says the list ended early, so that a report
    // shorter than the linked tool's list is explained.
    TraceToolError(FRWFormatMessage(u"Gorvane Adapter: the requirements of the linked tool end early (%1!x!)", code));
  }
  return true;
}

bool GetUseCases(CElement& e, FRWArtifactAdapterCollection* r) {
  ToolErrorSwitchGuard reportEveryFailure;
  CollectFromLinks<CUseCase>(AsProject(e), r, u"Halvern Zelt", u"UseCase", kMsgNoZeltModels, kMsgCannotLocateUseCase);
  return true;
}

bool AddScript(CElement& e, FRWInternalObjectReference& result, FRWArguments&) {
  IUnknownPtr repository = AsProject(e).GetRepository();
  if (!repository) _com_issue_error(E_POINTER);
  IUnknownPtr script = ToolObject(repository, 14, DISPATCH_METHOD);
  if (!script) throw FRWException(kMsgCannotAddScript);
  auto& reference = static_cast<FRWInternalCOMObjectReference&>(result);
  return reference.SetCOMObjectOfType(u"Script", script);
}

void DeleteScript(CElement& e, FRWInternalObject* target, long) {
  CItem* item = AsItem(target, u"Script");
  IUnknownPtr script = item ? QueryTool(item->GetNativeObject(), iid::Script) : IUnknownPtr();
  IUnknownPtr repository = AsProject(e).GetRepository();
  if (!script || !repository) _com_issue_error(E_POINTER);
  const _bstr_t id = ToolText(script, 6, DISPATCH_PROPERTYGET);
  // With the switch on, a refusal of the tool that is specific to its
  // interface becomes the plain code 0, which the core reads as success: a
  // script the tool did not delete would be reported deleted.
  ToolErrorSwitchGuard reportEveryFailure;
  ToolInvoke(repository, 16, DISPATCH_METHOD, {_variant_t(id)});
}

TypeEntry ScriptsEntry() {
  TypeEntry entry =
      Relationship(u"Scripts", u"Script", 1, true, &InProject<CScript, From::kRepository, 17, iid::Script>);
  entry.add = &AddScript;
  entry.remove = &DeleteScript;
  return entry;
}

const TypeEntry kMembers[] = {
    Property(u"Name", VT_BSTR, 4, &GetName),
    Property(u"Path", VT_BSTR, 1, &GetPath),
    Property(u"Directory", VT_BSTR, 2, &GetDirectory),
    ScriptsEntry(),
    Relationship(u"Sessions", u"Session", 1, true, &InProject<CSession, From::kRepository, 4, iid::Session>),
    Relationship(u"TestPlans", u"TestPlan", 1, true, &InProject<CTestPlan, From::kAutomation, 8, iid::TestPlan>),
    Relationship(u"Iterations", u"Iteration", 1, true,
                 &InProject<CIteration, From::kAutomation, 17, iid::Iteration>),
    Relationship(u"Builds", u"Build", 1, true, &InProject<CBuild, From::kAutomation, 64, iid::Build>),
    Relationship(u"Computers", u"Computer", 1, true, &InProject<CComputer, From::kAutomation, 25, iid::Computer>),
    Relationship(u"Users", u"User", 1, true, &InProject<CUser, From::kUserAdministration, 2, iid::User>),
    Relationship(u"Groups", u"Group", 1, true, &InProject<CGroup, From::kUserAdministration, 1, iid::Group>),
    Relationship(u"Requirements", u"Requirement", 1, true, &GetRequirements),
    Relationship(u"UseCases", u"UseCase", 1, true, &GetUseCases),
    Relationship(u"Suites", u"Suite", 1, true, &InProject<CSuite, From::kAutomation, 84, iid::Suite>),
    EndOfMembers(),
};

// Locator arguments count from 2 within the locator; the bindings and the
// argument report count them from 1.
const LocatorEntry kLocators[] = {
    {.kind = kLocator, .subkind = kAbsolute, .flags = 15, .number = 1, .label = u"Direct",
     .absolute = &CProject::LocateDirect},
    Key(2, u"Path"),
    Argument(3, u"UserName", VT_BSTR, 6, false),
    Argument(4, u"Password", VT_BSTR, 7, false),
    EndOfLocators(),
};

std::u16string ArgumentWideText(FRWArguments& arguments, const OLECHAR* name) { return WideText(ArgumentText(arguments, name)); }

// The test manager's automation object, created and started; a failure
// is the locate's failure (101 with the COM error's text), whatever its
// facility: a test manager whose class is not registered fails with a code
// of the interface facility, which the error switch would turn into
// success with no project, and the caller would never learn why.
IUnknownPtr StartTestManager() {
  try {
    ToolErrorSwitchGuard reportEveryFailure;
    IUnknown* created = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_TestManager, nullptr, kToolContext, IUnknown::iid, reinterpret_cast<void**>(&created));
    if (FAILED(hr)) _com_issue_error(hr);
    IUnknownPtr object(created, false);
    hr = OleRun(object);
    if (FAILED(hr)) _com_issue_error(hr);
    IUnknownPtr automation = QueryTool(object, iid::Automation);
    if (!automation) _com_issue_error(E_NOINTERFACE);
    return automation;
  } catch (const _com_error& error) {
    throw FRWException::WithCode(FRWException::FromComError(error), kMsgCannotLocateProject);
  }
}

// Opens the project in the tool with the log-in; the password's copy for
// the call is wiped after it.
void OpenInTool(IUnknown* automation, const std::u16string& path, const std::u16string& user,
                const std::u16string& password) {
  const SecretVariant secret(password);
  try {
    ToolErrorSwitchGuard reportEveryFailure;
    ToolInvoke(automation, 1, DISPATCH_METHOD,
               {I4(0), _variant_t(reinterpret_cast<const OLECHAR*>(path.c_str())),
                _variant_t(reinterpret_cast<const OLECHAR*>(user.c_str())), secret.value(), I4(0)});
  } catch (const _com_error& error) {
    if (HRESULT_FACILITY(error.Error()) != 4) throw;
    // The tool refused the log-in or the project: access denied, so that
    // the caller may ask for another log-in; the error carries the tool's
    // reason ("Cannot locate Project - ..."), so the caller can say why.
    const FRWException refusal = FRWException::WithCode(FRWException::FromComError(error), kMsgCannotLocateProject);
    RaiseWithText(E_ACCESSDENIED, refusal.GetMessage());
  }
}

}  // namespace

SecretText::~SecretText() { vorm::secrets::WipeText(text_); }

namespace {

HRESULT GetPath(CElement& element, VARIANT* value) {
  return Text(AsProject(element).PathText(), value);
}

}  // namespace

CProject::CProject() {
  if (CWrenmarkAdapter* adapter = CWrenmarkAdapter::GetInstance()) adapter->AddProject(this);
  else listed_ = false;
}

CProject::~CProject() {
  if (listed_)
    if (CWrenmarkAdapter* adapter = CWrenmarkAdapter::GetInstance()) adapter->RemoveProject(this);
  CloseInTool();
}

void CProject::CloseInTool() {
  IUnknownPtr automation = automation_;
  userAdministration_ = nullptr;
  repository_ = nullptr;
  automation_ = nullptr;
  if (!automation) return;
  try {
    ToolInvoke(automation, 2, DISPATCH_METHOD);
  } catch (const _com_error& error) {
    const _bstr_t description = error.Description();
    TraceToolError(FRWFormatMessage(u"Gorvane Adapter: the project could not be closed (%1!x!: %2)",
                                    static_cast<long>(error.Error()), description));
  } catch (long code) {
    TraceToolError(FRWFormatMessage(u"Gorvane Adapter: the project could not be closed (%1!x!)", code));
  }
}

const TypeDescriptor& CProject::Descriptor() {
  static const TypeDescriptor descriptor{u"Project", kMembers, std::size(kMembers), kLocators, std::size(kLocators),
                                         iid::Automation};
  return descriptor;
}

void CProject::Register(FRWTypeRegistration& registration) {
  FRWTypeRegistration copy(registration);
  RegisterMembers(copy, Descriptor());
  RegisterLocators(copy, Descriptor());
  // A binding the core refuses is no error.
  copy.RegisterArgumentBinding(1, u"Path", u"Path");
  copy.RegisterArgumentBinding(2, u"UserName", nullptr);
  copy.GetType()->TypeCallback = &CProject::ReportLocatorArguments;
}

HRESULT CProject::SetNativeObject(IUnknown* object) {
  automation_ = QueryTool(object, iid::Automation);
  if (!automation_) _com_issue_error(E_POINTER);
  repository_ = ToolObject(automation_, 9, DISPATCH_PROPERTYGET);
  if (!repository_) {
    automation_ = nullptr;
    return E_FAIL;
  }
  userAdministration_ = ToolObject(automation_, 69, DISPATCH_PROPERTYGET);
  if (!userAdministration_) {
    repository_ = nullptr;
    automation_ = nullptr;
    return E_FAIL;
  }
  return CElement::SetNativeObject(object);
}

void CProject::SetLoginFromFactory(const cBusProjectFact& fact) {
  path_ = fact.path;
  userName_ = fact.userName;
  password_ = fact.password;
}

const std::u16string& CProject::UserName() const {
  static const std::u16string none;
  return userName_ ? *userName_ : none;
}

const std::u16string& CProject::Password() const {
  static const std::u16string none;
  return password_ ? password_->text() : none;
}

bool CProject::LocateDirect(FRWArguments& arguments, FRWInternalObjectReference& result) {
  auto path = std::make_shared<const std::u16string>(ArgumentWideText(arguments, u"Path"));
  auto user = std::make_shared<const std::u16string>(ArgumentWideText(arguments, u"UserName"));
  auto password = std::make_shared<const SecretText>(ArgumentWideText(arguments, u"Password"));
  if (user->empty()) throw static_cast<long>(E_PENDING);
  struct stat info {};
  if (stat(vorm::win::FromUtf16(*path).c_str(), &info) != 0) throw FRWException(516);

  IUnknownPtr automation = StartTestManager();
  OpenInTool(automation, *path, *user, password->text());

  CWrenmarkAdapter* adapter = CWrenmarkAdapter::GetInstance();
  FRWInternalObjectType* type = adapter ? adapter->FindTypeByName(u"Project") : nullptr;
  if (!type) {
    ToolInvoke(automation, 2, DISPATCH_METHOD);
    throw FRWException(kMsgWrongProjectType);
  }
  FRWObjectReference<CProject> project(new CProject());
  if (FAILED(project->SetNativeObject(automation))) {
    // A project without its repository or user administration is handed to
    // no one: each of its properties and relationships would fail with
    // E_POINTER, and the caller would hold a project it cannot read. It is
    // closed again in the tool, and the locate fails saying so (101).
    ToolInvoke(automation, 2, DISPATCH_METHOD);
    throw FRWException(kMsgCannotLocateProject);
  }
  cBusProjectFact login;
  login.path = path;
  login.userName = user;
  login.password = password;
  project->SetLoginFromFactory(login);
  return result.SetTypeById(type->GetTypeId(), project.Get());
}

long CProject::ReportLocatorArguments(FRWInternalObjectReference& reference, FRWLocatorSink& sink) {
  auto* project = dynamic_cast<CProject*>(reference.GetObject());
  auto text = [](const SharedText& value) {
    _variant_t v;
    v.vt = VT_BSTR;
    v.bstrVal = value ? SysAllocStringLen(reinterpret_cast<const OLECHAR*>(value->data()),
                                          static_cast<UINT>(value->size()))
                      : nullptr;
    return v;
  };
  _variant_t empty;
  empty.vt = VT_BSTR;
  empty.bstrVal = nullptr;
  sink.SetKeyValue(1, text(project ? project->path_ : nullptr));
  sink.SetKeyValue(2, text(project ? project->userName_ : nullptr));
  // The password is never handed out (an empty text): what the core writes
  // from this report, a locator text in a document or a log, may be kept,
  // and a password must not be kept in the clear. A locator written from
  // it is refused as access denied, so its reader asks for the log-in.
  sink.SetKeyValue(3, empty);
  return 0;
}

}  // namespace wrenmark
