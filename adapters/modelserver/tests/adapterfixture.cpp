// The in-process adapter fixture (adapterfixture.h).
#include "adapters/modelserver/tests/adapterfixture.h"

#include "adapters/framework/frwexception.h"
#include "adapters/framework/type.h"
#include "platform/com/atl/module.h"
#include "platform/com/runtime.h"

#include <stdexcept>

namespace {

// The test program is the module its COM objects count in.
vorm::atl::Module g_module({});

}  // namespace

VORM_DEFINE_THIS_MODULE(g_module)

namespace zptest {

using namespace zeltpask;

// Tells a null BSTR ("<null>") from an empty text, and names any other variant by its type number:
// a VT_I4 value gives "<vt 3>", an outcome never filled "<vt 0>".
std::string Outcome::Text() const {
  if (value.vt != VT_BSTR) return "<vt " + std::to_string(value.vt) + ">";
  return value.bstrVal ? Narrow(value.bstrVal) : "<null>";
}

// Works in a fixed order: COM, core, adapter instance, types, their members, then the fake tool
// and the connection. Each step uses what the ones before it made, and TearDown undoes them.
void AdapterFixture::SetUp() {
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  core_ = adaptertest::Core::Create();
  core_->traceLevel = 1;
  vorm::atl::ComObject<CZeltPaskAdapterInstance>* adapter = nullptr;
  ASSERT_EQ(vorm::atl::ComObject<CZeltPaskAdapterInstance>::CreateInstance(&adapter), S_OK);
  // A new ATL object starts with a count of zero; this is the one reference the fixture owns,
  // which TearDown gives back.
  adapter->AddRef();
  instance_ = adapter;
  ASSERT_EQ(CZeltPaskAdapterInstance::GetInstance(), instance_);
  ASSERT_EQ(instance_->SetCore(static_cast<ITypeRegistrar*>(core_)), S_OK);
  ITypeContainer* container = instance_;
  ASSERT_EQ(container->RegisterTypes(static_cast<ITypeRegistrar*>(core_)), S_OK);
  // Set only now, after the types are registered and before their members are, so the refusals
  // meet the member registration alone.
  core_->refused = refuse_;
  core_->refuseLocators = refuseLocators_;
  // Type indexes count from 1, so the result of type i is memberResults_[i - 1].
  for (long i = 1; i <= static_cast<long>(core_->TypeCount()); ++i)
    memberResults_.push_back(container->RegisterTypeMembers(i));
  // A test that refuses members judges the results itself. Refused locators alone must still leave
  // every result S_OK.
  if (refuse_.empty()) {
    for (HRESULT hr : memberResults_) ASSERT_EQ(hr, S_OK);
  }

  session_ = &world_.Make();
  session_->On(IID_Session, slot::kSessionBeginAction, [this](void** a) {
    actions_.push_back("begin " + Narrow(static_cast<BSTR>(a[1])));
    return S_OK;
  });
  session_->On(IID_Session, slot::kSessionEndAction, [this](void**) {
    actions_.push_back("end");
    return S_OK;
  });
  server_ = &world_.Make();
  // OpenSession (client, application, password, flags, session).
  server_->On(IID_ModelServer, slot::kServerOpenSession, [this](void** a) {
    // The caller owns the interface it receives, so the session is counted once more before it is
    // handed out.
    IUnknown* session = session_->As(IID_Session);
    session->AddRef();
    *static_cast<IUnknown**>(a[4]) = session;
    return S_OK;
  });
  FakeObject& host = world_.Make().Object(IID_ServerHost, slot::kServerHostServer, server_->As(IID_ModelServer));
  explorer_ = &world_.Make().Answer(IID_ModelExplorer);
  application_ = &world_.Make();
  application_->Object(IID_ToolApplication, slot::kApplicationServerHost, host.As(IID_ServerHost));
  application_->Object(IID_ToolApplication, slot::kApplicationModelExplorer, explorer_->As(IID_ModelExplorer));
  // The tool must be in the running-object table before InitializeServer, which connects to it.
  RunTool(true);
  instance_->InitializeServer();
  ASSERT_TRUE(instance_->IsConnected());
}

void AdapterFixture::RunTool(bool running) {
  _com_ptr_t<IRunningObjectTable> table;
  _com_ptr_t<IMoniker> moniker;
  ASSERT_EQ(GetRunningObjectTable(0, &table), S_OK);
  if (!running) {
    // A zero cookie means nothing is registered, so TearDown may take the tool out again after a
    // test already did.
    if (rotCookie_) table->Revoke(rotCookie_);
    rotCookie_ = 0;
    return;
  }
  ASSERT_EQ(CreateItemMoniker(u"!", kToolItem, &moniker), S_OK);
  // Flags of 0 register weakly: the table does not keep the application alive, world_ does.
  ASSERT_EQ(table->Register(0, application_->Unknown(), moniker, &rotCookie_), S_OK);
}

// The core holds the artifact adapter that handing an object out made, as
// long as the test runs.
void AdapterFixture::Hold(FRWInternalObject* object) {
  if (FRWArtifactAdapter* adapter = object ? object->GetArtifactAdapter() : nullptr)
    artifacts_.emplace_back(static_cast<IArtifactAdapter*>(adapter));
}

// Answers the same pointer, so a test can wrap the making of an object in the call.
FRWInternalObject* AdapterFixture::Keep(FRWInternalObject* object) {
  kept_.emplace_back(object);
  Hold(object);
  return object;
}

// Lets go of artifact adapters and objects first, then disconnects, so that the Release below can
// be the last one; a count other than 0 shows that something still holds the instance. COM is
// closed last, after the table and the core have been used.
void AdapterFixture::TearDown() {
  artifacts_.clear();
  kept_.clear();
  if (instance_) {
    instance_->DisconnectServer();
    EXPECT_EQ(static_cast<IAdapterInstance*>(instance_)->Release(), 0u) << "the adapter instance is still held";
  }
  RunTool(false);
  if (core_) static_cast<ITypeRegistrar*>(core_)->Release();
  CoUninitialize();
}

FRWInternalObject* AdapterFixture::ObjectFor(FakeObject& element) {
  FRWInternalObjectReference reference;
  FRWInternalObject* object = instance_->TypeForElement(element.As(IID_UMLElement), reference);
  // The local reference ends with this method, so kept_ takes its own before the raw pointer is
  // returned.
  kept_.emplace_back(object);
  Hold(object);
  return object;
}

std::string AdapterFixture::TypeOf(FRWInternalObject* object) {
  return object && object->GetType() ? Narrow(object->GetType()->GetName()) : "<none>";
}

namespace {

// Runs a read and turns what it throws into an Outcome: a COM error keeps its HRESULT, while an
// FRWException becomes E_FAIL with its code and text. A body that returns normally leaves hr at
// S_OK.
template <class F>
Outcome Attempt(F body) {
  Outcome outcome;
  try {
    body(outcome);
  } catch (const _com_error& e) {
    outcome.hr = e.Error();
  } catch (const FRWException& e) {
    outcome.hr = E_FAIL;
    outcome.message = e.GetCode();
    outcome.text = e.GetMessageText() ? e.GetMessageText() : "";
  } catch (const std::runtime_error& e) {
    // Thrown when the test asks for a member without a router, which is a mistake in the test and
    // so fails it at once.
    ADD_FAILURE() << e.what();
    outcome.hr = E_UNEXPECTED;
  }
  return outcome;
}

}  // namespace

std::vector<std::string> AdapterFixture::TypesOf(const std::vector<FRWInternalObject*>& objects) {
  std::vector<std::string> types;
  for (FRWInternalObject* object : objects) types.push_back(TypeOf(object));
  return types;
}

Outcome AdapterFixture::Read(FRWInternalObject* object, const std::string& property) {
  return Attempt([&](Outcome& outcome) {
    // The core looks the name up from the object's type and gives the declaring type and id, the
    // pair under which the type finds its router.
    const auto [declaring, id] = core_->FindProperty(TypeOf(object), property);
    FRWPropertyRouter* router = object->GetType()->FindProperty(declaring, id);
    if (router == nullptr) throw std::runtime_error("no property " + property + " on " + TypeOf(object));
    router->Get(&outcome.value.GetVARIANT(), object);
  });
}

// Objects gathered before a failure are still returned, so a test that passes `failure` should
// look at its hr as well as at the list.
std::vector<FRWInternalObject*> AdapterFixture::Related(FRWInternalObject* object, const std::string& relationship,
                                                        Outcome* failure) {
  std::vector<FRWInternalObject*> related;
  const Outcome outcome = Attempt([&](Outcome&) {
    const auto [declaring, id] = core_->FindRelationship(TypeOf(object), relationship);
    FRWRelatedArtifactRouter* router = object->GetType()->FindRelationship(declaring, id);
    if (router == nullptr) throw std::runtime_error("no relationship " + relationship + " on " + TypeOf(object));
    FRWObjectReference<FRWArtifactAdapterCollection> result(new FRWArtifactAdapterCollection(declaring, nullptr));
    router->GetRelated(object, result, nullptr, 0);
    FRWDataSource* source = result->GetDataSource();
    // A result without a data source counts as empty.
    const long count = source ? source->GetCount() : 0;
    for (long i = 0; i < count; ++i) {
      FRWInternalObjectReference reference;
      EXPECT_TRUE(source->GetAt(i, reference)) << relationship << " item " << i;
      FRWInternalObject* item = reference.GetObject();
      // A reference may come without an object; the adapter instance then resolves it.
      if (item == nullptr) item = instance_->ResolveReference(reference);
      // `reference` ends with this turn of the loop; kept_ keeps the raw pointers in `related`
      // valid until TearDown.
      kept_.emplace_back(item);
      related.push_back(item);
      Hold(item);
    }
  });
  if (failure) *failure = outcome;
  else EXPECT_EQ(outcome.hr, S_OK) << relationship << ": " << outcome.text;
  return related;
}

FakeObject& AdapterFixture::Named(const char16_t* kind, const char16_t* name, std::initializer_list<IID> interfaces) {
  FakeObject& element = world_.Element(kind, interfaces);
  // Each named element answers these two interfaces besides those the caller lists.
  element.Answer(IID_ExtensibleElement).Answer(IID_ModelElement);
  element.Text(IID_NamedModelElement, 64, name);
  return element;
}

}  // namespace zptest
