// The framework's pieces at their edges: the instance's link with the core,
// the artifact adapter's interfaces, collections and arguments, references
// and types.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "adapters/framework/tests/adapter_fixture.h"
#include "adapters/framework/tests/test_helpers.h"
#include "platform/com/errorinfo.h"

namespace frwtest {
namespace {

// Drives a test adapter through its COM interfaces and checks results, output parameters and what
// reaches the core. The tests share the fixture's adapter and its core, which records traces,
// errors and registration lines for comparison. The first test sets the core by hand; the others
// call Connect before they locate folders or ask for types. From there they go from a located
// folder to its related artifacts and collections, or work directly on types, references and a
// registration object. Raw interface pointers that come back are either released by hand or handed
// to a smart pointer that takes over the reference.
TEST_F(AdapterTest, TheCoreLinkAndTracing) {
  IAdapterInstance3* instance = adapter;
  core->answerLog = false;
  EXPECT_EQ(instance->SetCore(static_cast<ITypeRegistrar*>(core)), S_OK);  // a core without a log is accepted
  EXPECT_NE(adapter->GetRegistrar(), nullptr);
  EXPECT_FALSE(adapter->IsTracing());
  adapter->Trace(u"nowhere");
  core->answerLog = true;
  // The core is set again after its log is switched on. The trace list expected below starts with
  // messages sent after this call, so "nowhere" is absent from it.
  ASSERT_EQ(instance->SetCore(static_cast<ITypeRegistrar*>(core)), S_OK);
  core->traceLevel = 2;
  EXPECT_FALSE(adapter->IsTracing());  // only level 1 traces
  core->traceLevel = 1;
  adapter->Trace(nullptr);
  adapter->TraceError(u"broken");
  adapter->DecrementInternalObjectInstanceCount();  // at 0: traced, stays 0, no hook
  // A null text is traced as "(null)". The second entry shows the unsigned 32-bit result of 0 - 1,
  // which is 4294967295, although the counter itself stays at 0. The TraceError text is not here:
  // it arrives in the separate error list.
  EXPECT_EQ(core->traces, (std::vector<std::string>{
                              "(null)", "FRWAdapterInstance::DecrementInternalObjectInstanceCount 0 -> 4294967295"}));
  EXPECT_EQ(core->errors, std::vector<std::string>{"broken"});
  EXPECT_EQ(adapter->ends, 0);
  EXPECT_EQ(instance->SetCore(nullptr), S_OK);
  EXPECT_EQ(adapter->GetRegistrar(), nullptr);
  // The core's trace level is still 1 here, so it is the missing core that turns tracing off.
  EXPECT_FALSE(adapter->IsTracing());

  ISupportErrorInfo* support = adapter;
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IArtifactAdapter::iid), S_OK);
  // S_FALSE is the answer "no", not a failure. SUCCEEDED would accept it just like S_OK, so these
  // checks compare the exact code.
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IAdapterInstance2::iid), S_FALSE);
  IMarshal* marshal = nullptr;
  EXPECT_EQ(static_cast<IAdapterInstance*>(adapter)->QueryInterface(IMarshal::iid, reinterpret_cast<void**>(&marshal)),
            S_OK);  // the free-threaded marshaler
  // A successful QueryInterface hands out a counted reference, which has to be given back here.
  if (marshal) marshal->Release();
}

// Two live artifact adapters share one bracket: begins is 1 while the count is 2. Releasing one of
// them leaves the other inside the bracket, so no end hook runs yet.
TEST_F(AdapterTest, TheAccessBracketAndItsReset) {
  Connect();
  IArtifactAdapterPtr docs = LocateFolder("/docs");
  IArtifactAdapterPtr other = LocateFolder("/empty");
  EXPECT_EQ(adapter->begins, 1);
  EXPECT_EQ(adapter->InternalObjectInstanceCount(), 2);
  other = nullptr;
  EXPECT_EQ(adapter->ends, 0);
  // The reset happens while docs is still alive. Its later destruction must neither call the end
  // hook nor take the count below 0.
  adapter->ResetInternalObjectInstanceCount();
  docs = nullptr;
  EXPECT_EQ(adapter->ends, 0);  // after a reset, a destroyed adapter calls no hook
  EXPECT_EQ(adapter->InternalObjectInstanceCount(), 0);
}

