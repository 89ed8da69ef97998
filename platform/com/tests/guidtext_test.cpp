/*
 * Exercises the COM entry points that turn UTF-16 text into GUIDs and back, together with the task
 * allocator that owns the text they return. The parsers take the braced form with upper-case or
 * lower-case digits, while the writers give upper case. A rejected text leaves the caller's CLSID
 * as it was.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/com/interfaces.h"
#include "platform/win/taskmem.h"

namespace {

TEST(GuidText, ReadsOnlyTheBracedForm) {
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromString(u"{1cf2b120-547d-101b-8e65-08002b2bd119}", &clsid), S_OK);
  EXPECT_EQ(clsid, IErrorInfo::iid);
  struct Case {
    const char* name;
    const char16_t* text;
  } bad[] = {
      {"no braces", u"1CF2B120-547D-101B-8E65-08002B2BD119"},
      {"bad digit", u"{1CF2B120-547D-101B-8E65-08002B2BD11G}"},
      {"too long", u"{1CF2B120-547D-101B-8E65-08002B2BD1190}"},
      {"empty", u""},
      {"a ProgID", u"Word.Application"},
      {"wide digit", u"{1CF2B120-547D-101B-8E65-08002B2BD11\uFF19}"},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.name);
    CLSID untouched = IUnknown::iid;
    EXPECT_EQ(CLSIDFromString(c.text, &untouched), CO_E_CLASSSTRING);
    EXPECT_EQ(untouched, IUnknown::iid);
    IID iid = IUnknown::iid;
    EXPECT_EQ(IIDFromString(c.text, &iid), E_INVALIDARG);
  }
  // A null text counts as success and clears the value parsed at the start.
  EXPECT_EQ(CLSIDFromString(nullptr, &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_NULL);
}

TEST(GuidText, WritesUpperCaseBracedText) {
  OLECHAR buffer[39];
  // The text has 38 characters and needs one more for the terminator; a buffer one short gives 0,
  // and the success count of 39 includes the terminator.
  EXPECT_EQ(StringFromGUID2(IErrorInfo::iid, buffer, 38), 0);
  ASSERT_EQ(StringFromGUID2(IErrorInfo::iid, buffer, 39), 39);
  EXPECT_EQ(std::u16string(buffer), u"{1CF2B120-547D-101B-8E65-08002B2BD119}");

  LPOLESTR text = nullptr;
  ASSERT_EQ(StringFromCLSID(IDispatch::iid, &text), S_OK);
  EXPECT_EQ(std::u16string(text), u"{00020400-0000-0000-C000-000000000046}");
  IID back{};
  EXPECT_EQ(IIDFromString(text, &back), S_OK);
  EXPECT_EQ(back, IDispatch::iid);
  CoTaskMemFree(text);
}

TEST(GuidText, CreatesDistinctGuids) {
  GUID a{}, b{};
  ASSERT_EQ(CoCreateGuid(&a), S_OK);
  ASSERT_EQ(CoCreateGuid(&b), S_OK);
  EXPECT_NE(a, b);
  EXPECT_EQ(CoCreateGuid(nullptr), E_INVALIDARG);
}

TEST(TaskMemory, ReallocationKeepsContentAndZeroSizeFrees) {
  auto* p = static_cast<char*>(CoTaskMemRealloc(nullptr, 4));
  ASSERT_NE(p, nullptr);
  // Four bytes take the terminator along, so the text can still be compared after the block has
  // grown.
  std::memcpy(p, "abc", 4);
  p = static_cast<char*>(CoTaskMemRealloc(p, 4096));
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "abc");
  // The block is gone after this call, so p must not be freed again.
  EXPECT_EQ(CoTaskMemRealloc(p, 0), nullptr);
  CoTaskMemFree(nullptr);
}

}  // namespace
