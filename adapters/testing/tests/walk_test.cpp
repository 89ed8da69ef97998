// The collection walks against a collection whose count the tool fails to
// give: a refusal of the tool's own interface ends the walk with nothing
// walked and the caller goes on; any other failure reaches the caller.
// The same rule holds for the standard collections and for value lists.
#include <gtest/gtest.h>

#include "adapters/testing/element.h"

namespace wrenmarktest {
namespace {

using namespace wrenmark;

// A collection whose every member fails with one HRESULT.
class FailingCollection : public IDispatch {
 public:
  explicit FailingCollection(HRESULT failure) : failure_(failure) {}
  HRESULT QueryInterface(REFIID riid, void** object) override {
    *object = nullptr;
    if (riid != IUnknown::iid && riid != IDispatch::iid) return E_NOINTERFACE;
    *object = static_cast<IDispatch*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return failure_; }

 private:
  HRESULT failure_;
};

int g_calls = 0;
bool CountItem(IUnknown*, cBusArtifactFact&) { return ++g_calls > 0; }
bool CountValue(const _variant_t&, const _bstr_t&, long, cBusArtifactFact&) { return ++g_calls > 0; }

TEST(Walks, ACountTheToolRefusesEndsTheWalkWhereAnyOtherFailureReachesTheCaller) {
  constexpr HRESULT kToolsOwnRefusal = static_cast<HRESULT>(0x80040205);
  const struct {
    const char* walk;
    bool (*run)(IUnknown* collection, cBusArtifactFact& fact);
  } walks[] = {
      {"standard collection",
       [](IUnknown* c, cBusArtifactFact& f) {
         return iterCollectionItems0(c, StandardForm(IUnknown::iid), &CountItem, f);
       }},
      {"value list", [](IUnknown* c, cBusArtifactFact& f) { return iterListValues(c, &CountValue, f, false); }},
      {"named value list", [](IUnknown* c, cBusArtifactFact& f) { return iterListValues(c, &CountValue, f, true); }},
  };
  for (const auto& w : walks) {
    SCOPED_TRACE(w.walk);
    g_calls = 0;
    cBusArtifactFact fact(nullptr, static_cast<short>(1), nullptr, nullptr);
    FailingCollection refusing(kToolsOwnRefusal);
    EXPECT_TRUE(w.run(&refusing, fact));
    EXPECT_EQ(g_calls, 0);
    FailingCollection failing(E_FAIL);
    EXPECT_THROW(w.run(&failing, fact), _com_error);
  }
}

}  // namespace
}  // namespace wrenmarktest