TEST_F(AdapterTest, ArtifactInterfacesAndPlainRequests) {
  Connect();
  IArtifactAdapterPtr docs = LocateFolder("/docs");
  // Each interface is asked for on the same artifact, and each successful answer is released at
  // once so that the loop leaves no extra reference behind.
  for (const IID* iid : {&IArtifactAdapter::iid, &IArtifactAdapter_Unload::iid, &ITypeContainer::iid,
                         &ITypeContainer2::iid, &ISupportErrorInfo::iid}) {
    IUnknown* face = nullptr;
    EXPECT_EQ(docs->QueryInterface(*iid, reinterpret_cast<void**>(&face)), S_OK);
    if (face) face->Release();
  }
  // The artifact refuses IMarshal, although the adapter instance answers it.
  for (const IID* iid : {&IDispatch::iid, &IMarshal::iid}) {
    IUnknown* face = nullptr;
    EXPECT_EQ(docs->QueryInterface(*iid, reinterpret_cast<void**>(&face)), E_NOINTERFACE);
  }
  // Preset to the opposite of the expected answer, so that FALSE has to come from the call.
  BOOL flag = TRUE;
  EXPECT_EQ(docs->CanReleaseResources(&flag), S_OK);
  EXPECT_EQ(flag, FALSE);
  EXPECT_EQ(docs->CanShowDetails(&flag), S_OK);
  EXPECT_EQ(flag, FALSE);
  IArtifactAdapter_UnloadPtr unload(docs);
  EXPECT_EQ(unload->CanUnload(&flag), S_OK);
  EXPECT_EQ(flag, FALSE);
  long state = -1;
  EXPECT_EQ(docs->GetResourceState(&state), S_OK);
  EXPECT_EQ(state, 0);
  // The 0x1 pointers in this test are markers that are never dereferenced. They show that a call
  // returning S_OK really wrote null and did not just leave the variable alone.
  IUnknown* native = reinterpret_cast<IUnknown*>(0x1);
  EXPECT_EQ(docs->GetNativeObject(&native), S_OK);
  EXPECT_EQ(native, nullptr);
  IArtifactAdapter* holder = reinterpret_cast<IArtifactAdapter*>(0x1);
  EXPECT_EQ(docs->GetContextArtifact(&holder), S_OK);  // located at the instance
  EXPECT_EQ(holder, nullptr);
  IUnknown* context = reinterpret_cast<IUnknown*>(0x1);
  EXPECT_EQ(docs->GetArtifact(&context), S_OK);  // a folder has no context
  EXPECT_EQ(context, nullptr);
  BOOL provides = TRUE;
  EXPECT_EQ(ITypeContainerPtr(docs)->ProvidesTypes(&provides), S_OK);
  EXPECT_EQ(provides, FALSE);
  // An artifact hands out ITypeContainer but provides no types, and so it also refuses to register
  // any.
  EXPECT_EQ(ITypeContainerPtr(docs)->RegisterTypes(static_cast<ITypeRegistrar*>(core)), E_FAIL);
  VARIANT result;
  EXPECT_EQ(docs->InvokeMethod(TypeId("Folder"), 1, nullptr, &result), E_INVALIDARG);  // no methods
  // A type number taken from no declared name gives the same code as a known type without methods.
  EXPECT_EQ(docs->InvokeMethod(4711, 1, nullptr, &result), E_INVALIDARG);
}

