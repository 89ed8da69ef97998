/*
 * Calls test objects through IDispatch the way a late-binding client does, and checks how names,
 * arguments, results and failures travel through Invoke. Call turns a readable list of positional
 * and named arguments into the DISPPARAMS layout, and most checks go through it. The fixture holds
 * one object under two interfaces, ITestDual and IDispatch, so that state set through one can be
 * read through the other. Results that carry a string or an object belong to the test, which
 * clears them, while argument VARIANTs borrow what they point to.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/com/atl/comptr.h"
#include "platform/com/errorinfo.h"
#include "platform/com/runtime.h"
#include "platform/com/tests/com_fixture.h"
#include "platform/com/tests/server/testserver.h"

namespace vorm::comtest {
namespace {

using vorm::atl::ComPtr;

VARIANT I4(LONG value) {
  VARIANT v{};
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

// The BSTR stays owned by `text`.
VARIANT Str(const Bstr& text) {
  VARIANT v{};
  v.vt = VT_BSTR;
  // Clearing this VARIANT would free the string a second time once the Bstr goes, so it is passed
  // in and then left alone. The Bstr must outlive the call.
  v.bstrVal = text.get();
  return v;
}

// A call as a late-binding client makes it: positional arguments in their
// natural order (sent last one first), named ones before them in rgvarg.
struct Call {
  DISPID member;
  WORD flags;
  std::vector<VARIANT> positional;
  // Pairs of parameter id and value, sent in the order given here. A property put names its new
  // value DISPID_PROPERTYPUT.
  std::vector<std::pair<DISPID, VARIANT>> named;

  // Builds rgvarg with the named values in front and the positional ones reversed behind them.
  // With positional {2} and named {1: 5}, rgvarg is {5, 2}, the id list is {1}, and the counts are
  // 2 arguments of which 1 is named. An argument index reported through argErr refers to this
  // layout and not to the order in the test.
  HRESULT On(IDispatch* dispatch, VARIANT* result, EXCEPINFO* excepInfo = nullptr, UINT* argErr = nullptr) const {
    std::vector<VARIANTARG> args;
    std::vector<DISPID> ids;
    for (const auto& n : named) {
      args.push_back(n.second);
      ids.push_back(n.first);
    }
    for (auto it = positional.rbegin(); it != positional.rend(); ++it) args.push_back(*it);
    // Points into the two local vectors, so it is valid for this one Invoke. The ids match the
    // first entries of rgvarg, which is why the named values were pushed first.
    DISPPARAMS params{args.data(), ids.data(), static_cast<UINT>(args.size()), static_cast<UINT>(ids.size())};
    return dispatch->Invoke(member, IID_NULL, 0, flags, &params, result, excepInfo, argErr);
  }
};

class DispatchTest : public ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    ASSERT_EQ(CoCreateInstance(CLSID_TestDual, nullptr, CLSCTX_ALL, ITestDual::iid, dual_.ReceiveVoid()), S_OK);
    // A second interface on the same object, not a second object: the property tests depend on
    // both pointers sharing state.
    ASSERT_EQ(dual_->QueryInterface(IDispatch::iid, dispatch_.ReceiveVoid()), S_OK);
  }
  void TearDown() override {
    // Both references go before the base fixture takes down what it set up.
    dispatch_.Release();
    dual_.Release();
    ComTest::TearDown();
  }

  DISPID IdOf(const char* name) {
    std::u16string text = W(name);
    // The names are passed as mutable strings, so the text is copied into a local buffer that
    // lives through the lookup.
    LPOLESTR names[] = {text.data()};
    // A failed lookup still returns a defined value, because the id starts as DISPID_UNKNOWN.
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(dispatch_->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << name;
    return id;
  }

  ComPtr<ITestDual> dual_;
  ComPtr<IDispatch> dispatch_;
};

TEST_F(DispatchTest, NamesAndParameterNamesAreFoundWithoutRegardToCase) {
  EXPECT_EQ(IdOf("add"), kDispAdd);
  EXPECT_EQ(IdOf("NAME"), kDispName);

  std::u16string member = u"Repeat", p1 = u"count", p2 = u"TEXT";
  // The first entry names the member and the others name its parameters. A parameter's id is its
  // position in the declaration, so "count" gives 1 and "TEXT" gives 0, whatever order they are
  // asked in.
  LPOLESTR names[] = {member.data(), p1.data(), p2.data()};
  DISPID ids[3];
  ASSERT_EQ(dispatch_->GetIDsOfNames(IID_NULL, names, 3, 0, ids), S_OK);
  EXPECT_EQ(ids[0], kDispRepeat);
  EXPECT_EQ(ids[1], 1);
  EXPECT_EQ(ids[2], 0);

  std::u16string unknown = u"Nope";
  // One unknown name fails the whole call, yet the names that were found keep their ids: Repeat is
  // still resolved and just the second slot becomes DISPID_UNKNOWN.
  names[1] = unknown.data();
  EXPECT_EQ(dispatch_->GetIDsOfNames(IID_NULL, names, 2, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], kDispRepeat);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
  names[0] = unknown.data();
  EXPECT_EQ(dispatch_->GetIDsOfNames(IID_NULL, names, 1, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], DISPID_UNKNOWN);
  // The interface id argument is reserved and must be IID_NULL. This error wins over the unknown
  // name that is also in the list.
  EXPECT_EQ(dispatch_->GetIDsOfNames(ITestDual::iid, names, 1, 0, ids), DISP_E_UNKNOWNINTERFACE);

  UINT count = 9;
  EXPECT_EQ(dispatch_->GetTypeInfoCount(&count), S_OK);
  // The count is overwritten with zero: the object offers no type information.
  EXPECT_EQ(count, 0u);
}

TEST_F(DispatchTest, ArgumentsArrivePositionallyOrByNameAndAreConverted) {
  Bstr seven("7");
  // The parameters of Add have ids 0 and 1. In the third row the positional 2 fills id 0 and the
  // named 5 fills id 1, which gives 7. In the fourth the text "7" is converted to a number before
  // 1 is added, which gives 8. The last row sets both the method and the property-get flag, as
  // clients do that cannot tell the two apart.
  const struct {
    const char* what;
    Call call;
    LONG sum;
  } cases[] = {
      {"positional", {kDispAdd, DISPATCH_METHOD, {I4(2), I4(40)}, {}}, 42},
      {"named in any order", {kDispAdd, DISPATCH_METHOD, {}, {{1, I4(40)}, {0, I4(2)}}}, 42},
      {"positional then named", {kDispAdd, DISPATCH_METHOD, {I4(2)}, {{1, I4(5)}}}, 7},
      {"text converted to a number", {kDispAdd, DISPATCH_METHOD, {Str(seven), I4(1)}, {}}, 8},
      {"method or property get", {kDispAdd, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {I4(1), I4(1)}, {}}, 2},
  };
  for (const auto& c : cases) {
    VARIANT result{};
    ASSERT_EQ(c.call.On(dispatch_.get(), &result), S_OK) << c.what;
    EXPECT_EQ(result.vt, VT_I4) << c.what;
    EXPECT_EQ(result.lVal, c.sum) << c.what;
  }
}

TEST_F(DispatchTest, BadCallsFailWithTheDispatchErrors) {
  Bstr word("seven");
  // Used as a positional argument in a property put. Without the name DISPID_PROPERTYPUT it does
  // not count as the new value, so the call fails as if the value were missing.
  VARIANT ignoredValue = I4(0);
  // Where an index is expected, it counts in rgvarg, with named arguments first. The unknown
  // parameter 5 and the repeated parameter 0 are both named, so they are at 0. In the repeated
  // case the positional argument has already filled parameter 0.
  const struct {
    const char* what;
    Call call;
    HRESULT expected;
    UINT argErr;  // checked when not ~0u
  } cases[] = {
      {"too few arguments", {kDispAdd, DISPATCH_METHOD, {I4(1)}, {}}, DISP_E_BADPARAMCOUNT, ~0u},
      {"too many arguments", {kDispAdd, DISPATCH_METHOD, {I4(1), I4(2), I4(3)}, {}}, DISP_E_BADPARAMCOUNT, ~0u},
      {"a required argument left out among named ones",
       {kDispAdd, DISPATCH_METHOD, {}, {{1, I4(1)}}},
       DISP_E_PARAMNOTOPTIONAL,
       ~0u},
      // rgvarg holds B at 0 and A at 1: A cannot be converted.
      {"not convertible", {kDispAdd, DISPATCH_METHOD, {Str(word), I4(1)}, {}}, DISP_E_TYPEMISMATCH, 1},
      {"unknown parameter", {kDispAdd, DISPATCH_METHOD, {I4(1)}, {{5, I4(1)}}}, DISP_E_PARAMNOTFOUND, 0},
      {"named twice", {kDispAdd, DISPATCH_METHOD, {I4(1)}, {{0, I4(1)}}}, DISP_E_PARAMNOTFOUND, 0},
      {"unknown member", {99, DISPATCH_METHOD, {}, {}}, DISP_E_MEMBERNOTFOUND, ~0u},
      {"method called as a property",
       {kDispAdd, DISPATCH_PROPERTYPUT, {}, {{DISPID_PROPERTYPUT, I4(1)}}},
       DISP_E_MEMBERNOTFOUND,
       ~0u},
      {"property put without its value",
       {kDispName, DISPATCH_PROPERTYPUT, {ignoredValue}, {}},
       DISP_E_PARAMNOTOPTIONAL,
       ~0u},
      {"property has no putref",
       {kDispName, DISPATCH_PROPERTYPUTREF, {}, {{DISPID_PROPERTYPUT, I4(1)}}},
       DISP_E_MEMBERNOTFOUND,
       ~0u},
  };
  for (const auto& c : cases) {
    VARIANT result{};
    UINT argErr = ~0u;
    EXPECT_EQ(c.call.On(dispatch_.get(), &result, nullptr, &argErr), c.expected) << c.what;
    // Rows marked ~0u make no statement about the index, so it is not looked at for them.
    if (c.argErr != ~0u) {
      EXPECT_EQ(argErr, c.argErr) << c.what;
    }
    // A failed call leaves no result behind, so the caller has nothing to clear.
    EXPECT_EQ(result.vt, VT_EMPTY) << c.what;
  }
  // The interface id is checked before the parameters: they are null here too, yet the answer
  // concerns the interface.
  EXPECT_EQ(dispatch_->Invoke(kDispAdd, ITestDual::iid, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
  // With a valid interface id the null DISPPARAMS is reached and refused as an invalid argument.
  EXPECT_EQ(dispatch_->Invoke(kDispAdd, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
            E_INVALIDARG);
}

TEST_F(DispatchTest, PropertiesAreSharedWithTheVtable) {
  Bstr name("page one");
  VARIANT ignored{};
  // The extra parentheses keep the preprocessor from splitting the braced Call at its commas. The
  // same holds for the other checks that build a Call in place.
  ASSERT_EQ(
      (Call{kDispName, DISPATCH_PROPERTYPUT, {}, {{DISPID_PROPERTYPUT, Str(name)}}}.On(dispatch_.get(), &ignored)),
      S_OK);
  Bstr viaVtable;
  ASSERT_EQ(dual_->get_Name(viaVtable.Receive()), S_OK);
  EXPECT_EQ(viaVtable.Text(), "page one");

  Bstr other("page two");
  // Now the other way round: written through the vtable and read back through Invoke.
  ASSERT_EQ(dual_->put_Name(other.get()), S_OK);
  VARIANT result{};
  ASSERT_EQ((Call{kDispName, DISPATCH_PROPERTYGET, {}, {}}.On(dispatch_.get(), &result)), S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  EXPECT_EQ(A(result.bstrVal), "page two");
  // The returned string belongs to the caller, who frees it by clearing the VARIANT.
  VariantClear(&result);
  // A property read without a place for the result frees what it made.
  EXPECT_EQ((Call{kDispName, DISPATCH_PROPERTYGET, {}, {}}.On(dispatch_.get(), nullptr)), S_OK);
}

TEST_F(DispatchTest, OptionalArgumentsArriveAsMissing) {
  Bstr ab("ab"), dash("-"), one("one"), two("two");
  // Without a count the text comes back once, so a missing count acts like 1. In the last row the
  // named arguments arrive in reverse, count 2 and then the text, and still give "abab".
  const struct {
    Call call;
    const char* expected;
  } cases[] = {
      {{kDispRepeat, DISPATCH_METHOD, {Str(ab)}, {}}, "ab"},
      {{kDispRepeat, DISPATCH_METHOD, {Str(ab), I4(3)}, {}}, "ababab"},
      {{kDispRepeat, DISPATCH_METHOD, {}, {{1, I4(2)}, {0, Str(ab)}}}, "abab"},
  };
  for (const auto& c : cases) {
    VARIANT result{};
    ASSERT_EQ(c.call.On(dispatch_.get(), &result), S_OK) << c.expected;
    EXPECT_EQ(A(result.bstrVal), c.expected);
    VariantClear(&result);
  }

  // The same on a pure dispatch object, found by name.
  ComPtr<IDispatch> script;
  ASSERT_EQ(CoCreateInstance(CLSID_TestScript, nullptr, CLSCTX_ALL, IDispatch::iid, script.ReceiveVoid()), S_OK);
  std::u16string join = u"join", sep = u"separator";
  LPOLESTR names[] = {join.data(), sep.data()};
  // The ids of both the member and its parameter come from the lookup, so the calls below do not
  // depend on fixed numbers.
  DISPID ids[2];
  ASSERT_EQ(script->GetIDsOfNames(IID_NULL, names, 2, 0, ids), S_OK);
  VARIANT result{};
  // With the separator left out, the words are joined with a space.
  ASSERT_EQ((Call{ids[0], DISPATCH_METHOD, {Str(one), Str(two)}, {}}.On(script.get(), &result)), S_OK);
  EXPECT_EQ(A(result.bstrVal), "one two");
  VariantClear(&result);
  ASSERT_EQ((Call{ids[0], DISPATCH_METHOD, {Str(one), Str(two)}, {{ids[1], Str(dash)}}}.On(script.get(), &result)),
            S_OK);
  EXPECT_EQ(A(result.bstrVal), "one-two");
  VariantClear(&result);
}

TEST_F(DispatchTest, ByReferenceArgumentsAreWrittenBack) {
  VARIANT ignored{};
  // The caller's own LONG.
  LONG counter = 41;
  VARIANT byRef{};
  byRef.vt = VT_BYREF | VT_I4;
  // The VARIANT carries the address of counter, so the new value lands in the local variable
  // itself, 41 becoming 42, with nothing to copy back.
  byRef.plVal = &counter;
  ASSERT_EQ((Call{kDispIncrement, DISPATCH_METHOD, {byRef}, {}}.On(dispatch_.get(), &ignored)), S_OK);
  EXPECT_EQ(counter, 42);

  // A VARIANT by reference holding another type: converted, and written back as the member's type.
  VARIANT holder{};
  holder.vt = VT_I2;
  holder.iVal = 5;
  VARIANT variantRef{};
  variantRef.vt = VT_BYREF | VT_VARIANT;
  variantRef.pvarVal = &holder;
  ASSERT_EQ((Call{kDispIncrement, DISPATCH_METHOD, {variantRef}, {}}.On(dispatch_.get(), &ignored)), S_OK);
  // The holder went in as a VT_I2 of 5 and comes back as a VT_I4 of 6. Its type changes along with
  // its value, so a caller has to read vt again before picking a field.
  EXPECT_EQ(holder.vt, VT_I4);
  EXPECT_EQ(holder.lVal, 6);

  // Passed by value: the member works on a copy.
  VARIANT value = I4(7);
  ASSERT_EQ((Call{kDispIncrement, DISPATCH_METHOD, {value}, {}}.On(dispatch_.get(), &ignored)), S_OK);
  EXPECT_EQ(value.lVal, 7);

  // A BSTR by reference, replaced by the member.
  BSTR text = SysAllocString(u"page");
  VARIANT textRef{};
  textRef.vt = VT_BYREF | VT_BSTR;
  textRef.pbstrVal = &text;
  Bstr suffix(" two");
  ASSERT_EQ((Call{kDispAppendTo, DISPATCH_METHOD, {textRef, Str(suffix)}, {}}.On(dispatch_.get(), &ignored)), S_OK);
  EXPECT_EQ(A(text), "page two");
  SysFreeString(text);

  // An empty VARIANT by reference receives the value.
  VARIANT empty{};
  VARIANT emptyRef{};
  emptyRef.vt = VT_BYREF | VT_VARIANT;
  emptyRef.pvarVal = &empty;
  // The empty VARIANT counts as an empty string, so appending gives just the suffix. The holder
  // becomes a VT_BSTR that the test owns and clears.
  ASSERT_EQ((Call{kDispAppendTo, DISPATCH_METHOD, {emptyRef, Str(suffix)}, {}}.On(dispatch_.get(), &ignored)), S_OK);
  ASSERT_EQ(empty.vt, VT_BSTR);
  EXPECT_EQ(A(empty.bstrVal), " two");
  VariantClear(&empty);

  // One that cannot take the member's type is refused with its index.
  VARIANT unknownHolder{};
  unknownHolder.vt = VT_UNKNOWN;
  unknownHolder.punkVal = nullptr;
  VARIANT badRef{};
  badRef.vt = VT_BYREF | VT_VARIANT;
  badRef.pvarVal = &unknownHolder;
  UINT argErr = ~0u;
  EXPECT_EQ((Call{kDispIncrement, DISPATCH_METHOD, {badRef}, {}}.On(dispatch_.get(), &ignored, nullptr, &argErr)),
            DISP_E_TYPEMISMATCH);
  // The single argument is at index 0 in rgvarg. The holder keeps its type, so a refused argument
  // is not half converted.
  EXPECT_EQ(argErr, 0u);
  EXPECT_EQ(unknownHolder.vt, VT_UNKNOWN);
}

TEST_F(DispatchTest, ObjectPropertiesAreSetByReference) {
  ComPtr<IDispatch> script;
  ASSERT_EQ(CoCreateInstance(CLSID_TestScript, nullptr, CLSCTX_ALL, IDispatch::iid, script.ReceiveVoid()), S_OK);
  VARIANT target{};
  target.vt = VT_DISPATCH;
  // Borrowed from the fixture without an AddRef, so this VARIANT must not be cleared.
  target.pdispVal = dispatch_.get();
  VARIANT ignored{};
  // Object assignment uses the putref flag, with the object passed under the same
  // DISPID_PROPERTYPUT name that a plain put uses.
  ASSERT_EQ((Call{kDispTarget, DISPATCH_PROPERTYPUTREF, {}, {{DISPID_PROPERTYPUT, target}}}.On(script.get(), &ignored)),
            S_OK);
  VARIANT result{};
  ASSERT_EQ((Call{kDispTarget, DISPATCH_PROPERTYGET, {}, {}}.On(script.get(), &result)), S_OK);
  ASSERT_EQ(result.vt, VT_DISPATCH);
  EXPECT_EQ(result.pdispVal, dispatch_.get());
  // Releases the reference that came with the property's value.
  VariantClear(&result);
  // A member without a result gives an empty one.
  result = I4(1);
  ASSERT_EQ((Call{kDispClear, DISPATCH_METHOD, {}, {}}.On(script.get(), &result)), S_OK);
  // The result was preset to a number, so VT_EMPTY shows that Invoke reset it and did not merely
  // leave it alone.
  EXPECT_EQ(result.vt, VT_EMPTY);
}

TEST_F(DispatchTest, AFailureWithErrorInfoBecomesAnException) {
  Bstr message("cannot save the page");
  // Zeroed, so that fields which Invoke leaves unset read as null and can be passed to
  // SysFreeString.
  EXCEPINFO info{};
  VARIANT ignored{};
  ASSERT_EQ((Call{kDispFail, DISPATCH_METHOD, {Str(message)}, {}}.On(dispatch_.get(), &ignored, &info)),
            DISP_E_EXCEPTION);
  EXPECT_EQ(info.scode, E_FAIL);
  EXPECT_EQ(A(info.bstrDescription), "cannot save the page");
  EXPECT_EQ(A(info.bstrSource), "VormTest.Dual.1");
  // The strings in an EXCEPINFO belong to the caller. SysFreeString accepts null, so a field that
  // was not filled needs no check.
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrHelpFile);

  // Without an EXCEPINFO the caller gets the member's result and the error information.
  ASSERT_EQ((Call{kDispFail, DISPATCH_METHOD, {Str(message)}, {}}.On(dispatch_.get(), &ignored)), E_FAIL);
  EXPECT_EQ(TakeErrorDescription(), "cannot save the page");

  // Error information left by an earlier call is not taken for a later failure's.
  Bstr stale("stale");
  // Called through the vtable, so no Invoke collects the error information and it stays on the
  // thread.
  EXPECT_EQ(dual_->Fail(stale.get()), E_FAIL);
  Bstr ab("ab");
  // Also drops the string pointers from the first failure, which have been freed.
  info = EXCEPINFO{};
  // A count of -1 fails without a description of its own, so the plain code comes back and not
  // DISP_E_EXCEPTION. Had the stale text been picked up, this would look like an exception with
  // the wrong message.
  EXPECT_EQ((Call{kDispRepeat, DISPATCH_METHOD, {Str(ab), I4(-1)}, {}}.On(dispatch_.get(), &ignored, &info)),
            E_INVALIDARG);
  EXPECT_EQ(info.bstrDescription, nullptr);
}

}  // namespace
}  // namespace vorm::comtest
