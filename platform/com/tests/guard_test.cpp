// The guard around our servers' COM methods and the base of their objects.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/com/atl/dispatchless.h"
#include "platform/com/atl/guard.h"
#include "platform/com/atl/module.h"
#include "platform/com/atl/serverobject.h"
#include "platform/com/comdef.h"
#include "platform/com/errorinfo.h"
#include "platform/com/tests/com_fixture.h"

namespace vorm::comtest {
namespace {

using vorm::atl::ErrorAnswer;

// A server's failures: a base error and a narrower one, which its row must
// answer before the base's row would; a callee's failure passed on as it is.
struct PartError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Derived from PartError, so a handler for the base would catch it too. That is what makes the
// order of the rows matter.
struct MissingPart : PartError {
  using PartError::PartError;
};
// Not a standard exception: it has a code and no text, so it needs a row of its own to keep that
// code.
struct CalleeFailure {
  HRESULT hr;
};

ErrorAnswer AnswerMissing(const MissingPart& error) { return {E_INVALIDARG, std::string("No such part: ") + error.what()}; }
// The final false asks for no new report, so the error information that the callee left on the
// thread stays as it is.
ErrorAnswer AnswerCallee(const CalleeFailure& failure) { return {failure.hr, "", false}; }

inline constexpr CLSID CLSID_Parts = VORM_GUID("{5B0C2E71-8D3A-4F6E-9A10-C4D2E8F7A301}");

// Tells the guard how to turn exceptions into results. The rows are tried from the top, so
// MissingPart stands before PartError; the other way round, its own answer would never be used.
// Exceptions that match no row fall back on the two constants below.
struct PartsErrors : vorm::atl::ReportedBy<&CLSID_Parts> {
  using Rows = std::tuple<vorm::atl::Catch<MissingPart, &AnswerMissing>,
                          vorm::atl::Catch<PartError, &vorm::atl::AnswerWhat<PartError, DISP_E_TYPEMISMATCH>>,
                          vorm::atl::Catch<CalleeFailure, &AnswerCallee>,
                          vorm::atl::Catch<_com_error, &vorm::atl::AnswerComError>>;
  // The code for exceptions without a row. A standard exception still supplies its own text, so
  // out_of_range("index 7") gives E_UNEXPECTED with "index 7".
  static constexpr HRESULT kFailure = E_UNEXPECTED;
  // The text for std::bad_alloc, which is answered with E_OUTOFMEMORY and not with kFailure.
  static constexpr const char* kOutOfMemory = "The parts server ran out of memory";
};

struct GuardCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*body)();
  HRESULT hr;
  const char* description;  // null: the error information the body left stands
};

const GuardCase kGuardCases[] = {
    {"a narrower row before its base's", [] { throw MissingPart("wheel"); }, E_INVALIDARG, "No such part: wheel"},
    {"the base's row", [] { throw PartError("a bent axle"); }, DISP_E_TYPEMISMATCH, "a bent axle"},
    {"a callee's failure passed on", [] { throw CalleeFailure{E_ACCESSDENIED}; }, E_ACCESSDENIED, nullptr},
    {"out of memory", [] { throw std::bad_alloc(); }, E_OUTOFMEMORY, "The parts server ran out of memory"},
    {"any other standard exception", [] { throw std::out_of_range("index 7"); }, E_UNEXPECTED, "index 7"},
};

class GuardTest : public ComTest {};

TEST_F(GuardTest, EachFailureGetsItsRowsAnswerOrTheLastResort) {
  for (const GuardCase& c : kGuardCases) {
    SCOPED_TRACE(c.name);
    // Leaves a text on the thread before the body runs. A row that reports must replace it, and a
    // row that passes a failure on must leave it standing.
    vorm::atl::ReportError(GUID_NULL, "left by the callee", GUID_NULL, E_FAIL);
    const HRESULT hr = vorm::atl::Guard<PartsErrors>(IUnknown::iid, [&]() -> HRESULT {
      c.body();
      return S_OK;
    });
    EXPECT_EQ(hr, c.hr);
    // Taking the description also empties the thread's slot, so one case does not leak into the
    // next.
    EXPECT_EQ(TakeErrorDescription(), c.description ? c.description : "left by the callee");
  }
}