TEST_F(AdapterTest, ASingleRelatedObjectNamedByItsTypeAloneIsMadeNew) {
  Connect();
  std::vector<IArtifactAdapterPtr> children = Related(LocateFolder("/docs"), "Folder", "Children", "Item");
  // Stops the test before children[0] is used on an empty list.
  ASSERT_FALSE(children.empty());
  IArtifactAdapter* blank = nullptr;
  EXPECT_EQ(children[0]->GetRelatedArtifact(TypeId("Document"), RelationshipId("Document", "Blank"), nullptr, &blank),
            S_OK);
  ASSERT_NE(blank, nullptr);
  // The false argument takes over the reference returned by the call without adding one, so the
  // smart pointer's single Release balances it.
  IArtifactAdapterPtr made(blank, false);
  short typeId = 0;
  EXPECT_EQ(made->GetTypeId(&typeId), S_OK);
  EXPECT_EQ(typeId, TypeId("Document"));
  // The result has to be a new adapter, not the artifact that was asked for its relation.
  EXPECT_NE(made, children[0]);
}

TEST_F(AdapterTest, WhichInterfacesCarryErrorInformation) {
  Connect();
  IArtifactAdapterPtr docs = LocateFolder("/docs");
  IArtifactAdapterCollection* related = nullptr;
  ASSERT_EQ(docs->GetRelatedArtifacts(TypeId("Folder"), TypeId("Item"), RelationshipId("Folder", "Children"), nullptr,
                                      0, &related),
            S_OK);
  // Takes over the returned reference, so the collection is released even if a later check fails.
  IArtifactAdapterCollectionPtr collection(related, false);
  // The instance answers as the artifacts do, IArtifactAdapter included.
  const struct {
    // The name is only for the failure message; the pointer below it is what gets asked.
    const char* iid;
    const IID* id;
    // The first answer is expected from both the instance and the artifact, the second from the
    // collection. ITypeContainer2 and IArtifactAdapter_Unload are S_FALSE in both, although an
    // artifact hands them out through QueryInterface: offering an interface does not mean that it
    // carries error information.
    HRESULT object, collection;
  } cases[] = {
      {"IArtifactAdapter", &IArtifactAdapter::iid, S_OK, S_FALSE},
      {"ITypeContainer", &ITypeContainer::iid, S_OK, S_FALSE},
      {"ISupportErrorInfo", &ISupportErrorInfo::iid, S_OK, S_FALSE},
      {"IArtifactAdapterCollection", &IArtifactAdapterCollection::iid, S_FALSE, S_OK},
      {"ITypeContainer2", &ITypeContainer2::iid, S_FALSE, S_FALSE},
      {"IArtifactAdapter_Unload", &IArtifactAdapter_Unload::iid, S_FALSE, S_FALSE},
      {"IAdapterInstance2", &IAdapterInstance2::iid, S_FALSE, S_FALSE},
      {"IUnknown", &IUnknown::iid, S_FALSE, S_FALSE},
  };
  ISupportErrorInfo* instance = adapter;
  for (const auto& c : cases) {
    EXPECT_EQ(instance->InterfaceSupportsErrorInfo(*c.id), c.object) << "instance " << c.iid;
    EXPECT_EQ(ISupportErrorInfoPtr(docs)->InterfaceSupportsErrorInfo(*c.id), c.object) << "artifact " << c.iid;
    EXPECT_EQ(ISupportErrorInfoPtr(collection)->InterfaceSupportsErrorInfo(*c.id), c.collection)
        << "collection " << c.iid;
  }
}

