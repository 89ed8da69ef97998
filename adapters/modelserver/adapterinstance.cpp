// The model-server adapter's instance (adapterinstance.h).
#include "adapters/modelserver/adapterinstance.h"

#include <string>

#include "adapters/modelserver/classtree.h"
#include "adapters/modelserver/enumtexts.h"
#include "adapters/modelserver/messages.h"
#include "adapters/modelserver/serverids.h"
#include "adapters/modelserver/settings.h"
#include "adapters/modelserver/typemap.h"
#include "platform/com/errorinfo.h"
#include "platform/com/runtime.h"

namespace zeltpask {
namespace {

constexpr long kActionKind = 1;
constexpr long kActionFlags = 0;
constexpr long kSessionFlags = 0;
constexpr DWORD kAnyServerContext = CLSCTX_ALL;

}  // namespace

CZeltPaskAdapterInstance::CZeltPaskAdapterInstance()
    : FRWAdapterInstance(OwnStrings()), graphics_(std::make_unique<FRWGraphicsExport>()) {
  SetTypesAtInstanceOnly(true);
}

// Going away is no disconnect the core asked for: nothing is traced.
CZeltPaskAdapterInstance::~CZeltPaskAdapterInstance() { DropConnection(); }

CZeltPaskAdapterInstance* CZeltPaskAdapterInstance::GetInstance() {
  return dynamic_cast<CZeltPaskAdapterInstance*>(FRWAdapterInstance::GetInstance());
}

CZeltPaskAdapterInstance& Instance() {
  CZeltPaskAdapterInstance* instance = CZeltPaskAdapterInstance::GetInstance();
  if (instance == nullptr) _com_issue_error(E_POINTER);
  return *instance;
}

HRESULT CZeltPaskAdapterInstance::RegisterTypes(FRWTypeDeclarationTable& table) {
  DeclareTypes(table);
  return S_OK;
}

void CZeltPaskAdapterInstance::OnBeginAccess() {
  InitializeServer();
  BeginDataAccess();
}

void CZeltPaskAdapterInstance::OnEndAccess() {
  EndDataAccess();
  DisconnectServer();
}

void CZeltPaskAdapterInstance::OnDisconnect() {
  DisconnectServer();
  ResetInternalObjectInstanceCount();
}

bool CZeltPaskAdapterInstance::IsConnected() {
  std::lock_guard lock(mutex_);
  return server_ != nullptr;
}

void CZeltPaskAdapterInstance::FindRunningTool() {
  application_ = nullptr;
  _com_ptr_t<IRunningObjectTable> table;
  _com_ptr_t<IMoniker> moniker;
  if (FAILED(GetRunningObjectTable(0, &table)) || FAILED(CreateItemMoniker(u"!", kToolItem, &moniker))) return;
  IUnknown* running = nullptr;
  if (FAILED(table->GetObject(moniker, &running)) || running == nullptr) {
    // The tool not running is no failure: its lookup's error information
    // must not describe a later failure that has none of its own.
    SetErrorInfo(0, nullptr);
    return;
  }
  const IUnknownPtr object(running, false);
  application_ = QueryOptional(object, IID_ToolApplication);
}

// The setting StartTool starts the tool in this process, as a user starts
// the real one, so that the programs that make reports can draw diagrams;
// the tool enters itself in the running-object table.
void CZeltPaskAdapterInstance::StartTool() {
  if (!StartToolSetting()) return;
  CLSID clsid{};
  IUnknown* tool = nullptr;
  HRESULT hr = CLSIDFromProgID(_bstr_t(kToolProgId), &clsid);
  if (SUCCEEDED(hr))
    hr = CoCreateInstance(clsid, nullptr, kAnyServerContext, IID_ToolApplication, reinterpret_cast<void**>(&tool));
  if (FAILED(hr)) {
    const std::u16string why = FRWException::FromComError(_com_error(hr)).GetMessage();
    TraceError((u"The setting StartTool could not start the modelling tool Zelt.Application: " + why).c_str());
    return;
  }
  application_ = IUnknownPtr(tool, false);
  startedTool_ = true;
}

void CZeltPaskAdapterInstance::QuitStartedTool() {
  if (!startedTool_) return;
  startedTool_ = false;
  if (application_ && FAILED(CallSlot(application_, slot::kApplicationQuit)) && IsTracing())
    TraceError(u"The modelling tool the adapter started did not quit.");
}

void CZeltPaskAdapterInstance::InitializeServer() {
  std::lock_guard lock(mutex_);
  if (server_) return;
  if (IsTracing()) Trace(u"Initializing Mox Application objects (CZeltPaskAdapterInstance::InitializeServer)");
  IUnknownPtr server;
  try {
    FindRunningTool();
    if (!application_) StartTool();
    if (application_) {
      const IUnknownPtr host = InvokeForObject(application_, IID_ToolApplication, slot::kApplicationServerHost);
      server = InvokeForObject(host, IID_ServerHost, slot::kServerHostServer);
      renderer_ = nullptr;
      explorer_ = nullptr;
    } else {
      CLSID clsid{};
      IUnknown* serverClass = nullptr;
      if (SUCCEEDED(CLSIDFromProgID(_bstr_t(kServerProgId), &clsid)) &&
          SUCCEEDED(CoCreateInstance(clsid, nullptr, kAnyServerContext, IID_ServerClass,
                                     reinterpret_cast<void**>(&serverClass)))) {
        const IUnknownPtr owner(serverClass, false);
        server = InvokeForObject(owner, IID_ServerClass, slot::kServerClassServer);
      }
    }
    if (!server) return;
    IUnknownPtr session = InvokeForObject(server, IID_ModelServer, slot::kServerOpenSession,
                                          vorm::com::Raw(_bstr_t(kClientName)), vorm::com::Raw(_bstr_t(kClientName)),
                                          vorm::com::Raw(_bstr_t(u"")), kSessionFlags);
    // A server without a session is not kept: a connected adapter always
    // has a session, and the next request tries again.
    if (!session) return;
    server_ = server;
    session_ = session;
  } catch (const _com_error& error) {
    // The tool or the server failed: the adapter stays unconnected and the
    // next request tries again. Only the COM errors of those calls are
    // swallowed; anything else thrown here (out of memory, a fault of our
    // own) is no answer of the server, and swallowed it would pass for a
    // server that is not there: it fails the request at the COM boundary.
    if (IsTracing()) TraceError(FRWException::FromComError(error).GetMessage().c_str());
  }
}

void CZeltPaskAdapterInstance::EndAction() {
  Invoke(session_, IID_Session, slot::kSessionEndAction);
}

void CZeltPaskAdapterInstance::DisconnectServer() {
  std::lock_guard lock(mutex_);
  if (IsTracing()) Trace(u"Disconnecting Mox Application objects (CZeltPaskAdapterInstance::DisconnectServer)");
  DropConnection();
}

void CZeltPaskAdapterInstance::DropConnection() {
  std::lock_guard lock(mutex_);
  models_.clear();
  if (depth_ > 0) {
    depth_ = 0;
    // The server may already be gone; the connection is dropped all the
    // same: a disconnect that stopped here would keep the dead connection,
    // and every later request would take the adapter for connected and fail.
    if (session_ && FAILED(CallSlot(session_, slot::kSessionEndAction)) && IsTracing())
      TraceError(u"Ending the open model-server action failed while disconnecting.");
  }
  graphics_->Release();
  QuitStartedTool();
  application_ = nullptr;
  server_ = nullptr;
  session_ = nullptr;
  renderer_ = nullptr;
  explorer_ = nullptr;
}

IUnknownPtr CZeltPaskAdapterInstance::GetApplication() {
  InitializeServer();
  std::lock_guard lock(mutex_);
  return application_;
}

IUnknownPtr CZeltPaskAdapterInstance::GetServer() {
  InitializeServer();
  std::lock_guard lock(mutex_);
  return server_;
}

IUnknownPtr CZeltPaskAdapterInstance::GetSession() {
  std::lock_guard lock(mutex_);
  return session_;
}

IUnknownPtr CZeltPaskAdapterInstance::GetDiagramRenderer() {
  const IUnknownPtr application = GetApplication();
  std::lock_guard lock(mutex_);
  if (!renderer_) {
    if (!application) throw FRWException(kMsgToolNotRunning);
    renderer_ = InvokeForObject(application, IID_ToolApplication, slot::kApplicationDiagramRenderer);
  }
  return renderer_;
}

IUnknownPtr CZeltPaskAdapterInstance::GetModelExplorer() {
  const IUnknownPtr application = GetApplication();
  std::lock_guard lock(mutex_);
  if (!explorer_) {
    if (!application) throw FRWException(kMsgToolNotRunning);
    explorer_ = InvokeForObject(application, IID_ToolApplication, slot::kApplicationModelExplorer);
  }
  return explorer_;
}

void CZeltPaskAdapterInstance::BeginDataAccess() {
  std::lock_guard lock(mutex_);
  if (depth_ == 0) {
    try {
      Invoke(session_, IID_Session, slot::kSessionBeginAction, kActionKind, vorm::com::Raw(_bstr_t(kDataAccessAction)),
             kActionFlags);
    } catch (const _com_error&) {
      throw;
    } catch (const std::exception&) {
      throw FRWException(kMsgServerLocked);
    }
  }
  ++depth_;
}

void CZeltPaskAdapterInstance::EndDataAccess() {
  std::lock_guard lock(mutex_);
  if (depth_ <= 0) return;
  if (--depth_ == 0 && session_ && FAILED(CallSlot(session_, slot::kSessionEndAction)) && IsTracing())
    TraceError(u"Ending the model-server action failed.");
}

void CZeltPaskAdapterInstance::SuspendDataAccess() {
  std::lock_guard lock(mutex_);
  if (depth_ > 0) EndAction();
}

void CZeltPaskAdapterInstance::ResumeDataAccess() {
  std::lock_guard lock(mutex_);
  if (depth_ > 0)
    Invoke(session_, IID_Session, slot::kSessionBeginAction, kActionKind, vorm::com::Raw(_bstr_t(kResumedAction)),
           kActionFlags);
}

long CZeltPaskAdapterInstance::AccessDepth() {
  std::lock_guard lock(mutex_);
  return depth_;
}

namespace {

// The server's refusal to open a model: its own words when it gave any (what
// is wrong in the file, and where; message 62606), else its error code. The
// generic text with a code would not tell the user what to mend in the file.
FRWException ModelNotOpened(const _com_error& error) {
  const _bstr_t reason = error.Description();
  if (reason.length() == 0) return FRWException::FromComError(error);
  return FRWException(kMsgModelNotOpened, reason);
}

}  // namespace

IUnknownPtr CZeltPaskAdapterInstance::OpenModel(const _bstr_t& path) {
  const IUnknownPtr server = GetServer();
  SuspendDataAccess();
  IUnknownPtr document;
  try {
    document = InvokeForObject(server, IID_ModelServer, slot::kServerOpenModel, vorm::com::Raw(path));
  } catch (const _com_error& error) {
    ResumeDataAccess();
    throw ModelNotOpened(error);
  }
  ResumeDataAccess();
  return document;
}

// Models are keyed by COM identity: the server may hand out another
// interface pointer of the same model each time, which must find the same
// model object.
IUnknown* CZeltPaskAdapterInstance::Identity(IUnknown* model) {
  const IUnknownPtr identity = QueryOptional(model, IUnknown::iid);
  return identity.GetInterfacePtr();  // the object lives on in the caller's hands
}

FRWObjectReference<CModel> CZeltPaskAdapterInstance::FindModelObject(IUnknown* model) {
  std::lock_guard lock(mutex_);
  if (models_.empty()) return {};
  const auto it = models_.find(Identity(model));
  return it == models_.end() ? FRWObjectReference<CModel>() : FRWObjectReference<CModel>(it->second);
}

FRWObjectReference<CModel> CZeltPaskAdapterInstance::GetModelObject(IUnknown* model) {
  FRWObjectReference<CModel> found = FindModelObject(model);
  if (found) return found;
  FRWInternalObjectReference reference;
  reference.SetContainerPointer(this);
  if (!reference.SetNativeByTypeName(CModel::Descriptor().name, model, nullptr, this)) return {};
  return FRWObjectReference<CModel>(dynamic_cast<CModel*>(ResolveReference(reference)));
}

void CZeltPaskAdapterInstance::RegisterModel(CModel* object, IUnknown* model) {
  std::lock_guard lock(mutex_);
  models_.emplace(Identity(model), object);
}

void CZeltPaskAdapterInstance::UnregisterModel(IUnknown* model, CModel* object) {
  std::lock_guard lock(mutex_);
  const auto it = models_.find(Identity(model));
  if (it != models_.end() && it->second == object) models_.erase(it);
}

size_t CZeltPaskAdapterInstance::OpenModelCount() {
  std::lock_guard lock(mutex_);
  return models_.size();
}

FRWInternalObject* CZeltPaskAdapterInstance::CreateForElement(const TypeMapEntry& entry, IUnknown* element,
                                                              FRWInternalObjectReference& reference) {
  FRWObjectReference<FRWInternalObject> object(entry.type ? entry.type->CreateObject() : nullptr);
  auto* bound = dynamic_cast<CElement*>(object.Get());
  if (bound == nullptr) _com_issue_error(E_POINTER);
  bound->SetNativeObject(element);
  reference.Clear();
  reference.SetContainerPointer(this);
  reference.SetTypeById(entry.typeId, bound, nullptr, nullptr);
  bound->Attach(reference);
  return bound;
}

namespace {

// The entry a refined kind becomes for this element; null to keep it.
const TypeMapEntry* Refine(const std::u16string& kind, IUnknown* element) {
  if (kind == u"Diagram") {
    const IUnknownPtr diagram = QueryOptional(element, IID_Diagram);
    if (!diagram) return nullptr;
    const long diagramKind = InvokeForValue<long>(diagram, IID_Diagram, 90);
    if (diagramKind == kDiagramKindStatechart) return FindTypeMapEntry(u"StateDiagram");
    if (diagramKind == kDiagramKindActivity) return FindTypeMapEntry(u"ActivityDiagram");
    return nullptr;
  }
  if (kind == u"PositionalGeneralView") {
    if (!QueryOptional(element, IID_PositionalGeneralView)) return nullptr;
    const IUnknownPtr view = QueryOptional(element, IID_View);
    const IUnknownPtr shown = ResolveReference(InvokeForObject(view, IID_View, 62));
    if (QueryOptional(AsUmlElement(shown), IID_Partition)) return FindTypeMapEntry(u"SwimlaneView");
  }
  return nullptr;
}

}  // namespace

FRWInternalObject* CZeltPaskAdapterInstance::TypeForElement(IUnknown* element, FRWInternalObjectReference& reference) {
  const _bstr_t kindText = ElementKindName(element);
  const std::u16string kind(static_cast<const OLECHAR*>(kindText));
  const TypeMapEntry* entry = FindTypeMapEntry(kind);
  if (entry == nullptr) {
    FRWException unsupported(kMsgUnsupportedKind, kindText);
    TraceError(unsupported.GetMessage().c_str());
    throw unsupported;
  }
  if (!entry->direct) {
    if (kind == u"Model") {
      const IUnknownPtr model = QueryOptional(element, IID_Model);
      if (model) {
        FRWObjectReference<CModel> object = GetModelObject(model);
        if (!object) _com_issue_error(E_POINTER);
        reference.Clear();
        reference.SetContainerPointer(this);
        if (object->GetType())
          reference.SetFromObject(object);
        else
          reference.SetTypeById(entry->typeId, object, nullptr, nullptr);
        return object;
      }
    } else if (const TypeMapEntry* refined = Refine(kind, element)) {
      entry = refined;
    }
  }
  return CreateForElement(*entry, element, reference);
}

QYXReadActionCreator::QYXReadActionCreator() : instance_(&Instance()) { instance_->BeginDataAccess(); }

QYXReadActionCreator::~QYXReadActionCreator() { instance_->EndDataAccess(); }

}  // namespace zeltpask
