/*
 * Checks how the COM runtime clears, copies and converts VARIANTs and how it turns dates into day
 * numbers and back. Conversion tables run through RunChangeCases, which also frees the variants in
 * them; the other tests build variants by hand and clear them themselves. TestObject lives on the
 * stack and counts references from 1, the test's own, so a count back at 1 shows that nothing was
 * leaked or released twice. Many results are compared as text from Describe, which gives type and
 * value together, as in "I4:7".
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/com/interfaces.h"
#include "platform/com/tests/test_object.h"
#include "platform/com/tests/variant_values.h"

namespace {

using namespace testvalues;

// --- VariantClear, VariantCopy, VariantCopyInd ---------------------------------

TEST(Variant, ClearReleasesWhatTheVariantOwns) {
  TestObject object;
  VARIANT v = Of(VT_DISPATCH);
  // The variant needs a reference of its own to give back. The count goes from 1 to 2 here and
  // returns to 1 when the variant is cleared.
  object.AddRef();
  v.pdispVal = &object;
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);
  EXPECT_EQ(object.refs, 1u);

  VARIANT s = Str(u"freed");  // the sanitizer reports a leak if not freed
  EXPECT_EQ(VariantClear(&s), S_OK);

  VARIANT a = Of(VT_ARRAY | VT_UNKNOWN);
  a.parray = SafeArrayCreateVector(VT_UNKNOWN, 0, 1);
  LONG i = 0;
  // SafeArrayPutElement takes its own reference, so the count is 2 without an AddRef here.
  // Clearing the variant destroys the array, which in turn releases its element.
  SafeArrayPutElement(a.parray, &i, object.Unknown());
  EXPECT_EQ(object.refs, 2u);
  EXPECT_EQ(VariantClear(&a), S_OK);
  EXPECT_EQ(object.refs, 1u);
}

TEST(Variant, ClearLeavesReferencedValuesAlone) {
  BSTR text = SysAllocString(u"still mine");
  VARIANT v = Of(VT_BSTR | VT_BYREF);
  v.pbstrVal = &text;
  // A VT_BYREF variant merely points at the caller's string. Clearing it must not free that
  // string, which is read and then freed by the test below.
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(std::u16string(text), u"still mine");
  SysFreeString(text);
}

TEST(Variant, ClearRefusesALockedArrayAndBadTypes) {
  VARIANT a = Of(VT_ARRAY | VT_I4);
  a.parray = SafeArrayCreateVector(VT_I4, 0, 2);
  SafeArrayLock(a.parray);
  // The refused clear must leave the type and the array pointer in place, otherwise the second
  // clear, after the unlock, would have nothing to free.
  EXPECT_EQ(VariantClear(&a), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(a.vt, VT_ARRAY | VT_I4);
  SafeArrayUnlock(a.parray);
  EXPECT_EQ(VariantClear(&a), S_OK);

  // VT_VARIANT is valid only together with VT_BYREF or VT_ARRAY, 99 is no known type, VT_BYREF
  // needs a type to refer to, and the reserved bit may not be set. These variants own nothing, so
  // a failed clear leaks nothing.
  for (VARTYPE bad : {VARTYPE(VT_VARIANT), VARTYPE(99), VARTYPE(VT_BYREF | VT_EMPTY), VARTYPE(VT_RESERVED | VT_I4)}) {
    VARIANT v = Of(bad);
    EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE) << bad;
  }
}

TEST(Variant, CopyIsDeep) {
  TestObject object;
  VARIANT src = Str(u"Gr\u00FC\u00DFe");
  VARIANT dest = Of(VT_UNKNOWN);
  // The destination starts out owning a reference, which raises the count to 2. The copy has to
  // release it before storing the string.
  object.AddRef();
  dest.punkVal = object.Unknown();
  ASSERT_EQ(VariantCopy(&dest, &src), S_OK);
  EXPECT_EQ(object.refs, 1u);  // what dest held was released
  EXPECT_NE(dest.bstrVal, src.bstrVal);
  EXPECT_EQ(Describe(dest), "BSTR:Grüße");
  VariantClear(&src);
  VariantClear(&dest);

  VARIANT o = Of(VT_DISPATCH);
  object.AddRef();
  o.pdispVal = &object;
  VARIANT copy = Empty();
  ASSERT_EQ(VariantCopy(&copy, &o), S_OK);
  // Three references: the test's own, the one in o and the one added for the copy.
  EXPECT_EQ(object.refs, 3u);
  VariantClear(&copy);
  VariantClear(&o);
  EXPECT_EQ(object.refs, 1u);

  VARIANT a = Of(VT_ARRAY | VT_BSTR);
  // The vector's lower bound is 1, so its single element has index 1, which is why i starts there.
  // SafeArrayPutElement copies the string, so the original can be freed at once.
  a.parray = SafeArrayCreateVector(VT_BSTR, 1, 1);
  LONG i = 1;
  BSTR text = SysAllocString(u"element");
  SafeArrayPutElement(a.parray, &i, text);
  SysFreeString(text);
  VARIANT arrayCopy = Empty();
  ASSERT_EQ(VariantCopy(&arrayCopy, &a), S_OK);
  EXPECT_NE(arrayCopy.parray, a.parray);
  VariantClear(&a);  // the copy stands on its own
  BSTR out = nullptr;
  ASSERT_EQ(SafeArrayGetElement(arrayCopy.parray, &i, &out), S_OK);
  EXPECT_EQ(std::u16string(out), u"element");
  SysFreeString(out);
  VariantClear(&arrayCopy);

  VARIANT self = Str(u"self");
  // A copy that cleared the destination first would destroy its own source here.
  EXPECT_EQ(VariantCopy(&self, &self), S_OK);
  EXPECT_EQ(Describe(self), "BSTR:self");
  VariantClear(&self);
}

TEST(Variant, CopyIndDereferences) {
  LONG number = 7;
  BSTR text = SysAllocString(u"text");
  VARIANT inner = R8(2.5);
  SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 3);

  struct Case {
    VARIANT src;
    std::string expected;
  } cases[] = {
      {Of(VT_I4 | VT_BYREF), "I4:7"},
      {Of(VT_BSTR | VT_BYREF), "BSTR:text"},
      {Of(VT_VARIANT | VT_BYREF), "R8:2.5"},
  };
  // The table rows set just the type; the pointers to the locals are filled in here, each through
  // the union member that fits its type.
  cases[0].src.plVal = &number;
  cases[1].src.pbstrVal = &text;
  cases[2].src.pvarVal = &inner;
  for (Case& c : cases) {
    VARIANT dest = Empty();
    ASSERT_EQ(VariantCopyInd(&dest, &c.src), S_OK);
    EXPECT_EQ(Describe(dest), c.expected);
    if (dest.vt == VT_BSTR) {
      // If the copy shared the caller's string, the VariantClear below would free it and the
      // SysFreeString at the end would free it again.
      EXPECT_NE(dest.bstrVal, text);
    }
    VariantClear(&dest);
  }

  VARIANT byArray = Of(VT_ARRAY | VT_I4 | VT_BYREF);
  byArray.pparray = &array;
  VARIANT arrayCopy = Empty();
  ASSERT_EQ(VariantCopyInd(&arrayCopy, &byArray), S_OK);
  // The result loses VT_BYREF and owns a separate array, so clearing it leaves the original for
  // SafeArrayDestroy.
  EXPECT_EQ(arrayCopy.vt, VT_ARRAY | VT_I4);
  EXPECT_NE(arrayCopy.parray, array);
  VariantClear(&arrayCopy);

  // In place: the variant becomes the value it referred to.
  VARIANT v = Of(VT_BSTR | VT_BYREF);
  v.pbstrVal = &text;
  // Afterwards v owns a copy of the string. Clearing v frees that copy, while text still belongs
  // to the test.
  ASSERT_EQ(VariantCopyInd(&v, &v), S_OK);
  EXPECT_EQ(Describe(v), "BSTR:text");
  VariantClear(&v);

  SysFreeString(text);
  SafeArrayDestroy(array);
}

// --- VariantChangeType --------------------------------------------------------

constexpr SCODE kNotFound = static_cast<SCODE>(0x80020004);

// One conversion: src to type vt, with the result code it must give. The expected value is looked
// at only when hr is a success, so failing rows carry Empty() to fill the place. Both variants may
// own strings, which RunChangeCases frees.
struct ChangeCase {
  VARIANT src;
  VARTYPE vt;
  HRESULT hr;
  VARIANT expected;
  USHORT flags = 0;
};

// Takes the table by non-const reference because it clears the variants in it, so a table is good
// for one run. The checks are EXPECTs, not ASSERTs: a failing row still reaches its cleanup and
// the rows after it still run.
void RunChangeCases(std::vector<ChangeCase>& cases) {
  for (ChangeCase& c : cases) {
    SCOPED_TRACE(Describe(c.src) + " -> vt " + std::to_string(c.vt));
    // A recognizable value that makes a write on a failed conversion visible.
    VARIANT dest = I4(-99);
    EXPECT_EQ(VariantChangeType(&dest, &c.src, c.flags, c.vt), c.hr);
    if (SUCCEEDED(c.hr)) {
      // Comparing descriptions checks type and value at once, so a right number in the wrong type
      // fails too.
      EXPECT_EQ(Describe(dest), Describe(c.expected));
    } else {
      EXPECT_EQ(Describe(dest), "I4:-99");  // a failure leaves the destination alone
    }
    VariantClear(&dest);
    VariantClear(&c.src);
    VariantClear(&c.expected);
  }
}

TEST(VariantChangeType, BetweenNumbers) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Cy takes ten-thousandths, so
  // Cy(25000) is 2.5 and also gives 2. The range is checked after rounding: -32768.5 becomes
  // -32768 and still fits VT_I2, while 32767.5 does not. The double 1.8446744073709552e19 is 2 to
  // the 64th, one more than VT_UI8 can hold. INT64_MAX overflows as currency because the value is
  // scaled by 10000.
  std::vector<ChangeCase> cases = {
      // Banker's rounding to integers.
      {R8(2.5), VT_I4, S_OK, I4(2)},
      {R8(3.5), VT_I4, S_OK, I4(4)},
      {R8(-2.5), VT_I4, S_OK, I4(-2)},
      {R8(-3.5), VT_I2, S_OK, I2(-4)},
      {R8(2.4999), VT_I4, S_OK, I4(2)},
      {R4(0.5f), VT_UI1, S_OK, UI1(0)},
      {Date(46000.75), VT_I4, S_OK, I4(46001)},
      {Cy(25000), VT_I4, S_OK, I4(2)},
      {Cy(35000), VT_I4, S_OK, I4(4)},
      {Cy(-25000), VT_I8, S_OK, I8(-2)},
      // Ranges.
      {I4(255), VT_UI1, S_OK, UI1(255)},
      {I4(256), VT_UI1, DISP_E_OVERFLOW, Empty()},
      {I4(-1), VT_UI4, DISP_E_OVERFLOW, Empty()},
      {I2(-1), VT_UI2, DISP_E_OVERFLOW, Empty()},
      {UI1(200), VT_I1, DISP_E_OVERFLOW, Empty()},
      {I1(-5), VT_I2, S_OK, I2(-5)},
      {Int(-7), VT_UINT, DISP_E_OVERFLOW, Empty()},
      {UInt(7), VT_INT, S_OK, Int(7)},
      {I8(INT64_MAX), VT_UI8, S_OK, UI8(INT64_MAX)},
      {UI8(UINT64_MAX), VT_I8, DISP_E_OVERFLOW, Empty()},
      {I8(int64_t{1} << 40), VT_I4, DISP_E_OVERFLOW, Empty()},
      {R8(32767.5), VT_I2, DISP_E_OVERFLOW, Empty()},  // rounds to 32768
      {R8(-32768.5), VT_I2, S_OK, I2(-32768)},
      {R8(1e10), VT_I4, DISP_E_OVERFLOW, Empty()},
      {R8(nan), VT_I4, DISP_E_OVERFLOW, Empty()},
      {R8(1.8446744073709552e19), VT_UI8, DISP_E_OVERFLOW, Empty()},
      {R8(1e300), VT_R4, DISP_E_OVERFLOW, Empty()},
      {R8(3.5), VT_R4, S_OK, R4(3.5f)},
      {UI8(UINT64_MAX), VT_R8, S_OK, R8(18446744073709551615.0)},
      // Currency keeps four decimals.
      {R8(1.23456), VT_CY, S_OK, Cy(12346)},
      {I4(5), VT_CY, S_OK, Cy(50000)},
      {R8(1e20), VT_CY, DISP_E_OVERFLOW, Empty()},
      {I8(INT64_MAX), VT_CY, DISP_E_OVERFLOW, Empty()},
      {Cy(12345), VT_R8, S_OK, R8(1.2345)},
      // Booleans are -1 and 0.
      {Bool(true), VT_I4, S_OK, I4(-1)},
      {Bool(true), VT_R8, S_OK, R8(-1)},
      {I4(5), VT_BOOL, S_OK, Bool(true)},
      {I4(0), VT_BOOL, S_OK, Bool(false)},
      {R8(0.1), VT_BOOL, S_OK, Bool(true)},
      {Cy(0), VT_BOOL, S_OK, Bool(false)},
      // Dates are numbers within the years 100 to 9999.
      {I4(46000), VT_DATE, S_OK, Date(46000)},
      {R8(1e10), VT_DATE, DISP_E_OVERFLOW, Empty()},
      {Bool(true), VT_DATE, S_OK, Date(-1)},
      // Empty is zero; null is nothing.
      {Empty(), VT_I4, S_OK, I4(0)},
      {Empty(), VT_R8, S_OK, R8(0)},
      {Empty(), VT_BOOL, S_OK, Bool(false)},
      {Empty(), VT_DATE, S_OK, Date(0)},
      {Empty(), VT_CY, S_OK, Cy(0)},
      {Empty(), VT_NULL, S_OK, Null()},
      {Null(), VT_I4, DISP_E_TYPEMISMATCH, Empty()},
      {Null(), VT_BOOL, DISP_E_TYPEMISMATCH, Empty()},
      {Null(), VT_EMPTY, S_OK, Empty()},
      {I4(3), VT_NULL, DISP_E_TYPEMISMATCH, Empty()},
      {I4(3), VT_EMPTY, S_OK, Empty()},
      // Error codes.
      {Err(kNotFound), VT_I4, DISP_E_TYPEMISMATCH, Empty()},
      {Err(kNotFound), VT_ERROR, S_OK, Err(kNotFound)},
      {I4(kNotFound), VT_ERROR, S_OK, Err(kNotFound)},
      {R8(1), VT_ERROR, DISP_E_TYPEMISMATCH, Empty()},
  };
  RunChangeCases(cases);
}

TEST(VariantChangeType, ToText) {
  // The rows on either side of each limit fix where exponents begin: 123456789012345 is written
  // out but 1e15 is not, and 0.0001 is written out but 0.00001 becomes "1E-05", with at least two
  // exponent digits. A VT_R4 uses the shortest text for a float, so 3.14f gives "3.14" and not the
  // digits of its double value. In the date -1.25, the -1 is the day 1899-12-29 and the .25 counts
  // forwards to 06:00.
  std::vector<ChangeCase> cases = {
      {I4(-42), VT_BSTR, S_OK, Str(u"-42")},
      {UI8(UINT64_MAX), VT_BSTR, S_OK, Str(u"18446744073709551615")},
      {I8(INT64_MIN), VT_BSTR, S_OK, Str(u"-9223372036854775808")},
      {UI1(65), VT_BSTR, S_OK, Str(u"65")},
      // Doubles in the shortest text that reads back the same.
      {R8(3.5), VT_BSTR, S_OK, Str(u"3.5")},
      {R8(0.1), VT_BSTR, S_OK, Str(u"0.1")},
      {R8(-2.5), VT_BSTR, S_OK, Str(u"-2.5")},
      {R8(100), VT_BSTR, S_OK, Str(u"100")},
      {R8(1.0 / 3), VT_BSTR, S_OK, Str(u"0.3333333333333333")},
      {R8(0.1 + 0.2), VT_BSTR, S_OK, Str(u"0.30000000000000004")},
      {R8(123456789012345.0), VT_BSTR, S_OK, Str(u"123456789012345")},
      {R8(1e15), VT_BSTR, S_OK, Str(u"1E+15")},
      {R8(1e20), VT_BSTR, S_OK, Str(u"1E+20")},
      {R8(-1.5e300), VT_BSTR, S_OK, Str(u"-1.5E+300")},
      {R8(0.0001), VT_BSTR, S_OK, Str(u"0.0001")},
      {R8(0.00001), VT_BSTR, S_OK, Str(u"1E-05")},
      {R8(1.5e-7), VT_BSTR, S_OK, Str(u"1.5E-07")},
      {R8(0.0), VT_BSTR, S_OK, Str(u"0")},
      {R4(3.14f), VT_BSTR, S_OK, Str(u"3.14")},
      {R4(1234567.0f), VT_BSTR, S_OK, Str(u"1234567")},
      {R4(1e8f), VT_BSTR, S_OK, Str(u"1E+08")},
      {Cy(125000), VT_BSTR, S_OK, Str(u"12.5")},
      {Cy(-1), VT_BSTR, S_OK, Str(u"-0.0001")},
      {Cy(30000), VT_BSTR, S_OK, Str(u"3")},
      {Cy(INT64_MIN), VT_BSTR, S_OK, Str(u"-922337203685477.5808")},
      // Booleans as numbers unless asked for words.
      {Bool(true), VT_BSTR, S_OK, Str(u"-1")},
      {Bool(false), VT_BSTR, S_OK, Str(u"0")},
      {Bool(true), VT_BSTR, S_OK, Str(u"True"), VARIANT_ALPHABOOL},
      {Bool(false), VT_BSTR, S_OK, Str(u"False"), VARIANT_ALPHABOOL},
      // Dates: the date alone at midnight, the time alone on day zero.
      {Date(46369.604166666664), VT_BSTR, S_OK, Str(u"2026-12-13 14:30:00")},
      {Date(46369), VT_BSTR, S_OK, Str(u"2026-12-13")},
      {Date(0.6041666666666666), VT_BSTR, S_OK, Str(u"14:30:00")},
      {Date(0), VT_BSTR, S_OK, Str(u"00:00:00")},
      {Date(-1.25), VT_BSTR, S_OK, Str(u"1899-12-29 06:00:00")},
      {Date(1e7), VT_BSTR, DISP_E_OVERFLOW, Empty()},
      {Empty(), VT_BSTR, S_OK, Str(u"")},
      {Null(), VT_BSTR, DISP_E_TYPEMISMATCH, Empty()},
      {Err(kNotFound), VT_BSTR, DISP_E_TYPEMISMATCH, Empty()},
  };
  RunChangeCases(cases);
}

TEST(VariantChangeType, FromText) {
  // Currency text is rounded by its decimal digits, not through a double: "1.23445" is exactly
  // 12344.5 ten-thousandths and goes to the even 12344, while the extra digit in "1.234450001"
  // tips it to 12345. Numbers too large overflow, but those too small, such as "1e-400", become
  // zero. Dates with slashes are month first, so "13/01/2026" fails rather than being read as 13
  // January. An hour above 12 can't be combined with PM, and a null string fails just as an empty
  // one does.
  std::vector<ChangeCase> cases = {
      {Str(u" 42 "), VT_I4, S_OK, I4(42)},
      {Str(u"+7"), VT_I2, S_OK, I2(7)},
      {Str(u"-7"), VT_I8, S_OK, I8(-7)},
      {Str(u"2.5"), VT_I4, S_OK, I4(2)},
      {Str(u"3.5"), VT_I4, S_OK, I4(4)},
      {Str(u"2.5000001"), VT_I4, S_OK, I4(3)},
      {Str(u"1e3"), VT_I4, S_OK, I4(1000)},
      {Str(u"18446744073709551615"), VT_UI8, S_OK, UI8(UINT64_MAX)},
      {Str(u"9223372036854775807"), VT_I8, S_OK, I8(INT64_MAX)},
      {Str(u"-9223372036854775808"), VT_I8, S_OK, I8(INT64_MIN)},
      {Str(u"99999999999"), VT_I4, DISP_E_OVERFLOW, Empty()},
      {Str(u"256"), VT_UI1, DISP_E_OVERFLOW, Empty()},
      {Str(u"-1"), VT_UI4, DISP_E_OVERFLOW, Empty()},
      {Str(u"1e999999"), VT_I4, DISP_E_OVERFLOW, Empty()},
      {Str(u"1e-999999"), VT_I4, S_OK, I4(0)},
      {Str(u"abc"), VT_I4, DISP_E_TYPEMISMATCH, Empty()},
      {Str(u"12abc"), VT_I4, DISP_E_TYPEMISMATCH, Empty()},
      {Str(u""), VT_I4, DISP_E_TYPEMISMATCH, Empty()},
      {Str(u"."), VT_R8, DISP_E_TYPEMISMATCH, Empty()},
      {Str(u"1e"), VT_R8, DISP_E_TYPEMISMATCH, Empty()},
      {Str(u"1,5"), VT_R8, DISP_E_TYPEMISMATCH, Empty()},
      {Str(u"\u65E5\u672C"), VT_I4, DISP_E_TYPEMISMATCH, Empty()},
      {Str(nullptr), VT_I4, DISP_E_TYPEMISMATCH, Empty()},
      {Str(u"3.5"), VT_R8, S_OK, R8(3.5)},
      {Str(u"0.1"), VT_R8, S_OK, R8(0.1)},
      {Str(u".5"), VT_R4, S_OK, R4(0.5f)},
      {Str(u"1e400"), VT_R8, DISP_E_OVERFLOW, Empty()},
      {Str(u"1e-400"), VT_R8, S_OK, R8(0)},
      {Str(u"922337203685477.5807"), VT_CY, S_OK, Cy(INT64_MAX)},
      {Str(u"922337203685477.5808"), VT_CY, DISP_E_OVERFLOW, Empty()},
      {Str(u"1.23455"), VT_CY, S_OK, Cy(12346)},  // half to even
      {Str(u"1.23445"), VT_CY, S_OK, Cy(12344)},
      {Str(u"1.234450001"), VT_CY, S_OK, Cy(12345)},
      {Str(u"True"), VT_BOOL, S_OK, Bool(true)},
      {Str(u" false "), VT_BOOL, S_OK, Bool(false)},
      {Str(u"TRUE"), VT_BOOL, S_OK, Bool(true)},
      {Str(u"1"), VT_BOOL, S_OK, Bool(true)},
      {Str(u"0"), VT_BOOL, S_OK, Bool(false)},
      {Str(u"yes"), VT_BOOL, DISP_E_TYPEMISMATCH, Empty()},
      {Str(u"2026-12-13 14:30:00"), VT_DATE, S_OK, Date(46369.604166666664)},
      {Str(u"2026-12-13T14:30"), VT_DATE, S_OK, Date(46369.604166666664)},
      {Str(u"12/13/2026 2:30 PM"), VT_DATE, S_OK, Date(46369.604166666664)},
      {Str(u"12/13/2026"), VT_DATE, S_OK, Date(46369)},
      {Str(u"1/2/30"), VT_DATE, S_OK, Date(10960)},  // 1930-01-02
      {Str(u"14:30"), VT_DATE, S_OK, Date(0.6041666666666666)},
      {Str(u"12:00 am"), VT_DATE, S_OK, Date(0)},
      {Str(u"1899-12-29 06:00"), VT_DATE, S_OK, Date(-1.25)},
      {Str(u"2026-02-30"), VT_DATE, DISP_E_TYPEMISMATCH, Empty()},
      {Str(u"13/01/2026"), VT_DATE, DISP_E_TYPEMISMATCH, Empty()},
      {Str(u"25:00"), VT_DATE, DISP_E_TYPEMISMATCH, Empty()},
      {Str(u"13:00 PM"), VT_DATE, DISP_E_TYPEMISMATCH, Empty()},
      {Str(u"2026-12-1314:30"), VT_DATE, DISP_E_TYPEMISMATCH, Empty()},
      {Str(u"tomorrow"), VT_DATE, DISP_E_TYPEMISMATCH, Empty()},
      {Str(u"abc"), VT_ERROR, DISP_E_TYPEMISMATCH, Empty()},
      {Str(u"abc"), VT_DISPATCH, DISP_E_TYPEMISMATCH, Empty()},
  };
  RunChangeCases(cases);
}

TEST(VariantChangeType, TextRoundTripsThroughEveryNumber) {
  // Includes the smallest positive double, 5e-324, and the largest finite one, where a text with
  // too few digits would read back as another value.
  const double values[] = {0.1, 1.0 / 3, 2.0 / 3 * 1e-10, 6.02214076e23, -123.456, 5e-324, 1.7976931348623157e308};
  for (double d : values) {
    VARIANT v = R8(d);
    // Both conversions work in place. The second one frees the text the first one made and leaves
    // a plain number, so nothing is left to clear.
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_BSTR), S_OK);
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_R8), S_OK);
    EXPECT_EQ(v.dblVal, d);
  }
}

TEST(VariantChangeType, InPlaceAndByReference) {
  VARIANT v = Str(u"42");
  ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);  // the text is freed
  EXPECT_EQ(Describe(v), "I4:42");

  VARIANT bad = Str(u"forty-two");
  // The in-place case is where a failure could do damage: if the old text were freed before
  // parsing succeeded, the caller would lose it.
  EXPECT_EQ(VariantChangeType(&bad, &bad, 0, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(Describe(bad), "BSTR:forty-two");  // untouched on failure
  VariantClear(&bad);

  BSTR text = SysAllocString(u"12.5");
  VARIANT byText = Of(VT_BSTR | VT_BYREF);
  byText.pbstrVal = &text;
  VARIANT dest = Empty();
  ASSERT_EQ(VariantChangeType(&dest, &byText, 0, VT_R8), S_OK);
  EXPECT_EQ(Describe(dest), "R8:12.5");
  ASSERT_EQ(VariantChangeType(&dest, &byText, 0, VT_BSTR), S_OK);  // same type: a copy
  // dest and text are both freed below, so they must be separate strings.
  EXPECT_NE(dest.bstrVal, text);
  VariantClear(&dest);

  VARIANT inner = Bool(true);
  VARIANT byVariant = Of(VT_VARIANT | VT_BYREF);
  byVariant.pvarVal = &inner;
  // The conversion reads through the reference but writes its result into byVariant itself,
  // replacing the pointer to inner. byVariant then owns the new string and needs clearing.
  ASSERT_EQ(VariantChangeType(&byVariant, &byVariant, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
  EXPECT_EQ(Describe(byVariant), "BSTR:True");
  EXPECT_EQ(Describe(inner), "BOOL:-1");  // the referenced value is left as it was
  VariantClear(&byVariant);
  SysFreeString(text);
}

TEST(VariantChangeType, BadTypesAndArrays) {
  VARIANT four = I4(4);
  VARIANT dest = Empty();
  // A type that can't stand as a variant's own value is refused as a target: a bare VT_VARIANT, a
  // reference, or an unknown number. The check with odd shows the same for the source.
  EXPECT_EQ(VariantChangeType(&dest, &four, 0, VT_VARIANT), DISP_E_BADVARTYPE);
  EXPECT_EQ(VariantChangeType(&dest, &four, 0, VT_I4 | VT_BYREF), DISP_E_BADVARTYPE);
  EXPECT_EQ(VariantChangeType(&dest, &four, 0, 99), DISP_E_BADVARTYPE);
  VARIANT odd = Of(99);
  EXPECT_EQ(VariantChangeType(&dest, &odd, 0, VT_I4), DISP_E_BADVARTYPE);

  VARIANT a = Of(VT_ARRAY | VT_I4);
  a.parray = SafeArrayCreateVector(VT_I4, 0, 2);
  // Arrays and single values don't convert into each other in either direction. An array is
  // accepted when the target is its own type, and then it is copied.
  EXPECT_EQ(VariantChangeType(&dest, &a, 0, VT_BSTR), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(VariantChangeType(&dest, &four, 0, VT_ARRAY | VT_I4), DISP_E_TYPEMISMATCH);
  ASSERT_EQ(VariantChangeType(&dest, &a, 0, VT_ARRAY | VT_I4), S_OK);
  EXPECT_NE(dest.parray, a.parray);
  VariantClear(&dest);
  VariantClear(&a);
}

// Objects convert through their value property.
TEST(VariantChangeType, ObjectsGiveTheirValue) {
  TestObject object;
  object.value = I4(7);
  VARIANT v = Of(VT_DISPATCH);
  v.pdispVal = &object;
  object.AddRef();

  VARIANT dest = Empty();
  // The runtime asks the object for DISPID_VALUE, gets the number 7 and converts that on to text.
  ASSERT_EQ(VariantChangeType(&dest, &v, 0, VT_BSTR), S_OK);
  EXPECT_EQ(Describe(dest), "BSTR:7");
  VariantClear(&dest);

  // The conversion above has already called Invoke, so the counter is reset to show that
  // VARIANT_NOVALUEPROP keeps the object from being asked at all.
  object.invokes = 0;
  EXPECT_EQ(VariantChangeType(&dest, &v, VARIANT_NOVALUEPROP, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(object.invokes, 0);

  object.valueResult = DISP_E_MEMBERNOTFOUND;
  // An error from the object's own property comes back unchanged, not turned into a type mismatch.
  EXPECT_EQ(VariantChangeType(&dest, &v, 0, VT_I4), DISP_E_MEMBERNOTFOUND);
  object.valueResult = S_OK;

  // An object whose value is itself does not loop.
  VariantClear(&object.value);
  object.value = Of(VT_DISPATCH);
  object.value.pdispVal = &object;
  // The object's value now holds a reference to the object itself. Clearing the value below gives
  // that reference back; without it the final count would be off.
  object.AddRef();
  EXPECT_EQ(VariantChangeType(&dest, &v, 0, VT_I4), DISP_E_TYPEMISMATCH);
  VariantClear(&object.value);

  // An IUnknown is asked for IDispatch first.
  object.value = Str(u"from unknown");
  VARIANT u = Of(VT_UNKNOWN);
  u.punkVal = object.Unknown();
  object.AddRef();
  ASSERT_EQ(VariantChangeType(&dest, &u, 0, VT_BSTR), S_OK);
  EXPECT_EQ(Describe(dest), "BSTR:from unknown");
  VariantClear(&dest);
  // From here QueryInterface refuses IDispatch. Converting to text reports that as a type
  // mismatch, since there is no value to read, while asking for VT_DISPATCH itself passes on
  // E_NOINTERFACE.
  object.dispatch = false;
  EXPECT_EQ(VariantChangeType(&dest, &u, 0, VT_BSTR), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(VariantChangeType(&dest, &u, 0, VT_DISPATCH), E_NOINTERFACE);
  object.dispatch = true;

  VariantClear(&u);
  VariantClear(&v);
  // The failed conversions above must have given back their references too for the count to be 1
  // here. The string still in object.value is freed by the object's destructor.
  EXPECT_EQ(object.refs, 1u);
}

TEST(VariantChangeType, BetweenObjectTypes) {
  TestObject object;
  VARIANT v = Of(VT_DISPATCH);
  v.pdispVal = &object;
  object.AddRef();
  VARIANT dest = Empty();
  ASSERT_EQ(VariantChangeType(&dest, &v, 0, VT_UNKNOWN), S_OK);
  EXPECT_EQ(dest.punkVal, object.Unknown());
  EXPECT_EQ(object.refs, 3u);
  // In place, the new IDispatch reference replaces the IUnknown one that dest held, so the count
  // stays at 3: the test, v and dest.
  ASSERT_EQ(VariantChangeType(&dest, &dest, 0, VT_DISPATCH), S_OK);
  EXPECT_EQ(dest.pdispVal, static_cast<IDispatch*>(&object));
  EXPECT_EQ(object.refs, 3u);
  VariantClear(&dest);

  VARIANT empty = Empty();
  // An empty variant converts to a null object pointer, which is a valid VT_DISPATCH. A number,
  // tried further down, does not convert to an object.
  ASSERT_EQ(VariantChangeType(&dest, &empty, 0, VT_DISPATCH), S_OK);
  EXPECT_EQ(dest.vt, VT_DISPATCH);
  EXPECT_EQ(dest.pdispVal, nullptr);

  VARIANT none = Of(VT_DISPATCH);
  none.pdispVal = nullptr;
  // A null object has no value property to ask, so this is a type mismatch and must not become a
  // call through the null pointer.
  EXPECT_EQ(VariantChangeType(&dest, &none, 0, VT_I4), DISP_E_TYPEMISMATCH);
  VARIANT number = I4(1);
  EXPECT_EQ(VariantChangeType(&dest, &number, 0, VT_UNKNOWN), DISP_E_TYPEMISMATCH);

  VariantClear(&v);
  EXPECT_EQ(object.refs, 1u);
}

// --- Dates -------------------------------------------------------------------

SYSTEMTIME Time(WORD y, WORD mo, WORD d, WORD h = 0, WORD mi = 0, WORD s = 0) {
  // The fields not set below stay zero, among them wDayOfWeek and wMilliseconds.
  SYSTEMTIME st{};
  st.wYear = y;
  st.wMonth = mo;
  st.wDay = d;
  st.wHour = h;
  st.wMinute = mi;
  st.wSecond = s;
  return st;
}

TEST(VariantTime, CountsDaysFromTheEndOf1899) {
  // Day zero is 30 December 1899, a Saturday, and days of the week count from Sunday as 0. The
  // last two rows are the ends of the supported range, the years 100 and 9999. In -1.25 the sign
  // applies to the day alone: day -1 is 29 December, and .25 of a day after its midnight is 06:00.
  struct Case {
    SYSTEMTIME st;
    DATE date;
    WORD dayOfWeek;
  } cases[] = {
      {Time(1899, 12, 30), 0, 6},
      {Time(1900, 1, 1), 2, 1},
      {Time(2026, 12, 13, 14, 30), 46369.604166666664, 0},
      {Time(1899, 12, 29, 6), -1.25, 5},  // before day zero the time still counts forwards
      {Time(100, 1, 1), -657434, 5},
      {Time(9999, 12, 31, 23, 59, 59), 2958465.999988426, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    // None of the cases expects 1234, so a call that succeeded without writing a result would be
    // noticed.
    DATE date = 1234;
    ASSERT_TRUE(SystemTimeToVariantTime(&c.st, &date));
    EXPECT_DOUBLE_EQ(date, c.date);
    SYSTEMTIME back{};
    ASSERT_TRUE(VariantTimeToSystemTime(c.date, &back));
    EXPECT_EQ(back.wYear, c.st.wYear);
    EXPECT_EQ(back.wMonth, c.st.wMonth);
    EXPECT_EQ(back.wDay, c.st.wDay);
    EXPECT_EQ(back.wHour, c.st.wHour);
    EXPECT_EQ(back.wMinute, c.st.wMinute);
    EXPECT_EQ(back.wSecond, c.st.wSecond);
    // Compared with its own column because the day of the week in c.st is left at zero; the
    // runtime has to work it out from the date.
    EXPECT_EQ(back.wDayOfWeek, c.dayOfWeek);
  }
}

TEST(VariantTime, RoundsToTheSecondAndRejectsBadDates) {
  SYSTEMTIME st{};
  ASSERT_TRUE(VariantTimeToSystemTime(46369.99999999, &st));  // a split second before midnight
  EXPECT_EQ(st.wDay, 14);
  EXPECT_EQ(st.wHour, 0);
  // The day is 29 December 1899 and the time just short of its end. Rounding carries it forwards
  // to midnight on the 30th, not backwards to the 28th.
  ASSERT_TRUE(VariantTimeToSystemTime(-1.99999999, &st));
  EXPECT_EQ(st.wYear, 1899);
  EXPECT_EQ(st.wDay, 30);

  // One day past each end of the range: 2958465 is 31 December 9999 and -657434 is 1 January 100.
  EXPECT_FALSE(VariantTimeToSystemTime(2958466.0, &st));
  EXPECT_FALSE(VariantTimeToSystemTime(-657435.0, &st));
  EXPECT_FALSE(VariantTimeToSystemTime(std::numeric_limits<double>::quiet_NaN(), &st));

  DATE date = 0;
  // Each date has one field out of range: month 13, 29 February in a year that is not a leap year,
  // a year before 100, hour 24, day 0 and minute 60. They are refused, not carried over into the
  // next unit.
  for (const SYSTEMTIME& bad : {Time(2026, 13, 1), Time(2026, 2, 29), Time(99, 1, 1), Time(2026, 1, 1, 24),
                                Time(2026, 1, 0), Time(2026, 1, 1, 0, 60)}) {
    EXPECT_FALSE(SystemTimeToVariantTime(&bad, &date));
  }
  SYSTEMTIME leap = Time(2024, 2, 29);
  leap.wMilliseconds = 999;  // not kept
  ASSERT_TRUE(SystemTimeToVariantTime(&leap, &date));
  // The comparison is exact. Had the 999 milliseconds been kept or rounded up to a second, the
  // result would be slightly above 45351. The date itself shows that 29 February is accepted in a
  // leap year.
  EXPECT_EQ(date, 45351.0);
}

}  // namespace