TEST_F(AdapterTest, CollectionsAndArguments) {
  Connect();
  IArtifactAdapterPtr empty = LocateFolder("/empty");
  IArtifactAdapterCollection* collection = nullptr;
  ASSERT_EQ(empty->GetRelatedArtifacts(TypeId("Folder"), TypeId("Item"), RelationshipId("Folder", "Children"), nullptr,
                                       0, &collection),
            S_OK);
  // Starts at -1 so that a count of 0 must have been written by the call.
  long count = -1;
  EXPECT_EQ(collection->GetCount(&count), S_OK);
  EXPECT_EQ(count, 0);
  IArtifactAdapter* item = reinterpret_cast<IArtifactAdapter*>(0x1);
  // With a count of 0, even index 0 is out of range. The marker in item must be replaced by null
  // on this failure too, so a caller never keeps a stale pointer.
  EXPECT_EQ(collection->Item(0, &item), E_INVALIDARG);
  EXPECT_EQ(item, nullptr);
  IUnknown* enumerator = nullptr;
  EXPECT_EQ(collection->GetEnumerator(&enumerator), E_NOTIMPL);
  EXPECT_EQ(ISupportErrorInfoPtr(collection)->InterfaceSupportsErrorInfo(IArtifactAdapterCollection::iid), S_OK);
  // This pointer is raw and was not handed to a smart pointer, so its reference ends here, after
  // the last use.
  collection->Release();
  IArtifactAdapterCollection* none = reinterpret_cast<IArtifactAdapterCollection*>(0x1);
  // Relationship number 9 is refused with E_FAIL, unlike a known relationship without members,
  // which succeeded above with an empty collection.
  EXPECT_EQ(empty->GetRelatedArtifacts(TypeId("Folder"), TypeId("Item"), 9, nullptr, 0, &none), E_FAIL);
  EXPECT_EQ(none, nullptr);

  // A locator reading an argument from no list, and writing into a list
  // that cannot be written.
  IArtifactAdapter* found = nullptr;
  EXPECT_EQ(container->LocateArtifact(TypeId("Folder"), 1, nullptr, &found), E_POINTER);
  IUnknownPtr readOnly = MakeArguments({_variant_t(1)}, {}, false);
  COM_FRWArguments wrapped(readOnly);
  // Positions count from 1: argument 1 is the first element of the list. Reading works even though
  // the list cannot be written.
  EXPECT_EQ(static_cast<long>(wrapped.GetArgument(1)), 1);
  // The lambda would return S_OK if SetArgument came back normally. The E_POINTER below therefore
  // shows that the write left by an exception, which FRWComMethod turned into a result code.
  HRESULT hr = FRWComMethod([&]() -> HRESULT {
    wrapped.SetArgument(1, _variant_t(2));
    return S_OK;
  });
  EXPECT_EQ(hr, E_POINTER);
  IUnknownPtr writable = MakeArguments({_variant_t(1)}, {});
  COM_FRWArguments written(writable);
  // Writing one position past the end makes the list longer: it starts with one element and has
  // two afterwards.
  written.SetArgument(2, _variant_t(3));
  EXPECT_EQ(ArgumentValues(writable).size(), 2u);
}

// An internal object with nothing added, used for the counting checks and as an object for which
// no type can be found.
class CThing : public FRWInternalObject {};

