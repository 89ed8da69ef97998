// Faults the framework must not have: each test here fails on the
// behaviour it guards against.
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "adapters/framework/tests/adapter_fixture.h"
#include "adapters/framework/tests/test_helpers.h"
#include "platform/com/errorinfo.h"
#include "platform/com/runtime.h"

namespace frwtest {
namespace {

// Out values arrive holding whatever the caller's memory held.
TEST_F(AdapterTest, OutValuesAreInitialisedBeforeTheyAreWritten) {
  Connect();
  IArtifactAdapterPtr docs = LocateFolder("/docs");
  char16_t notAString[] = u"garbage";
  VARIANT value;
  value.vt = VT_BSTR;
  value.bstrVal = notAString;  // never freed by the adapter
  EXPECT_EQ(docs->GetProperty(TypeId("Item"), PropertyId("Item", "Name"), &value), S_OK);
  EXPECT_EQ(A(value.bstrVal), "docs");
  VariantClear(&value);
  value.vt = VT_UNKNOWN;
  value.punkVal = reinterpret_cast<IUnknown*>(notAString);
  EXPECT_EQ(docs->GetProperty(TypeId("Document"), UnroutedProperty(), &value), S_FALSE);
  EXPECT_EQ(value.vt, VT_EMPTY);
}

// The core hands back artifacts through objects of its own (a proxy around
// the artifact): they are recognised by what they answer, not by their
// C++ class.
TEST_F(AdapterTest, ArtifactsHandedBackByTheCoreAreRecognisedThroughTheirInterfaces) {
  Connect();
  IArtifactAdapterPtr docs = LocateFolder("/docs");
  IUnknown* behind = nullptr;
  MakeArtifactSink(docs, true)->GetArtifactUnknown(&behind);
  core->held["Folder(Path='/docs')"] = IUnknownPtr(behind, false);

  IUnknownPtr arguments = MakeArguments({}, {{"Path", _variant_t("/docs")}});
  IArtifactAdapter* found = nullptr;
  EXPECT_EQ(container->LocateArtifact(TypeId("Folder"), 4, arguments, &found), S_OK);
  EXPECT_EQ(found, docs.GetInterfacePtr());  // the artifact the core holds, not a second one
  if (found) found->Release();

  // Another artifact given through a proxy is one of ours; an object of
  // another kind is refused.
  IArtifactAdapterPtr a = LocateInFolder(docs, "a.txt");
  EXPECT_EQ(a->SetRelatedArtifact(TypeId("Document"), 9, 0, behind), E_FAIL);  // ours: the object declines
  EXPECT_EQ(a->SetRelatedArtifact(TypeId("Document"), 9, 0, static_cast<ITypeRegistrar*>(core)), E_INVALIDARG);
  core->held.clear();
}

// A failure the core reports while a locator is written into its sink
// reaches the core's caller: on purpose, where the old sink went on with a
// locator short of a key.
TEST_F(AdapterTest, LocatorSinkFailuresArePassedOn) {
  Connect();
  core->sinkFailure = E_ACCESSDENIED;
  core->sinkFailureText = "the core refused the locator";
  IUnknownPtr arguments = MakeArguments({}, {{"Path", _variant_t("/docs")}});
  IArtifactAdapter* found = nullptr;
  EXPECT_EQ(container->LocateArtifact(TypeId("Folder"), 4, arguments, &found), E_ACCESSDENIED);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(TakeErrorDescription(), "the core refused the locator");
  core->sinkFailure = S_OK;
  EXPECT_EQ(container->LocateArtifact(TypeId("Folder"), 4, arguments, &found), S_OK);
  if (found) found->Release();
}

// An object of the core whose query fails other than for want of the
// interface (the core ran out of something, or refused the caller) fails
// the call with that failure, where an object lacking the interface is
// taken as none.
class RefusingObject : public IUnknown {
 public:
  explicit RefusingObject(HRESULT answer) : answer_(answer) {}
  HRESULT QueryInterface(REFIID riid, void** object) override {
    *object = nullptr;
    if (riid != IUnknown::iid) return answer_;
    *object = static_cast<IUnknown*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }

 private:
  HRESULT answer_;
};

TEST_F(AdapterTest, AFailedQueryOfTheCoresObjectFailsTheCall) {
  Connect();
  IArtifactAdapterPtr docs = LocateFolder("/docs");
  for (const HRESULT answer : {E_ACCESSDENIED, E_NOINTERFACE}) {
    SCOPED_TRACE(answer);
    RefusingObject refusing(answer);
    const HRESULT expected = answer == E_NOINTERFACE ? S_OK : answer;
    const struct {
      const char* call;
      std::function<HRESULT()> run;
      HRESULT whenLacking;  // the answer when the object is taken as none
    } kCalls[] = {
        {"LocateArtifact", [&] {
           IArtifactAdapter* found = nullptr;
           const HRESULT hr = container->LocateArtifact(TypeId("Folder"), 4, &refusing, &found);
           if (found) found->Release();
           return hr;
         }, E_POINTER},
        {"CheckLocatorArguments", [&] {
           return ITypeContainer2Ptr(container)->CheckLocatorArguments(TypeId("Folder"), 4, &refusing);
         }, S_OK},
        {"GetRelatedArtifacts", [&] {
           IArtifactAdapterCollection* related = nullptr;
           const HRESULT hr = docs->GetRelatedArtifacts(TypeId("Folder"), TypeId("Item"),
                                                        RelationshipId("Folder", "Children"), &refusing, 0, &related);
           if (related) related->Release();
           return hr;
         }, S_OK},
        {"RegisterTypes", [&] { return container->RegisterTypes(&refusing); }, E_POINTER},
    };
    for (const auto& call : kCalls) {
      EXPECT_EQ(call.run(), expected == S_OK ? call.whenLacking : expected) << call.call;
    }
  }
  // The refused registration left the instance its types.
  EXPECT_TRUE(LocateFolder("/docs"));
}

// What a relationship read gathered goes with its collection when the core
// never receives it (the read failed part way) or never asks for some of
// its items: the items and the artifact adapters made for them while they
// were added (an object added as it is, its type already set, gets one
// then) are released. Items the core was handed live as long as it holds
// them.
TEST_F(AdapterTest, ItemsARelationshipGatheredGoWithItsCollection) {
  Connect();
  IArtifactAdapterPtr docs = LocateFolder("/docs");
  ASSERT_TRUE(docs);
  const long adapters = adapter->InternalObjectInstanceCount();
  const int items = CItem::live;

  IArtifactAdapterCollection* related = nullptr;
  EXPECT_EQ(docs->GetRelatedArtifacts(TypeId("Folder"), TypeId("Item"), RelationshipId("Folder", "BrokenListing"),
                                      nullptr, 0, &related),
            RPC_E_DISCONNECTED);
  EXPECT_EQ(related, nullptr);
  EXPECT_EQ(adapter->InternalObjectInstanceCount(), adapters) << "the failed read left artifact adapters behind";
  EXPECT_EQ(CItem::live, items) << "the failed read left items behind";

  ASSERT_EQ(docs->GetRelatedArtifacts(TypeId("Folder"), TypeId("Item"), RelationshipId("Folder", "Listing"), nullptr, 0,
                                      &related),
            S_OK);
  ASSERT_NE(related, nullptr);
  IArtifactAdapter* first = nullptr;
  ASSERT_EQ(related->Item(0, &first), S_OK);
  IArtifactAdapterPtr kept(first, false);
  related->Release();
  EXPECT_EQ(Text(kept, "Item", "Name"), "a.txt") << "the item handed over outlives its collection";
  EXPECT_EQ(adapter->InternalObjectInstanceCount(), adapters + 1) << "the item never asked for left its adapter";
  EXPECT_EQ(CItem::live, items + 1);
  kept = nullptr;
  EXPECT_EQ(adapter->InternalObjectInstanceCount(), adapters);
  EXPECT_EQ(CItem::live, items);

  EXPECT_EQ(Related(docs, "Folder", "Listing", "Item").size(), 2u) << "a read whose every item is asked for";
  EXPECT_EQ(adapter->InternalObjectInstanceCount(), adapters);
  EXPECT_EQ(CItem::live, items);
}

// A second adapter instance (made by a core that loads the adapter while
// the first still lives) is the process-wide one while it lives; when it
// goes, the first, still living, is the process-wide one again, with its
// types and messages, rather than no instance at all (on purpose: the old
// framework cleared the process-wide instance).
TEST_F(AdapterTest, ASecondInstanceServesWhileItLivesAndGivesTheProcessBackToTheFirst) {
  Connect();
  ASSERT_EQ(FRWAdapterInstance::GetInstance(), adapter);
  CTestAdapter* second = CreateTestAdapter();
  EXPECT_EQ(FRWAdapterInstance::GetInstance(), second);
  Core* otherCore = Core::Create();
  ASSERT_EQ(static_cast<IAdapterInstance3*>(second)->SetCore(static_cast<ITypeRegistrar*>(otherCore)), S_OK);
  ASSERT_EQ(static_cast<ITypeContainer*>(second)->RegisterTypes(static_cast<ITypeRegistrar*>(otherCore)), S_OK);
  static_cast<IAdapterInstance*>(second)->Release();
  static_cast<ITypeRegistrar*>(otherCore)->Release();

  EXPECT_EQ(FRWAdapterInstance::GetInstance(), adapter);
  HRESULT hr = S_OK;
  LocateFolder("/docs/<x>", &hr);
  EXPECT_EQ(TakeErrorDescription(), "The path /docs/<x> is not valid");  // the first's messages still load
  IArtifactAdapterPtr docs = LocateFolder("/docs");
  ASSERT_TRUE(docs);
  EXPECT_EQ(Related(docs, "Folder", "Children", "Item").size(), 2u);
}

// Reference counts and the instance's shared state stay right when the
// core calls from several threads at once.
TEST_F(AdapterTest, ConcurrentCallsKeepCountsAndTheAccessBracket) {
  Connect();
  constexpr int kThreads = 8;
  constexpr int kRounds = 300;
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      CoInitializeEx(nullptr, COINIT_MULTITHREADED);
      for (int round = 0; round < kRounds; ++round) {
        IArtifactAdapterPtr docs = LocateFolder("/docs");
        if (!docs || Related(docs, "Folder", "Children", "Item").size() != 2) ++failures;
      }
      CoUninitialize();
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, 0);
  EXPECT_FALSE(adapter->bracketBroken);
  EXPECT_EQ(adapter->begins, adapter->ends);
  EXPECT_EQ(adapter->InternalObjectInstanceCount(), 0);
}

TEST(BaseObjectTest, CountsHoldUnderConcurrentRetainAndRelease) {
  class Counted : public FRWBaseObject {};
  FRWObjectReference<Counted> held(new Counted);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) FRWObjectReference<Counted> copy(held);
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(held->RefCount(), 1);
}

}  // namespace
}  // namespace frwtest
