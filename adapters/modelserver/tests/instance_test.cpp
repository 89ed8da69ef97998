// The adapter instance's hold on the model server: connecting to the
// running tool, the data-access bracket around reading, suspending it,
// disconnecting, and what a server without session or a missing tool does.
#include <gtest/gtest.h>

#include <functional>

#include "adapters/framework/frwexception.h"
#include "adapters/modelserver/messages.h"
#include "adapters/modelserver/tests/adapterfixture.h"

namespace zptest {
namespace {

using namespace zeltpask;

using Connection = AdapterFixture;

TEST_F(Connection, NestedBracketsOpenOneActionAndEndItOnce) {
  instance_->BeginDataAccess();
  instance_->BeginDataAccess();
  instance_->EndDataAccess();
  EXPECT_EQ(actions_, std::vector<std::string>{"begin QYX Data Access"});
  instance_->EndDataAccess();
  EXPECT_EQ(actions_, (std::vector<std::string>{"begin QYX Data Access", "end"}));
  // Without an open bracket nothing is called.
  instance_->EndDataAccess();
  instance_->SuspendDataAccess();
  instance_->ResumeDataAccess();
  EXPECT_EQ(actions_.size(), 2u);
  EXPECT_EQ(instance_->AccessDepth(), 0);
}

TEST_F(Connection, ASuspendedBracketResumesAsANewAction) {
  instance_->BeginDataAccess();
  instance_->SuspendDataAccess();
  instance_->ResumeDataAccess();
  instance_->EndDataAccess();
  EXPECT_EQ(actions_, (std::vector<std::string>{"begin QYX Data Access", "end", "begin QYX Action", "end"}));
}

TEST_F(Connection, DisconnectingEndsTheOpenActionOnceAndReleasesEverything) {
  for (int i = 0; i < 3; ++i) instance_->BeginDataAccess();
  const long held = session_->References();
  instance_->DisconnectServer();
  EXPECT_EQ(actions_, (std::vector<std::string>{"begin QYX Data Access", "end"}));
  EXPECT_EQ(instance_->AccessDepth(), 0);
  EXPECT_FALSE(instance_->IsConnected());
  EXPECT_LT(session_->References(), held);
  instance_->EndDataAccess();
  EXPECT_EQ(actions_.size(), 2u);
}

// The instance going away (its core never detached) ends the open action
// once and writes no line to the core's log: only a disconnect is traced.
TEST_F(Connection, TheInstanceGoingAwayEndsTheOpenActionOnceAndTracesNothing) {
  instance_->BeginDataAccess();
  instance_->BeginDataAccess();
  core_->traces.clear();
  core_->errors.clear();
  EXPECT_EQ(static_cast<IAdapterInstance*>(instance_)->Release(), 0u);
  instance_ = nullptr;
  EXPECT_EQ(actions_, (std::vector<std::string>{"begin QYX Data Access", "end"}));
  EXPECT_TRUE(core_->traces.empty()) << core_->traces.front();
  EXPECT_TRUE(core_->errors.empty());
}

// On purpose: a disconnect that stopped at the failure would keep a dead
// connection that every later request takes for a live one.
TEST_F(Connection, DisconnectingReleasesEvenWhenTheServerFailsToEndTheAction) {
  instance_->BeginDataAccess();
  session_->Fail(IID_Session, slot::kSessionEndAction, RPC_E_DISCONNECTED);
  EXPECT_NO_THROW(instance_->DisconnectServer());
  EXPECT_FALSE(instance_->IsConnected());
  EXPECT_EQ(instance_->GetSession(), nullptr);
  EXPECT_EQ(instance_->AccessDepth(), 0);
}

// On purpose not kept: a connected adapter always has a session.
TEST_F(Connection, AServerThatOpensNoSessionIsNotAConnection) {
  instance_->DisconnectServer();
  server_->On(IID_ModelServer, slot::kServerOpenSession, [](void** a) {
    *static_cast<IUnknown**>(a[4]) = nullptr;
    return S_OK;
  });
  instance_->InitializeServer();
  EXPECT_FALSE(instance_->IsConnected());
  try {
    instance_->BeginDataAccess();
    ADD_FAILURE() << "a bracket without session opened";
  } catch (const _com_error& e) {
    EXPECT_EQ(e.Error(), E_POINTER);
  }
  EXPECT_EQ(instance_->AccessDepth(), 0);
}

TEST_F(Connection, ALockedServerIsReportedAndTheDepthStays) {
  session_->Fail(IID_Session, slot::kSessionBeginAction, E_ACCESSDENIED);
  try {
    instance_->BeginDataAccess();
    ADD_FAILURE() << "no failure";
  } catch (const _com_error& e) {
    EXPECT_EQ(e.Error(), E_ACCESSDENIED);
  }
  EXPECT_EQ(instance_->AccessDepth(), 0);
}

// Message 280 names the tool and what starts it, on purpose, not the domain.
TEST_F(Connection, TheRendererAndTheExplorerNeedTheRunningTool) {
  EXPECT_NE(instance_->GetModelExplorer(), nullptr);
  instance_->DisconnectServer();
  RunTool(false);
  const auto expectNotRunning = [](const std::function<void()>& ask) {
    try {
      ask();
      ADD_FAILURE() << "no failure";
    } catch (const FRWException& e) {
      EXPECT_EQ(e.GetCode(), kMsgToolNotRunning);
      EXPECT_STREQ(e.GetMessageText(),
                   "The Halvern Zelt modelling tool is not running.  This functionality is not available unless Zelt "
                   "is running (the setting StartTool of the Mox adapter starts it).");
    }
  };
  expectNotRunning([this] { instance_->GetModelExplorer(); });
  expectNotRunning([this] { instance_->GetDiagramRenderer(); });
}

TEST_F(Connection, OnlyAnInstanceOfThisAdapterIsTheProcessWideOne) {
  EXPECT_EQ(CZeltPaskAdapterInstance::GetInstance(), instance_);
  EXPECT_EQ(&zeltpask::Instance(), instance_);
}

TEST_F(Connection, TheCoresDisconnectDropsTheConnection) {
  instance_->BeginDataAccess();
  EXPECT_EQ(static_cast<IAdapterInstance3*>(instance_)->Disconnect(), S_OK);
  EXPECT_FALSE(instance_->IsConnected());
  EXPECT_EQ(instance_->InternalObjectInstanceCount(), 0);
}

}  // namespace
}  // namespace zptest