TEST_F(AdapterTest, ReferencesAndTypes) {
  Connect();
  FRWInternalObjectType* item = adapter->GetTypeByName(u"Item");
  FRWInternalObjectType* folder = adapter->GetTypeByName(u"Folder");
  FRWInternalObjectType* document = adapter->GetTypeById(TypeId("Document"));
  // The type pointers are used without further checks below, so a missing one has to end the test
  // here.
  ASSERT_TRUE(item && folder && document);
  EXPECT_EQ(folder->GetBaseType(), item);
  EXPECT_TRUE(item->IsAbstract());
  EXPECT_EQ(std::string(folder->GetName()), "Folder");
  // Members by the declaring type, up the base chain only.
  EXPECT_NE(document->FindProperty(TypeId("Item"), PropertyId("Item", "Name")), nullptr);
  // Folder is not on Document's base chain, so the lookup finds nothing under it.
  EXPECT_EQ(document->FindProperty(TypeId("Folder"), 1), nullptr);
  EXPECT_EQ(document->FindProperty(TypeId("Item"), 0), nullptr);
  EXPECT_NE(document->FindGraphic(1), nullptr);
  EXPECT_EQ(folder->FindGraphic(1), nullptr);
  // The argument check passes for a wrapper around no list. Running the container's Folder locator
  // 1 without a list gives E_POINTER, so passing this check does not mean that the arguments can
  // be read.
  EXPECT_TRUE(folder->CheckLocatorArguments(1, *std::make_unique<COM_FRWArguments>(nullptr)));

  // A new object counts 0; the same object assigned again keeps it.
  FRWObjectReference<CThing> only(new CThing);
  EXPECT_EQ(only->RefCount(), 1);
  // If the held object were released before being taken again, its count would go from 1 to 0 and
  // it could be destroyed in the middle of the assignment.
  only.Assign(only.Get(), true);
  EXPECT_EQ(only->RefCount(), 1);

  // Building references.
  FRWObjectReference<CFolder> owner(new CFolder);
  FRWObjectReference<CDocument> object(new CDocument);
  object->SetOwner(owner);
  FRWInternalObjectReference reference;
  EXPECT_FALSE(reference.IsResolvable());
  // An unknown type name and a missing object are both answered with false. Only the abstract type
  // below throws, so callers have to expect both ways of failing.
  EXPECT_FALSE(reference.SetTypeByName(u"Unknown", object));
  EXPECT_FALSE(reference.SetTypeByName(u"Document", nullptr));
  EXPECT_THROW(reference.SetTypeByName(u"Item", object), FRWException);  // abstract
  // On purpose: a reference with no container and no owner finds its type
  // at the process-wide instance (adapters build result references so).
  ASSERT_TRUE(reference.SetTypeByName(u"Document", object));
  EXPECT_TRUE(reference.IsResolvable());
  FRWInternalObjectReference noOwner;
  // Only the type is set here; the owner stays empty on purpose for the Attach below.
  noOwner.SetType(document);
  object->Attach(noOwner);
  EXPECT_EQ(object->GetOwner(), owner.Get());  // a reference without owner keeps the object's
  reference.SetOwnerPointer(owner);
  // Clear empties the reference but keeps the owner pointer set just before, so the reference can
  // be filled again under the same owner.
  reference.Clear();
  EXPECT_EQ(reference.GetOwner(), owner.Get());
  EXPECT_FALSE(reference.IsSet());
  FRWInternalObjectReference native;
  // A null native object is refused, and the type passed along with it does not make the reference
  // resolvable.
  EXPECT_FALSE(native.SetNative(document, nullptr));
  EXPECT_FALSE(native.IsResolvable());
  FRWObjectReference<CThing> typeless(new CThing);
  EXPECT_FALSE(reference.SetFromObject(typeless));  // no type to be found
}

// A type class with a relationship setter, for the registration members.
class CProbe : public CDocument {
 public:
  // These members only supply the signatures that registration takes. The test compares what is
  // sent to the core, so their bodies do no work.
  void Link(FRWInternalObject*, long) {}
  static bool Locate(FRWArguments&, FRWInternalObjectReference&) { return false; }
  static bool LocateUnder(FRWInternalObject*, FRWArguments&, FRWInternalObjectReference&) { return false; }
};

