// The version-control adapter's instance (adapterinstance.h).
#include "adapters/versioncontrol/adapterinstance.h"

#include <memory>

#include "adapters/versioncontrol/messages.h"
#include "adapters/versioncontrol/readers.h"
#include "adapters/versioncontrol/services.h"
#include "adapters/versioncontrol/types.h"
#include "platform/com/errorinfo.h"
#include "platform/com/raisingcall.h"
#include "platform/com/runtime.h"

namespace kestrove {
namespace {

using RegisterFunction = void (*)(FRWTypeRegistration&);

// Calls a type's registration function.
class TypeRegistration : public FRWInternalObjectRegistrationMethod {
 public:
  explicit TypeRegistration(RegisterFunction function) : function_(function) {}
  void Register(FRWTypeRegistration& registration) override { function_(registration); }

 private:
  RegisterFunction function_;
};

// Makes an empty object of a kind, which the framework then hands its tool object.
class KindFactory : public FRWInternalObjectFactory {
 public:
  explicit KindFactory(Kind kind) : kind_(kind) {}
  // The new object knows its kind and nothing else yet. It is returned as a raw pointer, so its
  // lifetime is in the caller's hands.
  FRWInternalObject* CreateInstance() override { return new CVcObject(kind_); }

 private:
  Kind kind_;
};

// One row of kTypes below; RegisterTypes turns each row into a single DeclareType call. The
// CheckedOutFile row, for instance, declares a concrete type with base "Version", a factory of its
// own and RegisterCheckedOutFile as its registration function.
struct TypeEntry {
  Kind kind;
  // Name of the parent type, null for a type without one. A parent's row stands before the rows
  // that name it, so a new derived type belongs below its base.
  const OLECHAR* base;
  // True gives the type a KindFactory; false declares it with a null factory. Attribute and
  // HistoryRecord are such rows: their objects are attached to an owner by the fillers.
  bool factory;
  // Set for DYXObject and KPMObject, which serve as bases and have no factory either.
  bool isAbstract;
  RegisterFunction registration;
};

// The types in the order of their declaration, which the core's ids follow.
constexpr TypeEntry kTypes[] = {
    {Kind::Region, nullptr, false, false, RegisterRegion},
    {Kind::View, nullptr, true, false, RegisterView},
    {Kind::DYXObject, nullptr, false, true, RegisterDYXObject},
    {Kind::DYX, u"DYXObject", true, false, RegisterDYX},
    {Kind::Activity, u"DYXObject", true, false, RegisterActivity},
    {Kind::Hyperlink, u"DYXObject", true, false, RegisterHyperlink},
    {Kind::Branch, u"DYXObject", true, false, RegisterBranch},
    {Kind::AttributeType, u"DYXObject", true, false, RegisterAttributeType},
    {Kind::BranchType, u"DYXObject", true, false, RegisterBranchType},
    {Kind::HyperlinkType, u"DYXObject", true, false, RegisterHyperlinkType},
    {Kind::LabelType, u"DYXObject", true, false, RegisterLabelType},
    {Kind::TriggerType, u"DYXObject", true, false, RegisterTriggerType},
    {Kind::File, u"DYXObject", true, false, RegisterFile},
    {Kind::Element, u"File", true, false, RegisterElement},
    {Kind::Version, u"File", true, false, RegisterVersion},
    {Kind::CheckedOutFile, u"Version", true, false, RegisterCheckedOutFile},
    {Kind::KPMObject, u"DYXObject", false, true, RegisterKPMObject},
    {Kind::Baseline, u"KPMObject", true, false, RegisterBaseline},
    {Kind::Component, u"KPMObject", true, false, RegisterComponent},
    {Kind::Folder, u"KPMObject", true, false, RegisterFolder},
    {Kind::Project, u"KPMObject", true, false, RegisterProject},
    {Kind::Stream, u"KPMObject", true, false, RegisterStream},
    {Kind::ProjectDYX, u"DYX", true, false, RegisterProjectDYX},
    {Kind::ProjectPolicy, nullptr, true, false, RegisterProjectPolicy},
    {Kind::Attribute, nullptr, false, false, RegisterAttribute},
    {Kind::Label, nullptr, false, false, RegisterLabel},
    {Kind::Trigger, nullptr, false, false, RegisterTrigger},
    {Kind::Lock, nullptr, false, false, RegisterLock},
    {Kind::HistoryRecord, nullptr, false, false, RegisterHistoryRecord},
    {Kind::Name, nullptr, false, false, RegisterName},
    {Kind::Value, nullptr, false, false, RegisterValue},
};

}  // namespace

CKestroveAdapterInstance::CKestroveAdapterInstance() : FRWAdapterInstance(KestroveStrings()) {
  SetTypesAtInstanceOnly(true);
}

CKestroveAdapterInstance::~CKestroveAdapterInstance() {
  // Assigning null drops the reference here, before the command-line object goes. Left to the
  // member's own destructor, it would be dropped after this body, in the opposite order.
  application_ = nullptr;
  ReleaseToolCommandLine();
}

// Null has two causes: the framework has no instance, or its instance is of another class and the
// cast fails. Callers must test for it, as Application() does.
CKestroveAdapterInstance* CKestroveAdapterInstance::GetInstance() {
  return dynamic_cast<CKestroveAdapterInstance*>(FRWAdapterInstance::GetInstance());
}

HRESULT CKestroveAdapterInstance::RegisterTypes(FRWTypeDeclarationTable& table) {
  for (const TypeEntry& type : kTypes) {
    // Declared inside the loop because DeclareType takes ownership by move: each row starts with
    // an empty pointer, and a row without a factory passes it on as null.
    std::unique_ptr<FRWInternalObjectFactory> factory;
    if (type.factory) factory = std::make_unique<KindFactory>(type.kind);
    table.DeclareType(KindText(type.kind), type.base, std::move(factory),
                      std::make_unique<TypeRegistration>(type.registration), type.isAbstract);
  }
  return S_OK;
}

// The lock is held through lookup and creation, not just around the cached pointer. Two threads
// that both come first therefore share one application: the second waits, then returns what the
// first stored.
IKvApplicationPtr CKestroveAdapterInstance::GetApplication() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (application_) return application_;
  IUnknownPtr running;
  IKvApplicationPtr application;
  // Assigning to the typed pointer asks the running object for IKvApplication. An object without
  // that interface leaves the pointer null, and the code goes on to create one.
  if (SUCCEEDED(GetActiveObject(Kestrove::CLSID_Application, nullptr, &running)) && running)
    application = running;
  // A tool that is not running is no failure: its lookup's error
  // information must not describe a later failure that has none of its own.
  if (!application) SetErrorInfo(0, nullptr);
  if (!application) {
    IUnknownPtr created;
    // Creation and the query for the interface are two steps so that each failure is raised with
    // its own source: here no object exists yet to ask for error details, while the query below
    // can name the created one.
    vorm::com::CheckResult(created.CreateInstance(Kestrove::CLSID_Application, nullptr, CLSCTX_ALL), nullptr,
                           IKvApplication::iid);
    IKvApplication* answer = nullptr;
    vorm::com::CheckResult(created->QueryInterface(IKvApplication::iid, reinterpret_cast<void**>(&answer)), created,
                           IKvApplication::iid);
    // QueryInterface has already counted this reference, so false attaches the pointer without
    // adding another. With true the tool's object would keep one reference too many and never be
    // let go.
    application = IKvApplicationPtr(answer, false);
  }
  // Stored last, once every step that can raise is past, so the member never holds a half-made
  // application.
  application_ = application;
  return application;
}

IKvApplicationPtr Application() {
  CKestroveAdapterInstance* instance = CKestroveAdapterInstance::GetInstance();
  // Without an instance of this adapter there is nowhere to keep the application, so the call
  // raises instead of handing the readers a null pointer.
  if (!instance) _com_issue_error(E_POINTER);
  return instance->GetApplication();
}

}  // namespace kestrove
