/*
 * Drives connection points from the client's side: sinks are advised on a test source, a text is
 * raised through it, and what the sinks recorded is compared with what should have reached them.
 * Two kinds of sink take part, dispatch sinks that find their handlers in a table and a vtable
 * sink whose method is called directly. The fixture creates a fresh source for a test and releases
 * it before it expects a module lock count of zero, so a sink that is still referenced by then
 * fails the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/atl/comptr.h"
#include "platform/com/atl/connection.h"
#include "platform/com/atl/dispevent.h"
#include "platform/com/atl/object.h"
#include "platform/com/runtime.h"
#include "platform/com/tests/com_fixture.h"
#include "platform/com/tests/server/testserver.h"

namespace vorm::comtest {
namespace {

using namespace vorm::atl;

// An owner with two dispatch sinks on the source's events, as an add-in
// holds sinks on its host's objects.
class SinkOwner {
 public:
  // The number is the sink's id, which the rows in SinkTable name. Both sinks listen to the same
  // event interface, so the id alone decides which of the two text handlers runs.
  DispEventSink first{this, 1, DIID_TestEvents};
  DispEventSink second{this, 2, DIID_TestEvents};

  std::vector<std::string> firstTexts;
  std::vector<std::string> secondTexts;
  int closed = 0;
  bool cancelInFirst = false;
  SHORT cancelSeenBySecond = 0;

  // Writes to the flag only when asked to cancel. Otherwise the value that came in passes on
  // unchanged to the next sink.
  void OnFirstText(BSTR text, SHORT* cancel) {
    firstTexts.push_back(A(text));
    if (cancelInFirst) *cancel = VARIANT_TRUE;
  }
  HRESULT OnClosed() {
    ++closed;
    return S_OK;
  }
  void OnSecondText(BSTR text, SHORT* cancel) {
    secondTexts.push_back(A(text));
    cancelSeenBySecond = *cancel;
  }

  // The table is static because its address outlives the call. A row ties a sink id, an event
  // interface and a dispid to a handler: sink 1 has rows for the text and Closed, sink 2 for the
  // text alone. The empty entry closes the list, so new rows belong before it.
  static const SinkEntry* SinkTable() {
    static const SinkEntry table[] = {SinkHandler<SinkOwner, &SinkOwner::OnFirstText>(1, DIID_TestEvents, kEventText),
                                      SinkHandler<SinkOwner, &SinkOwner::OnClosed>(1, DIID_TestEvents, kEventClosed),
                                      SinkHandler<SinkOwner, &SinkOwner::OnSecondText>(2, DIID_TestEvents, kEventText),
                                      {}};
    return table;
  }
};

// A vtable sink; it can disconnect itself while an event is delivered.
class CVtableSink : public ObjectRoot, public ITestSink {
 public:
  VORM_BEGIN_INTERFACE_TABLE(CVtableSink)
    VORM_INTERFACE(ITestSink)
  VORM_END_INTERFACE_TABLE()

  std::vector<std::string> texts;
  // Borrowed, with no reference held: whoever sets it must keep the connection point alive for as
  // long as it is set.
  IConnectionPoint* unadviseFrom = nullptr;
  DWORD cookie = 0;

  HRESULT OnText(BSTR text) override {
    texts.push_back(A(text));
    // The text is recorded first, so the event that triggers the disconnect still counts. Unadvise
    // runs while the source is still delivering, and the test's own reference keeps this object
    // alive until the method returns.
    if (unadviseFrom) unadviseFrom->Unadvise(cookie);
    return S_OK;
  }
};

ComObject<CVtableSink>* NewSink() {
  ComObject<CVtableSink>* sink = nullptr;
  EXPECT_EQ(ComObject<CVtableSink>::CreateInstance(&sink), S_OK);
  // Gives the caller a reference of its own. The tests pass the result to ComPtr::Attach, which
  // takes that reference over without adding another.
  sink->AddRef();
  return sink;
}

class ConnectionTest : public ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    ASSERT_EQ(CoCreateInstance(CLSID_TestSource, nullptr, CLSCTX_ALL, ITestSource::iid, source_.ReceiveVoid()), S_OK);
  }
  void TearDown() override {
    // The source goes first because it can still hold sinks that a test left advised, and those
    // would keep the lock count above zero.
    source_.Release();
    EXPECT_EQ(ThisModule().LockCount(), 0) << "sinks outlived the test";
    ComTest::TearDown();
  }

  // Returns whether the sinks left the event cancelled. The flag starts as VARIANT_FALSE, so true
  // means that a sink changed it.
  bool Raise(const char* text) {
    Bstr b(text);
    VARIANT_BOOL cancelled = VARIANT_FALSE;
    EXPECT_EQ(source_->Raise(b.get(), &cancelled), S_OK);
    return cancelled == VARIANT_TRUE;
  }

  ComPtr<IConnectionPoint> Point(REFIID iid) {
    ComPtr<IConnectionPointContainer> container;
    EXPECT_EQ(source_->QueryInterface(IConnectionPointContainer::iid, container.ReceiveVoid()), S_OK);
    ComPtr<IConnectionPoint> point;
    EXPECT_EQ(container->FindConnectionPoint(iid, point.Receive()), S_OK);
    return point;
  }

  ComPtr<ITestSource> source_;
};

TEST_F(ConnectionTest, DispatchSinksGetTheirEventsByDispidUntilUnadvised) {
  SinkOwner owner;
  ASSERT_EQ(owner.first.Advise(source_.get()), S_OK);
  EXPECT_TRUE(owner.first.IsAdvised());
  // One sink object holds one connection at a time. The refused second Advise leaves the first in
  // place and adds no other, as the single "hello" below shows.
  EXPECT_EQ(owner.first.Advise(source_.get()), CONNECT_E_ADVISELIMIT);

  EXPECT_FALSE(Raise("hello"));
  EXPECT_EQ(owner.firstTexts, std::vector<std::string>{"hello"});
  // One Raise delivers both the text and Closed. The count of 2 further down shows that Closed
  // follows even when the text was cancelled.
  EXPECT_EQ(owner.closed, 1);

  // Sinks are called in the order they were advised and share the by-reference flag.
  ASSERT_EQ(owner.second.Advise(source_.get()), S_OK);
  EXPECT_NE(owner.second.Cookie(), owner.first.Cookie());
  owner.cancelInFirst = true;
  EXPECT_TRUE(Raise("stop"));
  EXPECT_EQ(owner.secondTexts, std::vector<std::string>{"stop"});
  EXPECT_EQ(owner.cancelSeenBySecond, VARIANT_TRUE);
  EXPECT_EQ(owner.closed, 2);  // the second sink takes Closed without a handler

  ASSERT_EQ(owner.first.Unadvise(source_.get()), S_OK);
  EXPECT_FALSE(Raise("later"));
  // The first sink stays at "hello" and "stop", while the second, advised later, has "stop" and
  // "later".
  EXPECT_EQ(owner.firstTexts.size(), 2u);
  EXPECT_EQ(owner.secondTexts.size(), 2u);
  EXPECT_EQ(owner.first.Unadvise(source_.get()), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(owner.second.Unadvise(source_.get()), S_OK);
}

TEST_F(ConnectionTest, ConnectionPointsKeepTheirSinksByCookie) {
  ComPtr<IConnectionPoint> point = Point(ITestSink::iid);
  IID iid{};
  EXPECT_EQ(point->GetConnectionInterface(&iid), S_OK);
  EXPECT_EQ(iid, ITestSink::iid);
  ComPtr<IConnectionPointContainer> container, viaPoint;
  source_->QueryInterface(IConnectionPointContainer::iid, container.ReceiveVoid());
  ASSERT_EQ(point->GetConnectionPointContainer(viaPoint.Receive()), S_OK);
  // The way back from the point leads to the very interface pointer that QueryInterface on the
  // source gives.
  EXPECT_EQ(viaPoint.get(), container.get());

  ComPtr<ComObject<CVtableSink>> a, b;
  a.Attach(NewSink());
  b.Attach(NewSink());
  DWORD cookieA = 0, cookieB = 0;
  ASSERT_EQ(point->Advise(static_cast<ITestSink*>(a.get()), &cookieA), S_OK);
  ASSERT_EQ(point->Advise(static_cast<ITestSink*>(b.get()), &cookieB), S_OK);
  EXPECT_NE(cookieA, 0u);
  EXPECT_NE(cookieA, cookieB);

  ComPtr<IEnumConnections> connections;
  ASSERT_EQ(point->EnumConnections(connections.Receive()), S_OK);
  CONNECTDATA data[3]{};
  ULONG fetched = 0;
  // Three are asked for and two exist, so the answer is S_FALSE and fetched tells how many entries
  // of data are valid.
  EXPECT_EQ(connections->Next(3, data, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  EXPECT_EQ(data[0].dwCookie, cookieA);
  EXPECT_EQ(data[1].dwCookie, cookieB);
  // Next hands out the sinks with a reference added for the caller. Without this Release they
  // would outlive the test and trip the lock count in TearDown.
  for (ULONG i = 0; i < fetched; ++i) data[i].pUnk->Release();
  EXPECT_EQ(connections->Reset(), S_OK);
  // Skipping 5 of 2 connections stops at the end, so the Next that follows finds nothing. A null
  // count pointer is accepted there because one item is asked for.
  EXPECT_EQ(connections->Skip(5), S_FALSE);
  EXPECT_EQ(connections->Next(1, data, nullptr), S_FALSE);

  Raise("both");
  EXPECT_EQ(a->texts, std::vector<std::string>{"both"});
  EXPECT_EQ(b->texts, std::vector<std::string>{"both"});

  EXPECT_EQ(point->Unadvise(cookieA), S_OK);
  EXPECT_EQ(point->Unadvise(cookieA), CONNECT_E_NOCONNECTION);
  Raise("one");
  EXPECT_EQ(a->texts.size(), 1u);
  // Removing a's cookie leaves b's connection alone: b has "both" and "one", a has just "both".
  EXPECT_EQ(b->texts.size(), 2u);
  // b stays advised: the source lets go of it when it goes.
}

TEST_F(ConnectionTest, RefusesWhatItCannotConnect) {
  ComPtr<IConnectionPoint> point = Point(ITestSink::iid);
  ComPtr<ITestDual> notASink;
  ASSERT_EQ(CoCreateInstance(CLSID_TestDual, nullptr, CLSCTX_ALL, ITestDual::iid, notASink.ReceiveVoid()), S_OK);
  // Starts at a value other than zero, so the check below proves that the failed Advise cleared
  // it.
  DWORD cookie = 7;
  EXPECT_EQ(point->Advise(notASink.get(), &cookie), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(cookie, 0u);
  EXPECT_EQ(point->Advise(nullptr, &cookie), E_POINTER);
  EXPECT_EQ(point->Unadvise(12345), CONNECT_E_NOCONNECTION);

  ComPtr<IConnectionPointContainer> container;
  source_->QueryInterface(IConnectionPointContainer::iid, container.ReceiveVoid());
  ComPtr<IConnectionPoint> none;
  EXPECT_EQ(container->FindConnectionPoint(IDispatch::iid, none.Receive()), CONNECT_E_NOCONNECTION);
  EXPECT_FALSE(none);

  ComPtr<IEnumConnectionPoints> points;
  ASSERT_EQ(container->EnumConnectionPoints(points.Receive()), S_OK);
  IConnectionPoint* items[3]{};
  ULONG fetched = 0;
  EXPECT_EQ(points->Next(3, items, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  IID first{}, second{};
  items[0]->GetConnectionInterface(&first);
  items[1]->GetConnectionInterface(&second);
  // The enumeration order is part of the expectation: the dispatch events come first, the vtable
  // sink interface second.
  EXPECT_EQ(first, DIID_TestEvents);
  EXPECT_EQ(second, ITestSink::iid);
  items[0]->Release();
  items[1]->Release();
  ComPtr<IEnumConnectionPoints> clone;
  // The original has already run past its two points, so a clone that keeps the position has
  // nothing left to give.
  ASSERT_EQ(points->Clone(clone.Receive()), S_OK);
  EXPECT_EQ(clone->Next(1, items, nullptr), S_FALSE);  // the clone starts where the original stood
}

TEST_F(ConnectionTest, ASinkMayDisconnectItselfWhileAnEventIsDelivered) {
  ComPtr<IConnectionPoint> point = Point(ITestSink::iid);
  ComPtr<ComObject<CVtableSink>> sink;
  sink.Attach(NewSink());
  ASSERT_EQ(point->Advise(static_cast<ITestSink*>(sink.get()), &sink->cookie), S_OK);
  // Set after Advise has filled in the cookie, because OnText passes both to Unadvise.
  sink->unadviseFrom = point.get();
  Raise("once");
  Raise("twice");
  // The first Raise records "once" and disconnects in the middle of the delivery, so the second
  // finds no sink to call.
  EXPECT_EQ(sink->texts, std::vector<std::string>{"once"});
  // Drops the borrowed pointer while the connection point is still held.
  sink->unadviseFrom = nullptr;
}

}  // namespace
}  // namespace vorm::comtest
