/*
 * Checks the COM support classes by watching what they do to a reference count or to a described
 * value. The smart pointer tests use a stack object whose count starts at 1: pointers live in an
 * inner scope, and a count of 1 after it proves that every reference was given back. The other
 * groups cover the exception class and its error information, the string class with its wide and
 * narrow forms, direct string conversions, and the variant class. Expected failures are run
 * through a helper that turns the exception into its HRESULT, so success and failure are compared
 * the same way.
 */
#include "platform/com/comdef.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/com/errorinfo.h"
#include "platform/com/tests/test_object.h"
#include "platform/com/tests/variant_values.h"
#include "platform/win/codepage.h"

// TestObject implements ITestThing but not ITestMissing, so the second pointer type serves to test
// a query that finds nothing.
_COM_SMARTPTR_TYPEDEF(ITestThing, uuidof<ITestThing>());
_COM_SMARTPTR_TYPEDEF(ITestMissing, uuidof<ITestMissing>());

namespace {

using testvalues::Describe;

// Runs `f` and answers the HRESULT of the _com_error it throws (S_OK when none).
HRESULT Thrown(const std::function<void()>& f) {
  // Only _com_error is turned into a code. Any other exception leaves this function and fails the
  // test.
  try {
    f();
  } catch (const _com_error& e) {
    return e.Error();
  }
  return S_OK;
}

// The caller owns the one reference on the returned object, so a final Release that answers 0
// shows that nobody else still holds it.
IErrorInfo* NewErrorInfo(const char16_t* description, const char16_t* source = nullptr) {
  ICreateErrorInfo* create = nullptr;
  EXPECT_EQ(CreateErrorInfo(&create), S_OK);
  create->SetDescription(const_cast<LPOLESTR>(description));
  if (source) create->SetSource(const_cast<LPOLESTR>(source));
  IErrorInfo* info = nullptr;
  // The query takes its own reference before create is released, which keeps the object alive
  // across the change of interface.
  create->QueryInterface(IErrorInfo::iid, reinterpret_cast<void**>(&info));
  create->Release();
  return info;
}

// --- _com_ptr_t ----------------------------------------------------------------

TEST(ComPtr, SameInterfaceAddRefsAndReleasesOnScopeEnd) {
  TestObject object;
  {
    IDispatchPtr a(static_cast<IDispatch*>(&object));
    EXPECT_EQ(object.refs, 2u);
    IDispatchPtr b = a;
    // The move hands over b's reference without touching the count: the object's own, a and c make
    // 3.
    IDispatchPtr c(std::move(b));
    EXPECT_EQ(object.refs, 3u);
    EXPECT_FALSE(b);
    c = a;  // the same object again
    EXPECT_EQ(object.refs, 3u);
    c = nullptr;
    EXPECT_EQ(object.refs, 2u);
    IDispatchPtr taken(static_cast<IDispatch*>(&object), false);  // takes a reference the caller made
    // Pays for the reference that the pointer above took over without counting. Without it the end
    // of the scope would release once too often.
    object.AddRef();
  }
  EXPECT_EQ(object.refs, 1u);
}

TEST(ComPtr, OtherInterfacesAreQueried) {
  TestObject object;
  {
    IDispatch* dispatch = &object;
    ITestThingPtr thing = dispatch;  // QueryInterface, not a cast
    ASSERT_TRUE(thing);
    EXPECT_EQ(thing.GetInterfacePtr(), static_cast<ITestThing*>(&object));
    LONG answer = 0;
    thing->Answer(&answer);
    EXPECT_EQ(answer, 42);

    IUnknownPtr unknown = thing;  // from another smart pointer
    EXPECT_EQ(unknown.GetInterfacePtr(), object.Unknown());
    // One reference is the object's own, one is held by thing and one by unknown.
    EXPECT_EQ(object.refs, 3u);

    thing = unknown;  // assignment queries too, releasing what it held
    EXPECT_EQ(object.refs, 3u);

    ITestMissingPtr missing = dispatch;  // the object lacks it: null, no exception
    EXPECT_FALSE(missing);
    missing = unknown;
    EXPECT_TRUE(!missing);
  }
  EXPECT_EQ(object.refs, 1u);
}

TEST(ComPtr, QueryFailuresOtherThanNoInterfaceThrow) {
  TestObject object;
  // Makes QueryInterface fail with something other than E_NOINTERFACE, which must not be mistaken
  // for a missing interface.
  object.queryFailure = E_UNEXPECTED;
  IDispatch* dispatch = &object;
  EXPECT_EQ(Thrown([&] { ITestThingPtr p = dispatch; }), E_UNEXPECTED);
  ITestThingPtr held;
  EXPECT_EQ(Thrown([&] { held = dispatch; }), E_UNEXPECTED);
  EXPECT_FALSE(held);
  EXPECT_EQ(object.refs, 1u);
}

TEST(ComPtr, FromVariants) {
  TestObject object;
  {
    _variant_t v(static_cast<IDispatch*>(&object));
    ITestThingPtr thing = v;
    EXPECT_TRUE(thing);
    // The object's own reference, the variant's and the one thing got from its query.
    EXPECT_EQ(object.refs, 3u);

    IDispatch* referenced = &object;
    VARIANT byRef;
    VariantInit(&byRef);
    // The variant refers to a pointer variable instead of holding the pointer itself, and the
    // conversion must follow it.
    byRef.vt = VT_DISPATCH | VT_BYREF;
    byRef.ppdispVal = &referenced;
    ITestThingPtr fromRef = _variant_t(byRef);
    EXPECT_TRUE(fromRef);

    ITestThingPtr none = _variant_t();  // empty: a null pointer
    EXPECT_FALSE(none);
    // An empty variant counts as a null pointer, but a variant holding a text or a number is a
    // type error.
    EXPECT_EQ(Thrown([] { ITestThingPtr p = _variant_t("text"); }), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Thrown([&] { thing = _variant_t(5); }), DISP_E_TYPEMISMATCH);
  }
  EXPECT_EQ(object.refs, 1u);
}

TEST(ComPtr, AttachDetachAndOutParameters) {
  TestObject object;
  {
    IDispatchPtr p;
    // Makes the reference that Attach takes over, since Attach does not count.
    object.AddRef();
    p.Attach(&object);  // no AddRef
    EXPECT_EQ(object.refs, 2u);
    // The reference passes to raw along with the pointer, so the count stays at 2 until p takes it
    // back below.
    IDispatch* raw = p.Detach();
    EXPECT_FALSE(p);
    EXPECT_EQ(object.refs, 2u);
    p.Attach(raw);

    // operator& releases what is held, for an out parameter.
    IUnknownPtr u(object.Unknown());
    EXPECT_EQ(object.refs, 3u);
    // Taking the address first drops the held reference, 3 to 2, and the query then adds one, back
    // to 3. Without that release the old reference would be lost when the query overwrites the
    // pointer.
    ASSERT_EQ(object.QueryInterface(IUnknown::iid, reinterpret_cast<void**>(&u)), S_OK);
    EXPECT_EQ(object.refs, 3u);

    ITestThingPtr thing;
    ASSERT_EQ(p.QueryInterface(ITestThing::iid, &thing), S_OK);
    // The object's own reference plus those of p, u and thing.
    EXPECT_EQ(object.refs, 4u);
    p.Release();
    EXPECT_FALSE(p);
  }
  EXPECT_EQ(object.refs, 1u);
}

TEST(ComPtr, NullPointersThrowEPointer) {
  IDispatchPtr p;
  EXPECT_EQ(Thrown([&] { p->AddRef(); }), E_POINTER);
  EXPECT_EQ(Thrown([&] { (*p).AddRef(); }), E_POINTER);
  // An explicit Release or AddRef on a null pointer throws, while the destructor of the same null
  // pointer does nothing.
  EXPECT_EQ(Thrown([&] { p.Release(); }), E_POINTER);
  EXPECT_EQ(Thrown([&] { p.AddRef(); }), E_POINTER);
  // An integer is accepted only as a way to write null, so 5 throws and 0 does not.
  EXPECT_EQ(Thrown([&] { IDispatchPtr q(5); }), E_POINTER);
  EXPECT_EQ(Thrown([&] { IDispatchPtr q = 0; p = 0; q = nullptr; }), S_OK);
}

TEST(ComPtr, EqualityIsObjectIdentity) {
  TestObject one, two;
  {
    ITestThingPtr thing = static_cast<IDispatch*>(&one);
    IDispatchPtr dispatch(static_cast<IDispatch*>(&one));
    IDispatchPtr other(static_cast<IDispatch*>(&two));
    // The two pointers have different addresses, because each points to its own base inside the
    // object. Equality therefore has to be decided by identity, and the counts at the end show
    // that comparing leaves no reference behind.
    EXPECT_TRUE(thing == dispatch);  // different interfaces of one object
    EXPECT_TRUE(dispatch == static_cast<ITestThing*>(&one));
    EXPECT_FALSE(thing == other);
    EXPECT_TRUE(IDispatchPtr() == nullptr);
    EXPECT_FALSE(thing == nullptr);
  }
  EXPECT_EQ(one.refs, 1u);
  EXPECT_EQ(two.refs, 1u);
}

TEST(ComPtr, ReferencesAreGivenBackWhenAnExceptionUnwinds) {
  TestObject object;
  try {
    IDispatchPtr a(static_cast<IDispatch*>(&object));
    ITestThingPtr b = a;
    _variant_t v(static_cast<IUnknown*>(b));
    // Throws while three holders are alive. They are destroyed in reverse order before the handler
    // runs, which leaves the object's own reference.
    _com_issue_error(E_FAIL);
  } catch (const _com_error& e) {
    EXPECT_EQ(e.Error(), E_FAIL);
  }
  EXPECT_EQ(object.refs, 1u);
}

// --- _com_error ----------------------------------------------------------------

TEST(ComError, DescriptionAndSourceComeFromTheErrorInfo) {
  IErrorInfo* info = NewErrorInfo(u"Die Datei fehlt", u"Vorm.Test");
  {
    // The last argument asks for a reference of its own, so the test keeps the one it got from
    // NewErrorInfo.
    _com_error e(E_FAIL, info, true);
    EXPECT_EQ(e.Error(), E_FAIL);
    EXPECT_STREQ(static_cast<const char*>(e.Description()), "Die Datei fehlt");
    EXPECT_STREQ(static_cast<const char*>(e.Source()), "Vorm.Test");
    _com_error copy = e;
    IErrorInfo* same = copy.ErrorInfo();
    EXPECT_EQ(same, info);
    // ErrorInfo hands out a counted pointer, so the caller has to release it.
    same->Release();
    _com_error assigned(E_POINTER);
    assigned = copy;
    EXPECT_EQ(assigned.Error(), E_FAIL);
    EXPECT_EQ(info->AddRef(), 5u);  // the test, e, copy, assigned and this one
    info->Release();
  }
  EXPECT_EQ(info->Release(), 0u);

  _com_error bare(E_OUTOFMEMORY);
  EXPECT_EQ(bare.ErrorInfo(), nullptr);
  EXPECT_EQ(bare.Description().length(), 0u);
  EXPECT_EQ(static_cast<const char*>(bare.Source()), nullptr);
}

TEST(ComError, MessageWithoutSystemTextNamesTheCode) {
  _com_error e(static_cast<HRESULT>(0x8004ABCD));
  EXPECT_STREQ(e.ErrorMessage(), "Unknown error 0x8004ABCD");
}

TEST(ComError, IssueErrorExTakesErrorInfoOnlyWhenTheObjectSupportsIt) {
  TestObject object;
  IErrorInfo* info = NewErrorInfo(u"from the callee");
  SetErrorInfo(0, info);

  try {
    // The object does not vouch for ITestThing, so the information might stem from some earlier
    // failure. It stays with the thread, where the second attempt finds it.
    _com_issue_errorex(E_FAIL, object.Unknown(), ITestThing::iid);  // not supported: left alone
  } catch (const _com_error& e) {
    EXPECT_EQ(e.ErrorInfo(), nullptr);
  }
  object.errorInfoFor = true;
  try {
    _com_issue_errorex(DISP_E_EXCEPTION, object.Unknown(), ITestThing::iid);
  } catch (const _com_error& e) {
    EXPECT_EQ(e.Error(), DISP_E_EXCEPTION);
    EXPECT_STREQ(static_cast<const char*>(e.Description()), "from the callee");
  }
  IErrorInfo* left = nullptr;
  EXPECT_EQ(GetErrorInfo(0, &left), S_FALSE);  // taken by the exception
  // The exception is gone and the thread's slot is empty, so the test's own reference is the last
  // one.
  EXPECT_EQ(info->Release(), 0u);
  EXPECT_EQ(object.refs, 1u);
}

// --- _bstr_t -----------------------------------------------------------------

TEST(BstrT, KeepsWideAndNarrowText) {
  // The literal is split before the "e" because a hex escape takes in every hex digit that follows
  // it. The length is five letters, a space and two units for the emoji, which makes 8.
  _bstr_t s("Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80");
  EXPECT_EQ(s.length(), 8u);  // the emoji is two UTF-16 units
  EXPECT_EQ(std::u16string(static_cast<const OLECHAR*>(s)), u"Gr\u00FC\u00DFe \xD83D\xDE00");
  EXPECT_STREQ(static_cast<const char*>(s), "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80");

  _bstr_t wide(u"\u65E5\u672C");
  EXPECT_STREQ(static_cast<const char*>(wide), "\xE6\x97\xA5\xE6\x9C\xAC");

  _bstr_t none;
  EXPECT_EQ(static_cast<const char*>(none), nullptr);
  EXPECT_EQ(static_cast<const OLECHAR*>(none), nullptr);
  EXPECT_TRUE(!none);
}

TEST(BstrT, NarrowTextFollowsTheProcessCodePage) {
  // The code page applies to the whole process, so it is put back at the end. EXPECT does not
  // leave the function when it fails, so the restoring call is still reached.
  const UINT saved = GetACP();
  vorm::win::SetProcessCodePage(932);
  // Four bytes make two characters in code page 932, where each of these takes two bytes.
  _bstr_t s("\x93\xFA\x96\x7B");
  EXPECT_EQ(std::u16string(static_cast<const OLECHAR*>(s)), u"\u65E5\u672C");
  EXPECT_STREQ(static_cast<const char*>(s), "\x93\xFA\x96\x7B");
  vorm::win::SetProcessCodePage(saved);
}

// The direct conversions give what a _bstr_t between gives: the wide
// string up to the first zero, the narrow text read back up to its zero.
TEST(BstrConversions, AgreeWithBstrT) {
  // The fourth case is built with an explicit length of 8 so that the zero is part of the string.
  // The last one is not valid UTF-8, so both routes must also agree on how they replace bad bytes.
  const std::string cases[] = {"",
                               "plain ASCII longer than any block of sixteen bytes",
                               "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80 after a run of ASCII",
                               std::string("cut\0here", 8),
                               "bad \xFF\xC3 bytes"};
  for (const std::string& text : cases) {
    BSTR wide = vorm::com::NarrowToBstr(text);
    const _bstr_t through(text.c_str());
    ASSERT_NE(wide, nullptr) << text;
    EXPECT_EQ(std::u16string(wide, SysStringLen(wide)),
              std::u16string(static_cast<const OLECHAR*>(through), through.length()))
        << text;
    EXPECT_EQ(vorm::com::BstrToNarrow(wide), static_cast<const char*>(through)) << text;
    EXPECT_EQ(vorm::com::NarrowAsThroughBstr(text), vorm::com::BstrToNarrow(wide)) << text;
    SysFreeString(wide);
  }
  EXPECT_EQ(vorm::com::BstrToNarrow(nullptr), "");
  // Five characters with a zero in third place; the narrow result ends before it although the BSTR
  // goes on.
  BSTR zeroInside = SysAllocStringLen(u"ab\0cd", 5);
  EXPECT_EQ(vorm::com::BstrToNarrow(zeroInside), "ab");
  SysFreeString(zeroInside);
}

TEST(BstrConversions, FollowTheProcessCodePage) {
  const UINT saved = GetACP();
  vorm::win::SetProcessCodePage(932);
  BSTR wide = vorm::com::NarrowToBstr("a\x93\xFA\x96\x7B");
  EXPECT_EQ(std::u16string(wide, SysStringLen(wide)), u"a\u65E5\u672C");
  EXPECT_EQ(vorm::com::BstrToNarrow(wide), "a\x93\xFA\x96\x7B");
  EXPECT_EQ(vorm::com::NarrowAsThroughBstr("a\x93\xFA\x96\x7B"), "a\x93\xFA\x96\x7B");
  SysFreeString(wide);
  vorm::win::SetProcessCodePage(saved);
}

TEST(BstrT, CopiesShareOneString) {
  _bstr_t a("shared");
  _bstr_t b = a;
  EXPECT_EQ(static_cast<const OLECHAR*>(a), static_cast<const OLECHAR*>(b));
  // Detaching is refused while another _bstr_t shares the string, since the caller would free it
  // under the other holder. The throw comes first, so SysFreeString is not reached.
  EXPECT_EQ(Thrown([&] { BSTR taken = b.Detach(); SysFreeString(taken); }), E_POINTER);
  // Gives up b's share, which makes a the only holder and allows the Detach below.
  b = "other";
  BSTR taken = a.Detach();  // now the only holder
  EXPECT_EQ(std::u16string(taken), u"shared");
  EXPECT_EQ(a.length(), 0u);
  a.Attach(taken);  // and back
  EXPECT_TRUE(a == "shared");
}

TEST(BstrT, JoinsAndCompares) {
  _bstr_t s("ab");
  s += _bstr_t(u"\u00E7");
  _bstr_t joined = "<" + s + _bstr_t(">");
  EXPECT_TRUE(joined == "<ab\xC3\xA7>");
  EXPECT_TRUE(_bstr_t() == _bstr_t(""));  // null and empty are equal
  EXPECT_TRUE(_bstr_t("abc") < _bstr_t("abd"));
  EXPECT_TRUE(_bstr_t("ab") < _bstr_t("abc"));
  EXPECT_TRUE(_bstr_t("b") > _bstr_t("abc"));
  EXPECT_TRUE(_bstr_t("x") != _bstr_t("X"));
  const OLECHAR withZero[] = {u'a', 0, u'b'};
  // The second argument hands the new BSTR over without a copy, so the _bstr_t frees it.
  _bstr_t zero(SysAllocStringLen(withZero, 3), false);
  EXPECT_FALSE(zero == _bstr_t("a"));  // the length counts, not the first zero
}

TEST(BstrT, CopyGetBstrAndGetAddress) {
  _bstr_t s("text");
  // copy gives the caller a separate string to free. With false it answers the string still owned
  // by s, which the caller must not free.
  BSTR own = s.copy();
  EXPECT_NE(own, static_cast<BSTR>(s));
  EXPECT_EQ(std::u16string(own), u"text");
  SysFreeString(own);
  EXPECT_EQ(s.copy(false), static_cast<BSTR>(s));

  EXPECT_STREQ(static_cast<const char*>(s), "text");  // the narrow text is made and kept
  // GetBSTR exposes the string for changing in place, so the narrow text kept from the line above
  // must be dropped or it would still read "text".
  SysReAllocString(&s.GetBSTR(), u"changed");
  EXPECT_STREQ(static_cast<const char*>(s), "changed");

  BSTR* out = s.GetAddress();  // frees "changed"
  EXPECT_EQ(*out, nullptr);
  *out = SysAllocString(u"filled");
  EXPECT_STREQ(static_cast<const char*>(s), "filled");

  // The temporary dies at the end of this statement, so s must have made its own copy for the
  // comparison below to hold.
  s.Assign(static_cast<BSTR>(_bstr_t("assigned")));
  EXPECT_TRUE(s == "assigned");
}

TEST(BstrT, FromVariants) {
  EXPECT_TRUE(_bstr_t(_variant_t(42)) == "42");
  EXPECT_TRUE(_bstr_t(_variant_t("as is")) == "as is");
  _variant_t null;
  null.vt = VT_NULL;
  EXPECT_EQ(Thrown([&] { _bstr_t b(null); }), DISP_E_TYPEMISMATCH);
  // vtMissing holds an error code, which has no text form, just like the null variant above.
  EXPECT_EQ(Thrown([&] { _bstr_t b = vtMissing; }), DISP_E_TYPEMISMATCH);
}

// --- _variant_t ----------------------------------------------------------------

TEST(VariantT, ConstructorsGiveTheirTypes) {
  CY cy;
  // A CY counts ten-thousandths, so this is 12.5.
  cy.int64 = 125000;
  // The second constructor argument picks a related type for the same C++ value. A non-zero number
  // given as VT_BOOL is stored as -1, the variant form of true, and a long becomes I8 because it
  // has 64 bits on this platform.
  struct Case {
    _variant_t v;
    const char* expected;
  } cases[] = {
      {_variant_t(short{-3}), "I2:-3"},
      {_variant_t(short{5}, VT_BOOL), "BOOL:-1"},
      {_variant_t(static_cast<unsigned short>(7)), "UI2:7"},
      {_variant_t(42), "I4:42"},
      {_variant_t(42, VT_INT), "INT:42"},
      {_variant_t(static_cast<int>(DISP_E_PARAMNOTFOUND), VT_ERROR), "ERROR:0x80020004"},
      {_variant_t(0, VT_BOOL), "BOOL:0"},
      {_variant_t(7u), "UI4:7"},
      {_variant_t(7u, VT_UINT), "UINT:7"},
      {_variant_t(-5L), "I8:-5"},
      {_variant_t(5UL), "UI8:5"},
      {_variant_t('x'), "I1:120"},
      {_variant_t(BYTE{200}), "UI1:200"},
      {_variant_t(1.5f), "R4:1.5"},
      {_variant_t(2.5), "R8:2.5"},
      {_variant_t(46369.5, VT_DATE), "DATE:46369.5"},
      {_variant_t(cy), "CY:125000"},
      {_variant_t(true), "BOOL:-1"},
      {_variant_t("Gr\xC3\xBC\xC3\x9F" "e"), "BSTR:Gr\xC3\xBC\xC3\x9F" "e"},
      {_variant_t(u"wide"), "BSTR:wide"},
      {_variant_t(_bstr_t("bstr")), "BSTR:bstr"},
      {vtMissing, "ERROR:0x80020004"},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(c.v), c.expected);
  // A type that does not belong to the number's constructor is refused instead of being converted.
  EXPECT_EQ(Thrown([] { _variant_t v(1, VT_BSTR); }), E_INVALIDARG);
  EXPECT_EQ(Thrown([] { _variant_t v(1.0, VT_I4); }), E_INVALIDARG);
}

TEST(VariantT, ExtractorsConvertOrThrow) {
  EXPECT_EQ(static_cast<int>(_variant_t("42")), 42);
  // The conversion rounds a half to the even neighbour, so 2.5 gives 2.
  EXPECT_EQ(static_cast<int>(_variant_t(2.5)), 2);
  EXPECT_EQ(static_cast<short>(_variant_t(true)), -1);
  EXPECT_EQ(static_cast<double>(_variant_t(" 3.5 ")), 3.5);
  EXPECT_EQ(static_cast<long>(_variant_t("9223372036854775807")), INT64_MAX);
  EXPECT_EQ(static_cast<BYTE>(_variant_t(255)), 255);
  EXPECT_TRUE(static_cast<bool>(_variant_t("true")));
  EXPECT_FALSE(static_cast<bool>(_variant_t(0)));
  // Scaled by 10000 like every CY, so 1.5 is stored as 15000.
  EXPECT_EQ(static_cast<CY>(_variant_t("1.5")).int64, 15000);
  EXPECT_TRUE(static_cast<_bstr_t>(_variant_t(3.5)) == "3.5");
  EXPECT_TRUE(static_cast<_bstr_t>(_variant_t(true)) == "-1");

  EXPECT_EQ(Thrown([] { (void)static_cast<int>(_variant_t("abc")); }), DISP_E_TYPEMISMATCH);
  // One more than a byte can hold. Out of range is reported as overflow, while text that is no
  // number is a type mismatch.
  EXPECT_EQ(Thrown([] { (void)static_cast<BYTE>(_variant_t(256)); }), DISP_E_OVERFLOW);
  EXPECT_EQ(Thrown([] { (void)static_cast<int>(vtMissing); }), DISP_E_TYPEMISMATCH);
}

TEST(VariantT, InterfacesAreCounted) {
  TestObject object;
  {
    _variant_t v(static_cast<IDispatch*>(&object));
    EXPECT_EQ(object.refs, 2u);
    IDispatch* out = v;  // AddRef'ed for the caller
    EXPECT_EQ(object.refs, 3u);
    out->Release();
    // The variant holds an IDispatch, so asking for IUnknown takes a query. The result must be the
    // object's identity pointer.
    IUnknown* unknown = v;  // converted, still counted for the caller
    EXPECT_EQ(unknown, object.Unknown());
    unknown->Release();
    _variant_t copy = v;
    // The object's own reference, v and copy. Assigning a number to copy then releases one.
    EXPECT_EQ(object.refs, 3u);
    copy = 5;
    EXPECT_EQ(object.refs, 2u);
    object.AddRef();
    // Takes over the reference made just above, so the count stays at 3.
    _variant_t owned(object.Unknown(), false);
    EXPECT_EQ(object.refs, 3u);
    EXPECT_EQ(Thrown([] { IDispatch* p = _variant_t(5); (void)p; }), DISP_E_TYPEMISMATCH);
  }
  EXPECT_EQ(object.refs, 1u);
}

TEST(VariantT, AssignmentKeepsRelatedTypes) {
  _variant_t b(true);
  // A short put into a BOOL variant keeps the BOOL type. In the same way an int keeps ERROR and a
  // double keeps DATE below.
  b = short{0};
  EXPECT_EQ(Describe(b), "BOOL:0");
  _variant_t e = vtMissing;
  e = 5;
  EXPECT_EQ(Describe(e), "ERROR:0x00000005");
  _variant_t d(1.0, VT_DATE);
  d = 2.5;
  EXPECT_EQ(Describe(d), "DATE:2.5");
  _variant_t s("text");
  s = 2.5;  // any other type is replaced
  EXPECT_EQ(Describe(s), "R8:2.5");
  s = "again";
  EXPECT_EQ(Describe(s), "BSTR:again");
  _variant_t& same = s;
  // Clearing the target first would free the very string that is about to be copied.
  s = same;  // onto itself
  EXPECT_EQ(Describe(s), "BSTR:again");
}

TEST(VariantT, ChangeTypeAttachDetachAndClear) {
  _variant_t v("12");
  v.ChangeType(VT_I4);
  EXPECT_EQ(Describe(v), "I4:12");
  _variant_t source(2.5);
  v.ChangeType(VT_BSTR, &source);
  EXPECT_EQ(Describe(v), "BSTR:2.5");
  EXPECT_EQ(Thrown([&] { v.ChangeType(VT_NULL); }), DISP_E_TYPEMISMATCH);
  // A failed change leaves the old value in place.
  EXPECT_EQ(Describe(v), "BSTR:2.5");

  // Detach moves the string to raw and leaves v empty; Attach then moves it on to other and
  // empties raw. One variant owns the string at a time, so it is freed once.
  VARIANT raw = v.Detach();
  EXPECT_EQ(v.vt, VT_EMPTY);
  _variant_t other;
  other.Attach(raw);
  EXPECT_EQ(raw.vt, VT_EMPTY);
  EXPECT_EQ(Describe(other), "BSTR:2.5");

  other.SetString("set");
  EXPECT_EQ(Describe(other), "BSTR:set");
  VARIANT* out = other.GetAddress();  // cleared for an out parameter
  EXPECT_EQ(out->vt, VT_EMPTY);
  out->vt = VT_BSTR;
  // The string belongs to other from here on, and Clear frees it.
  out->bstrVal = SysAllocString(u"filled");
  EXPECT_EQ(Describe(other.GetVARIANT()), "BSTR:filled");
  other.Clear();
  EXPECT_EQ(other.vt, VT_EMPTY);
}

}  // namespace
