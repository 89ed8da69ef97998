// The model-server adapter in the test's own process: an adapter instance
// handed the tests' core (adapters/testcore), its types and members
// registered, and a fake running tool in the running-object table whose
// server opens a session that records the actions the adapter opens and
// ends. Reads go through the
// routers the registration stored, as the artifact adapters reach them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapters/modelserver/adapterinstance.h"
#include "adapters/modelserver/classtree.h"
#include "adapters/modelserver/serverids.h"
#include "adapters/modelserver/tests/fakeserver.h"
#include "adapters/testcore/core.h"

namespace zptest {

using adaptertest::Narrow;

// The result of a read: the value, or the failure as an HRESULT (an
// FRWException's message id as the framework reports it) and its text.
struct Outcome {
  _variant_t value;
  HRESULT hr = S_OK;
  unsigned long message = 0;
  std::string text;
  std::string Text() const;
};

class AdapterFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Puts the fake tool into the running-object table (or takes it out).
  void RunTool(bool running);

  // The internal object the adapter makes for an element, kept alive by the fixture.
  FRWInternalObject* ObjectFor(FakeObject& element);
  std::string TypeOf(FRWInternalObject* object);
  std::vector<std::string> TypesOf(const std::vector<FRWInternalObject*>& objects);
  Outcome Read(FRWInternalObject* object, const std::string& property);
  // The related objects; `failure` gets a failing outcome (else a failure fails the test).
  std::vector<FRWInternalObject*> Related(FRWInternalObject* object, const std::string& relationship,
                                          Outcome* failure = nullptr);

  // A named element with NamedModelElement's name (slot 64).
  FakeObject& Named(const char16_t* kind, const char16_t* name, std::initializer_list<IID> interfaces = {});

  // Names of members the core refuses, and whether it refuses every
  // locator (set before SetUp).
  std::vector<std::string> refuse_;
  bool refuseLocators_ = false;
  // The result of each type's member registration, by type index from 1.
  std::vector<HRESULT> memberResults_;

  FakeWorld world_;
  adaptertest::Core* core_ = nullptr;
  zeltpask::CZeltPaskAdapterInstance* instance_ = nullptr;
  // The fake tool: application, server host, server, session, explorer.
  FakeObject* application_ = nullptr;
  FakeObject* server_ = nullptr;
  FakeObject* session_ = nullptr;
  FakeObject* explorer_ = nullptr;
  std::vector<std::string> actions_;  // "begin QYX Data Access", "end"

  // Keeps an object (and the artifact adapter handing it out made) for the test.
  FRWInternalObject* Keep(FRWInternalObject* object);

 private:
  void Hold(FRWInternalObject* object);

  DWORD rotCookie_ = 0;
  std::vector<IUnknownPtr> artifacts_;
  std::vector<FRWObjectReference<FRWInternalObject>> kept_;
};

}  // namespace zptest
