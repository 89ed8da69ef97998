// The add-in object as the word processor connects it: its connection and
// disconnection, the application events connected once per process, its
// error-info answer, and the button sinks connected once per button.
#include "addin/tests/shell_support.h"
#include "wordops/wordapplication.h"
#include "platform/word/om/appevents.h"

namespace shelltest {
namespace {

// How many sinks the object's connection point for `events` holds.
int Connections(IUnknown* source, const IID& events) {
  IConnectionPointContainer* container = nullptr;
  if (FAILED(source->QueryInterface(IConnectionPointContainer::iid, reinterpret_cast<void**>(&container)))) return -1;
  IConnectionPoint* point = nullptr;
  int count = -1;
  if (SUCCEEDED(container->FindConnectionPoint(events, &point))) {
    IEnumConnections* list = nullptr;
    if (SUCCEEDED(point->EnumConnections(&list))) {
      count = 0;
      CONNECTDATA data{};
      ULONG fetched = 0;
      while (list->Next(1, &data, &fetched) == S_OK && fetched == 1) {
        if (data.pUnk) data.pUnk->Release();
        ++count;
      }
      list->Release();
    }
    point->Release();
  }
  container->Release();
  return count;
}

using AddInObject = ShellTest;

TEST_F(AddInObject, ConnectsInEitherModeAndRefusesANullApplication) {
  SAFEARRAY* custom = nullptr;
  VormWordAddIn* other = NewAddIn();
  EXPECT_EQ(other->OnConnection(nullptr, AddInDesignerObjects::ext_cm_Startup, nullptr, &custom), E_POINTER);
  EXPECT_FALSE(other->application);
  // After start-up (mode 0) the connection is the same; the extra
  // start-up-complete call changes nothing.
  EXPECT_EQ(other->OnConnection(app, AddInDesignerObjects::ext_cm_AfterStartup, nullptr, &custom), S_OK);
  EXPECT_TRUE(other->application);
  Word::_ApplicationPtr connected;
  GetApplicationPtr(connected);
  EXPECT_TRUE(connected == app);
  EXPECT_EQ(other->OnDisconnection(AddInDesignerObjects::ext_dm_UserClosed, &custom), S_OK);
  Release(other);
}

TEST_F(AddInObject, DisconnectingTwiceAnswersInsteadOfThrowing) {
  SAFEARRAY* custom = nullptr;
  EXPECT_EQ(addIn->OnDisconnection(AddInDesignerObjects::ext_dm_UserClosed, &custom), S_OK);
  HRESULT second = S_OK;
  EXPECT_NO_THROW(second = addIn->OnDisconnection(AddInDesignerObjects::ext_dm_UserClosed, &custom));
  EXPECT_EQ(second, E_POINTER);
  EXPECT_EQ(addIn->OnConnection(app, AddInDesignerObjects::ext_cm_AfterStartup, nullptr, &custom), S_OK);
}

// Deliberately the connection leaves with its object, so that the next
// object connects again and no event reaches a freed sink.
TEST_F(AddInObject, ApplicationEventsAreConnectedOncePerProcessAndLeaveWithTheirObject) {
  SAFEARRAY* custom = nullptr;
  EXPECT_EQ(Connections(app, Word::DIID_ApplicationEvents2), 1);
  addIn->OnAddInsUpdate(&custom);
  VormWordAddIn* other = NewAddIn();
  other->OnConnection(app, AddInDesignerObjects::ext_cm_AfterStartup, nullptr, &custom);
  other->OnAddInsUpdate(&custom);
  EXPECT_EQ(Connections(app, Word::DIID_ApplicationEvents2), 1);

  // An object holding the connection takes its sink with it when it goes,
  // so no event reaches freed memory; the next object may connect.
  vorm::addin::ApplicationEventsConnected = false;
  other->OnAddInsUpdate(&custom);
  EXPECT_EQ(Connections(app, Word::DIID_ApplicationEvents2), 2);
  Release(other);
  EXPECT_EQ(Connections(app, Word::DIID_ApplicationEvents2), 1);
  EXPECT_FALSE(vorm::addin::ApplicationEventsConnected);
}

TEST_F(AddInObject, SupportsErrorInfoForItsOwnInterfaceOnly) {
  EXPECT_EQ(addIn->InterfaceSupportsErrorInfo(IVormWordAddIn::iid), S_OK);
  EXPECT_EQ(addIn->InterfaceSupportsErrorInfo(AddInDesignerObjects::IDTExtensibility2::iid), S_FALSE);
  EXPECT_EQ(addIn->InterfaceSupportsErrorInfo(IDispatch::iid), S_FALSE);
}

TEST_F(AddInObject, EachButtonHasOneSinkHoweverOftenTheMenuIsBound) {
  Open(SystemDocument("bound.docx", nullptr));
  Open(SystemDocument("second.docx", nullptr));  // binds and connects again
  for (int button : {1, 18, 33}) {
    ASSERT_TRUE(addIn->buttons[button]) << button;
    EXPECT_EQ(Connections(addIn->buttons[button], Office::DIID__CommandBarButtonEvents), 1) << button;
  }
  // Another object listening to the same control leaves it when it goes.
  VormWordAddIn* other = NewAddIn();
  other->buttons[12] = addIn->buttons[12];
  other->ConnectButtonSinks();
  EXPECT_EQ(Connections(addIn->buttons[12], Office::DIID__CommandBarButtonEvents), 2);
  Release(other);
  EXPECT_EQ(Connections(addIn->buttons[12], Office::DIID__CommandBarButtonEvents), 1);
}

}  // namespace
}  // namespace shelltest
