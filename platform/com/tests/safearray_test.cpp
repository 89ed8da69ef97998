/*
 * Checks SAFEARRAY handling from creation to destruction: bounds, memory layout, ownership of
 * elements, locks and resizing. An array takes its own copies of texts and variants and hands out
 * copies again, while interface pointers are counted with AddRef and Release. TestObject exposes
 * its reference count, so the tests can follow ownership through put, get, copy, resize and
 * destroy. Callers stay responsible for what they put in and for what they get out.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/com/interfaces.h"
#include "platform/com/tests/test_object.h"
#include "platform/com/tests/variant_values.h"

namespace {

using namespace testvalues;

// Gives a marker text for a null BSTR, so it can be told from a stored text. The array hands out a
// copy, which is freed here. A failed read is recorded, but the test goes on.
std::u16string Element(SAFEARRAY* sa, LONG index) {
  BSTR b = nullptr;
  EXPECT_EQ(SafeArrayGetElement(sa, &index, &b), S_OK);
  std::u16string s = b ? std::u16string(b, SysStringLen(b)) : u"<null>";
  SysFreeString(b);
  return s;
}

void PutText(SAFEARRAY* sa, LONG index, const char16_t* text) {
  BSTR b = SysAllocString(text);
  EXPECT_EQ(SafeArrayPutElement(sa, &index, b), S_OK);
  SysFreeString(b);  // the array keeps its own copy
}

TEST(SafeArray, DescribesItsDimensions) {
  SAFEARRAYBOUND bounds[] = {{2, 1}, {3, -1}};  // dimension 1: 1..2, dimension 2: -1..1
  SAFEARRAY* sa = SafeArrayCreate(VT_R8, 2, bounds);
  ASSERT_NE(sa, nullptr);
  EXPECT_EQ(SafeArrayGetDim(sa), 2u);
  EXPECT_EQ(SafeArrayGetElemsize(sa), 8u);
  VARTYPE vt = 0;
  EXPECT_EQ(SafeArrayGetVartype(sa, &vt), S_OK);
  EXPECT_EQ(vt, VT_R8);
  EXPECT_TRUE(sa->fFeatures & FADF_HAVEVARTYPE);
  LONG lower = 0, upper = 0;
  EXPECT_EQ(SafeArrayGetLBound(sa, 1, &lower), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(sa, 1, &upper), S_OK);
  EXPECT_EQ(lower, 1);
  EXPECT_EQ(upper, 2);
  EXPECT_EQ(SafeArrayGetLBound(sa, 2, &lower), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(sa, 2, &upper), S_OK);
  EXPECT_EQ(lower, -1);
  EXPECT_EQ(upper, 1);
  // Dimensions are counted from 1, so 0 and 3 lie outside an array with two.
  EXPECT_EQ(SafeArrayGetLBound(sa, 0, &lower), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetUBound(sa, 3, &upper), DISP_E_BADINDEX);
  EXPECT_EQ(sa->rgsabound[0].lLbound, -1);  // the descriptor keeps the last dimension first
  EXPECT_EQ(SafeArrayDestroy(sa), S_OK);

  // Five elements from -3 on end at -3 + 5 - 1 = 1.
  SAFEARRAY* vector = SafeArrayCreateVector(VT_BSTR, -3, 5);
  ASSERT_NE(vector, nullptr);
  EXPECT_EQ(SafeArrayGetLBound(vector, 1, &lower), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(vector, 1, &upper), S_OK);
  EXPECT_EQ(lower, -3);
  EXPECT_EQ(upper, 1);
  EXPECT_EQ(SafeArrayGetElemsize(vector), sizeof(BSTR));
  EXPECT_EQ(SafeArrayDestroy(vector), S_OK);
}

TEST(SafeArray, RefusesTypesItCannotHold) {
  SAFEARRAYBOUND bound = {1, 0};
  EXPECT_EQ(SafeArrayCreate(VT_EMPTY, 1, &bound), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_NULL, 1, &bound), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_I4, 0, &bound), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_I4 | VT_BYREF, 1, &bound), nullptr);
}

TEST(SafeArray, FirstDimensionVariesFastest) {
  SAFEARRAYBOUND bounds[] = {{2, 1}, {3, 0}};
  SAFEARRAY* sa = SafeArrayCreate(VT_I4, 2, bounds);
  ASSERT_NE(sa, nullptr);
  for (LONG i = 1; i <= 2; ++i) {
    for (LONG j = 0; j <= 2; ++j) {
      LONG indices[] = {i, j};
      // The value spells out its indices: 21 is i = 2, j = 1.
      LONG value = i * 10 + j;
      ASSERT_EQ(SafeArrayPutElement(sa, indices, &value), S_OK);
    }
  }
  LONG* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(sa, reinterpret_cast<void**>(&data)), S_OK);
  // The offset is (i - 1) + 2 * j, so {2, 1} lands at 1 + 2 = 3, where 21 stands.
  const LONG expected[] = {10, 20, 11, 21, 12, 22};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(data[k], expected[k]) << k;
  EXPECT_EQ(SafeArrayUnaccessData(sa), S_OK);

  LONG indices[] = {2, 1};
  LONG value = 0;
  ASSERT_EQ(SafeArrayGetElement(sa, indices, &value), S_OK);
  EXPECT_EQ(value, 21);
  void* cell = nullptr;
  ASSERT_EQ(SafeArrayPtrOfIndex(sa, indices, &cell), S_OK);
  EXPECT_EQ(*static_cast<LONG*>(cell), 21);

  // Each pair steps just outside one bound: i too low, i too high, j too low, j too high.
  LONG bad[][2] = {{0, 0}, {3, 0}, {1, -1}, {1, 3}};
  for (auto& b : bad) {
    EXPECT_EQ(SafeArrayGetElement(sa, b, &value), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayPutElement(sa, b, &value), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayPtrOfIndex(sa, b, &cell), DISP_E_BADINDEX);
  }
  EXPECT_EQ(SafeArrayDestroy(sa), S_OK);
}

TEST(SafeArray, TextsAreCopiedInAndOut) {
  SAFEARRAY* sa = SafeArrayCreateVector(VT_BSTR, 0, 3);
  PutText(sa, 0, u"eins");
  PutText(sa, 1, u"zwei");
  PutText(sa, 1, u"zw\u00F6lf");  // the old text is freed
  EXPECT_EQ(Element(sa, 0), u"eins");
  EXPECT_EQ(Element(sa, 1), u"zw\u00F6lf");
  EXPECT_EQ(Element(sa, 2), u"<null>");
  LONG first = 0;
  EXPECT_EQ(SafeArrayPutElement(sa, &first, nullptr), S_OK);  // a null BSTR is the empty text
  EXPECT_EQ(Element(sa, 0), u"<null>");

  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(sa, &copy), S_OK);
  // The source goes first, so the text read next must belong to the copy.
  EXPECT_EQ(SafeArrayDestroy(sa), S_OK);
  EXPECT_EQ(Element(copy, 1), u"zw\u00F6lf");
  EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
}

TEST(SafeArray, InterfacesAreCountedOnEveryPath) {
  TestObject a, b;
  SAFEARRAY* sa = SafeArrayCreateVector(VT_DISPATCH, 0, 2);
  LONG i = 0;
  // BSTRs and interface pointers are passed to SafeArrayPutElement as they are, not by address as
  // a LONG is. SafeArrayGetElement does want the address of the receiving pointer.
  ASSERT_EQ(SafeArrayPutElement(sa, &i, static_cast<IDispatch*>(&a)), S_OK);
  EXPECT_EQ(a.refs, 2u);
  ASSERT_EQ(SafeArrayPutElement(sa, &i, static_cast<IDispatch*>(&b)), S_OK);  // replaces a
  EXPECT_EQ(a.refs, 1u);
  EXPECT_EQ(b.refs, 2u);
  i = 1;
  ASSERT_EQ(SafeArrayPutElement(sa, &i, static_cast<IDispatch*>(&a)), S_OK);

  IDispatch* out = nullptr;
  ASSERT_EQ(SafeArrayGetElement(sa, &i, &out), S_OK);
  EXPECT_EQ(out, static_cast<IDispatch*>(&a));
  EXPECT_EQ(a.refs, 3u);
  out->Release();

  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(sa, &copy), S_OK);
  // Three references: the one the object starts with, one in sa and one in copy.
  EXPECT_EQ(a.refs, 3u);
  EXPECT_EQ(b.refs, 3u);
  EXPECT_EQ(SafeArrayDestroy(sa), S_OK);
  SAFEARRAYBOUND one = {1, 0};
  EXPECT_EQ(SafeArrayRedim(copy, &one), S_OK);  // drops a
  // Destroying sa left two references; dropping element 1 of the copy leaves the one the object
  // started with.
  EXPECT_EQ(a.refs, 1u);
  EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
  EXPECT_EQ(b.refs, 1u);
}

TEST(SafeArray, VariantsAreCopiedDeeply) {
  TestObject object;
  SAFEARRAY* sa = SafeArrayCreateVector(VT_VARIANT, 0, 3);
  VARIANT text = Str(u"Stra\u00DFe");
  VARIANT thing = Of(VT_UNKNOWN);
  thing.punkVal = object.Unknown();
  // Pays for the pointer stored in thing, which VariantClear releases below.
  object.AddRef();
  VARIANT number = I4(5);
  LONG i = 0;
  SafeArrayPutElement(sa, &i, &text);
  i = 1;
  SafeArrayPutElement(sa, &i, &thing);
  i = 2;
  SafeArrayPutElement(sa, &i, &number);
  VariantClear(&text);
  VariantClear(&thing);
  // The starting reference and the array's own remain after both variants are cleared.
  EXPECT_EQ(object.refs, 2u);

  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(sa, &copy), S_OK);
  EXPECT_EQ(object.refs, 3u);
  ASSERT_EQ(SafeArrayDestroy(sa), S_OK);
  EXPECT_EQ(object.refs, 2u);

  VARIANT out;  // written without being read: it need not be initialised
  i = 0;
  ASSERT_EQ(SafeArrayGetElement(copy, &i, &out), S_OK);
  EXPECT_EQ(Describe(out), "BSTR:Straße");
  VariantClear(&out);
  i = 2;
  ASSERT_EQ(SafeArrayGetElement(copy, &i, &out), S_OK);
  EXPECT_EQ(Describe(out), "I4:5");

  VARIANT bad = Of(99);
  EXPECT_EQ(SafeArrayPutElement(copy, &i, &bad), DISP_E_BADVARTYPE);
  ASSERT_EQ(SafeArrayDestroy(copy), S_OK);
  EXPECT_EQ(object.refs, 1u);
}

// SafeArrayAccessData and SafeArrayLock add to one lock count, which goes 1, 2, 1, 0 here.
// Destroying and resizing are refused while it is above zero, and one unlock too many gives
// E_UNEXPECTED. A refused call leaves the content intact.
TEST(SafeArray, LocksKeepTheArrayAlive) {
  SAFEARRAY* sa = SafeArrayCreateVector(VT_BSTR, 0, 1);
  PutText(sa, 0, u"kept");
  void* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(sa, &data), S_OK);
  EXPECT_EQ(SafeArrayDestroy(sa), DISP_E_ARRAYISLOCKED);
  SAFEARRAYBOUND bigger = {4, 0};
  EXPECT_EQ(SafeArrayRedim(sa, &bigger), DISP_E_ARRAYISLOCKED);
  ASSERT_EQ(SafeArrayLock(sa), S_OK);
  EXPECT_EQ(SafeArrayUnaccessData(sa), S_OK);
  EXPECT_EQ(SafeArrayDestroy(sa), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(SafeArrayUnlock(sa), S_OK);
  EXPECT_EQ(SafeArrayUnlock(sa), E_UNEXPECTED);
  EXPECT_EQ(Element(sa, 0), u"kept");
  EXPECT_EQ(SafeArrayDestroy(sa), S_OK);
}

TEST(SafeArray, RedimChangesTheLastDimension) {
  SAFEARRAY* sa = SafeArrayCreateVector(VT_BSTR, 0, 2);
  PutText(sa, 0, u"a");
  PutText(sa, 1, u"b");
  SAFEARRAYBOUND grown = {4, 1};  // and a new lower bound
  ASSERT_EQ(SafeArrayRedim(sa, &grown), S_OK);
  // Elements keep their positions and the new lower bound shifts their indices, so the text put at
  // 0 is now found at 1.
  EXPECT_EQ(Element(sa, 1), u"a");
  EXPECT_EQ(Element(sa, 2), u"b");
  EXPECT_EQ(Element(sa, 4), u"<null>");
  SAFEARRAYBOUND shrunk = {1, 1};
  ASSERT_EQ(SafeArrayRedim(sa, &shrunk), S_OK);  // "b" is freed
  EXPECT_EQ(Element(sa, 1), u"a");
  LONG gone = 2;
  BSTR out = nullptr;
  EXPECT_EQ(SafeArrayGetElement(sa, &gone, &out), DISP_E_BADINDEX);
  SAFEARRAYBOUND empty = {0, 0};
  ASSERT_EQ(SafeArrayRedim(sa, &empty), S_OK);
  EXPECT_EQ(SafeArrayDestroy(sa), S_OK);

  SAFEARRAYBOUND bounds[] = {{2, 0}, {2, 0}};
  SAFEARRAY* matrix = SafeArrayCreate(VT_I2, 2, bounds);
  LONG indices[] = {1, 1};
  SHORT value = 11;
  SafeArrayPutElement(matrix, indices, &value);
  // The new bound applies to dimension 2, the last one. As the first dimension varies fastest, new
  // cells go at the end and {1, 1} stays at offset 1 + 2 * 1 = 3.
  SAFEARRAYBOUND rows = {3, 0};
  ASSERT_EQ(SafeArrayRedim(matrix, &rows), S_OK);
  LONG upper = 0;
  SafeArrayGetUBound(matrix, 1, &upper);
  EXPECT_EQ(upper, 1);
  SafeArrayGetUBound(matrix, 2, &upper);
  EXPECT_EQ(upper, 2);
  value = 0;
  SafeArrayGetElement(matrix, indices, &value);
  EXPECT_EQ(value, 11);
  EXPECT_EQ(SafeArrayDestroy(matrix), S_OK);
}

TEST(SafeArray, NullArrays) {
  // Copying a null array succeeds and must overwrite this non-null start value with null.
  SAFEARRAY* copy = reinterpret_cast<SAFEARRAY*>(1);
  EXPECT_EQ(SafeArrayCopy(nullptr, &copy), S_OK);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
  EXPECT_EQ(SafeArrayGetDim(nullptr), 0u);
  LONG lower;
  EXPECT_EQ(SafeArrayGetLBound(nullptr, 1, &lower), E_INVALIDARG);
  EXPECT_EQ(SafeArrayLock(nullptr), E_INVALIDARG);
}

}  // namespace