TEST_F(AdapterTest, WhatEachRegistrationMemberSendsToTheCore) {
  Connect();
  FRWInternalObjectType* document = adapter->GetTypeByName(u"Document");
  ASSERT_TRUE(document);
  FRWTypeRegistration registration(TypeId("Document"), nullptr, document, adapter->GetRegistrar());
  const _variant_t none;
  struct Case {
    const char* what;
    // The calls run in the loop below, not while the table is built. Their order matters because
    // numbers are given out in sequence: Title gets property 4 and Stamp 5, Home gets relationship
    // 3 and Peers 4.
    std::function<long()> call;
    long result;        // the id, or 1/0 for accepted/refused
    // An empty line does not by itself mean refusal: the type text without texts returns 1 and
    // still sends nothing, while the relative locator under an undeclared type returns 0.
    std::string line;   // what the core was told; empty: nothing
  } cases[] = {
      {"a property with a setter is writable",
       [&] { return registration.RegisterProperty<CProbe>(u"Title", &CProbe::GetText, &CProbe::PutText, VT_BSTR, 3); },
       4, "property Document.4 Title vt=8 flags=3 further=-1 writable=1"},
      {"a property without setter is not",
       [&] { return registration.RegisterProperty<CProbe>(u"Stamp", &CProbe::GetRaw, nullptr, VT_I4, 0, 7); }, 5,
       "property Document.5 Stamp vt=3 flags=0 further=7 writable=0"},
      {"single getter and setter: settable",
       [&] {
         // The 0 after the null collection getter arrives as many=0, and the final 1 as last=1. A
         // single getter together with Link gives settable=1.
         return registration.RegisterRelationship<CProbe>(3, u"Home", u"Folder", nullptr, 0, &CProbe::GetParent,
                                                          &CProbe::Link, 1);
       },
       3, "relationship Document.3 Home mode=3 many=0 settable=1 target=Folder last=1"},
      {"neither single getter nor setter: not settable",
       [&] {
         // Here the fifth argument is 1, hence many=1. With both the single getter and the setter
         // null, the relationship is reported as settable=0.
         return registration.RegisterParameterizedRelationship<CProbe>(1, u"Peers", u"Item", nullptr, 1, nullptr,
                                                                       nullptr, 0);
       },
       4, "relationship Document.4 Peers mode=1 many=1 settable=0 target=Item last=0"},
      {"a picture format",
       [&] { return registration.RegisterGraphicFormat<CProbe>(u"Sketch", u"Vector", u"WMF", &CProbe::RenderPicture); },
       2, "format Document.2 Sketch category=Vector word=WMF"},
      {"an absolute locator", [&] { return long(registration.RegisterAbsoluteLocator(5, CProbe::Locate, 9)); }, 1,
       "locator Document #5 absolute value=9"},
      {"a relative locator under an undeclared type sends nothing",
       [&] { return long(registration.RegisterRelativeLocator(6, u"Nowhere", CProbe::LocateUnder, 0)); }, 0, ""},
      {"a key argument keeps its number and names the property",
       [&] { return long(registration.RegisterLocatorKey(5, 2, u"Name", none, 1)); }, 1,
       "key Document #5 position=2 property=Name#1 default-vt=0 optional=1"},
      {"a key of an unknown property sends nothing",
       [&] { return long(registration.RegisterLocatorKey(5, 3, u"Nothing", none, 0)); }, 0, ""},
      {"optional only when the flag byte is 1",
       [&] { return long(registration.RegisterLocatorArgument(5, 3, u"Kind", VT_BSTR, 0, -1, none, 2)); }, 1,
       "argument Document #5 position=3 Kind vt=8 entry=0 optional=0"},
      {"a type text with neither text sends nothing",
       [&] { return long(registration.RegisterTypeText(1, nullptr, nullptr)); }, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Connect and earlier cases may already have added lines, so each case is judged by growth
    // from this size.
    const size_t before = core->lines.size();
    EXPECT_EQ(c.call(), c.result);
    if (c.line.empty()) {
      EXPECT_EQ(core->lines.size(), before);
    } else {
      // Exactly one line has to be added. Stopping here otherwise keeps the next check from
      // reading an unrelated last line.
      ASSERT_EQ(core->lines.size(), before + 1);
      EXPECT_EQ(core->lines.back(), c.line);
    }
  }
  // The registrations must also be found at the type object itself, not only in the core's record.
  // Property 4 is Title, relationship 3 is Home and relationship 4 is Peers.
  EXPECT_NE(document->FindProperty(TypeId("Document"), 4), nullptr);
  EXPECT_TRUE(document->FindRelationship(TypeId("Document"), 3)->IsSettable());
  EXPECT_FALSE(document->FindRelationship(TypeId("Document"), 4)->IsSettable());
}

}  // namespace
}  // namespace frwtest