// A call to another object that failed: its code stays, with the text its
// error information gave, or the system's text for the code when it gave none
// (a null interface pointer, a failed QueryInterface).
TEST_F(GuardTest, AComErrorKeepsItsCodeWithItsDescriptionOrTheSystemsText) {
  struct Case {
    const char* name;
    HRESULT hr;
    const char* description;  // the callee's error information; null: none
  } cases[] = {
      {"described by the callee", E_ACCESSDENIED, "The record is locked"},
      {"a null interface pointer", E_POINTER, nullptr},
      {"an interface the callee lacks", E_NOINTERFACE, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IErrorInfo* info = nullptr;
    if (c.description) {
      vorm::atl::ReportError(GUID_NULL, c.description, GUID_NULL, c.hr);
      // Moves the information from the thread into info, as a caller does after a failed call. The
      // slot is empty from here on, so a text found at the end was put there by the guard.
      ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    }
    // The error object takes over the reference in info, which is why the test does not release
    // it. It is thrown as a copy, so ErrorMessage can still be asked below.
    const _com_error error(c.hr, info);
    const HRESULT hr = vorm::atl::Guard<PartsErrors>(IUnknown::iid, [&]() -> HRESULT { throw error; });
    EXPECT_EQ(hr, c.hr);
    EXPECT_EQ(TakeErrorDescription(), c.description ? std::string(c.description) : std::string(error.ErrorMessage()));
  }
}

TEST_F(GuardTest, WhatIsNoExceptionClassIsAnsweredAsUnexpected) {
  HRESULT hr = S_OK;
  // An int matches no row and is no standard exception, so just a catch-all can stop it. Letting
  // it out would carry a C++ exception across a COM call.
  EXPECT_NO_THROW(hr = vorm::atl::Guard<PartsErrors>(IUnknown::iid, []() -> HRESULT { throw 42; }));
  EXPECT_EQ(hr, E_UNEXPECTED);
  EXPECT_EQ(TakeErrorDescription(), vorm::atl::kUnexpectedFailure);
}

TEST_F(GuardTest, WhatTheBodyAnswersGoesBackUntouched) {
  EXPECT_EQ(vorm::atl::Guard<PartsErrors>(IUnknown::iid, [] { return S_FALSE; }), S_FALSE);
  // A failure that is returned and not thrown gets no error information made up for it, hence the
  // empty description below.
  EXPECT_EQ(vorm::atl::Guard<PartsErrors>(IUnknown::iid, [] { return E_POINTER; }), E_POINTER);
  EXPECT_EQ(TakeErrorDescription(), "");
}

TEST_F(GuardTest, AFailingReportStillGivesTheFailure) {
  std::vector<HRESULT> seen;
  // GuardWith hands the answer to the given reporter, which throws in its turn. The result is
  // still the code from the PartError row and not E_OUTOFMEMORY, and the single entry in seen
  // shows that the report is not tried again.
  const HRESULT hr = vorm::atl::GuardWith<PartsErrors>([]() -> HRESULT { throw PartError("worn"); },
                                                       [&](const ErrorAnswer& answer) -> HRESULT {
                                                         seen.push_back(answer.hr);
                                                         throw std::bad_alloc();
                                                       });
  EXPECT_EQ(hr, DISP_E_TYPEMISMATCH);
  EXPECT_EQ(seen, std::vector<HRESULT>{DISP_E_TYPEMISMATCH});
}

// The object base.
struct IWheel : IDispatch {
  static constexpr IID iid = VORM_GUID("{5B0C2E71-8D3A-4F6E-9A10-C4D2E8F7A310}");
  virtual HRESULT get_Size(long* size) = 0;
};
// Belongs to no interface in the object's list, so QueryInterface can find it just through
// QueryOther.
inline constexpr IID IID_Extra = VORM_GUID("{5B0C2E71-8D3A-4F6E-9A10-C4D2E8F7A311}");

// Implements its own property and one extra interface id; reference counting, the listed
// interfaces and the IDispatch methods come from the bases.
class CWheel : public vorm::atl::ServerObject<vorm::atl::Dispatchless<IWheel>, vorm::atl::SupportsErrorInfo> {
 public:
  explicit CWheel(long size) : size_(size) {}
  HRESULT get_Size(long* size) override {
    *size = size_;
    return S_OK;
  }

 protected:
  // Asked about ids that the list does not cover. A match must add a reference before it hands out
  // the pointer, because the caller will release it. A refusal leaves out alone, and the test
  // shows that the caller still sees null.
  HRESULT QueryOther(REFIID riid, void** out) override {
    if (riid != IID_Extra) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IWheel*>(this);
    return S_OK;
  }

 private:
  long size_;
};

TEST_F(GuardTest, AServerObjectAnswersItsListAndWhatItAddsAndLocksItsModule) {
  // Compared with a starting count and not with zero, so locks held elsewhere do not disturb the
  // test.
  const LONG locks = vorm::atl::ThisModule().LockCount();
  {
    // The inner scope ends the object's life before the lock count is read again.
    _com_ptr_t<IWheel> wheel = vorm::atl::Make<IWheel, CWheel>(26L);
    EXPECT_EQ(vorm::atl::ThisModule().LockCount(), locks + 1);
    long size = 0;
    EXPECT_EQ(wheel->get_Size(&size), S_OK);
    EXPECT_EQ(size, 26);
    void* found = nullptr;
    for (const IID* iid : {&IUnknown::iid, &IDispatch::iid, &IWheel::iid, &ISupportErrorInfo::iid, &IID_Extra}) {
      ASSERT_EQ(wheel->QueryInterface(*iid, &found), S_OK);
      // A successful query adds a reference. Without this Release the object would outlive the
      // scope and the final lock count would be one too high.
      static_cast<IUnknown*>(found)->Release();
    }
    IUnknown* identity = nullptr;
    wheel->QueryInterface(IUnknown::iid, reinterpret_cast<void**>(&identity));
    // The IUnknown answered by the query must be the one that IWheel itself derives from, or
    // identity comparisons between the two would fail.
    EXPECT_EQ(identity, static_cast<IUnknown*>(wheel.GetInterfacePtr()));
    identity->Release();
    EXPECT_EQ(wheel->QueryInterface(IClassFactory::iid, &found), E_NOINTERFACE);
    EXPECT_EQ(found, nullptr);
  }
  EXPECT_EQ(vorm::atl::ThisModule().LockCount(), locks);
}

}  // namespace
}  // namespace vorm::comtest
