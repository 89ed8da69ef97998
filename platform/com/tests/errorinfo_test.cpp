/*
 * Tests the error information that a COM method leaves for its caller: the object that holds the
 * text, and the slot on a thread that carries it. The tests watch ownership through the counts
 * that AddRef and Release return, which makes a lost or extra reference visible as a wrong number.
 * SetErrorInfo gives the slot a reference of its own, and GetErrorInfo moves that reference to the
 * caller and leaves the slot empty.
 */
#include "platform/com/errorinfo.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/com/interfaces.h"

namespace {

// Takes over the BSTR and frees it, so the pointer must not be used afterwards. A null string
// becomes "<null>", which keeps a field that was never set apart from one set to empty text.
std::u16string Text(BSTR b) {
  std::u16string s = b ? std::u16string(b, SysStringLen(b)) : u"<null>";
  SysFreeString(b);
  return s;
}

// A new error-information object with a description, as IErrorInfo.
IErrorInfo* NewErrorInfo(const char16_t* description) {
  ICreateErrorInfo* create = nullptr;
  EXPECT_EQ(CreateErrorInfo(&create), S_OK);
  create->SetDescription(const_cast<LPOLESTR>(description));
  IErrorInfo* info = nullptr;
  EXPECT_EQ(create->QueryInterface(IErrorInfo::iid, reinterpret_cast<void**>(&info)), S_OK);
  // Drops the creating interface, so the pointer returned carries the one reference, which the
  // caller must release.
  create->Release();
  return info;
}

TEST(ErrorInfo, KeepsWhatTheCalleeSet) {
  ICreateErrorInfo* create = nullptr;
  ASSERT_EQ(CreateErrorInfo(&create), S_OK);
  create->SetGUID(IDispatch::iid);
  create->SetSource(const_cast<LPOLESTR>(u"Vorm.Source"));
  create->SetDescription(const_cast<LPOLESTR>(u"Die Datei fehlt \u00FC"));
  create->SetHelpContext(7);
  IErrorInfo* info = nullptr;
  ASSERT_EQ(create->QueryInterface(IErrorInfo::iid, reinterpret_cast<void**>(&info)), S_OK);
  create->Release();

  GUID guid{};
  DWORD context = 0;
  BSTR text = nullptr;
  EXPECT_EQ(info->GetGUID(&guid), S_OK);
  EXPECT_EQ(guid, IDispatch::iid);
  info->GetSource(&text);
  EXPECT_EQ(Text(text), u"Vorm.Source");
  info->GetDescription(&text);
  EXPECT_EQ(Text(text), u"Die Datei fehlt \u00FC");
  info->GetHelpFile(&text);
  EXPECT_EQ(Text(text), u"<null>");  // never set
  EXPECT_EQ(info->GetHelpContext(&context), S_OK);
  EXPECT_EQ(context, 7u);

  // Both interfaces belong to one object.
  IUnknown* a = nullptr;
  IUnknown* b = nullptr;
  ICreateErrorInfo* again = nullptr;
  info->QueryInterface(IUnknown::iid, reinterpret_cast<void**>(&a));
  info->QueryInterface(ICreateErrorInfo::iid, reinterpret_cast<void**>(&again));
  again->QueryInterface(IUnknown::iid, reinterpret_cast<void**>(&b));
  // COM identity is compared through IUnknown: two interfaces belong to one object when both give
  // the same IUnknown pointer.
  EXPECT_EQ(a, b);
  a->Release();
  b->Release();
  again->Release();
  // With a, b and again released, this is the last reference. A count above zero would mean that a
  // getter or a query leaked one.
  EXPECT_EQ(info->Release(), 0u);
}

TEST(ErrorInfo, GetTakesTheThreadsErrorInfoAndClearsIt) {
  IErrorInfo* info = NewErrorInfo(u"failed");
  ASSERT_EQ(SetErrorInfo(0, info), S_OK);
  EXPECT_EQ(info->Release(), 1u);  // the thread holds the other reference

  IErrorInfo* taken = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &taken), S_OK);
  EXPECT_EQ(taken, info);
  // Starts as a pointer that is not null, so the check below proves that the empty answer cleared
  // it.
  IErrorInfo* none = info;
  EXPECT_EQ(GetErrorInfo(0, &none), S_FALSE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(taken->Release(), 0u);
}

TEST(ErrorInfo, SettingAgainOrClearingReleasesTheOldOne) {
  IErrorInfo* first = NewErrorInfo(u"first");
  IErrorInfo* second = NewErrorInfo(u"second");
  SetErrorInfo(0, first);
  SetErrorInfo(0, second);
  // The slot held a reference to the first object until the second replaced it. Had it kept that
  // reference, the count here would be 3.
  EXPECT_EQ(first->AddRef(), 2u);  // only the test's reference and this one
  first->Release();
  // Setting null empties the slot and gives back its reference to the second object.
  SetErrorInfo(0, nullptr);
  EXPECT_EQ(second->AddRef(), 2u);
  second->Release();
  IErrorInfo* none = nullptr;
  EXPECT_EQ(GetErrorInfo(0, &none), S_FALSE);
  EXPECT_EQ(first->Release(), 0u);
  EXPECT_EQ(second->Release(), 0u);
}

TEST(ErrorInfo, EachThreadHasItsOwn) {
  IErrorInfo* info = NewErrorInfo(u"elsewhere");
  HRESULT other = E_FAIL;
  // The join makes it safe to read the result afterwards, and it also means that the thread's
  // cleanup has run before the last count is checked.
  std::thread([&] {
    SetErrorInfo(0, info);
    IErrorInfo* none = nullptr;
    other = GetErrorInfo(0, &none);  // takes it back
    if (none) none->Release();
    SetErrorInfo(0, info);  // left set when the thread ends
  }).join();
  EXPECT_EQ(other, S_OK);
  IErrorInfo* mine = nullptr;
  EXPECT_EQ(GetErrorInfo(0, &mine), S_FALSE);
  EXPECT_EQ(info->Release(), 0u);  // the ended thread gave its reference back
}

TEST(ErrorInfo, ReservedArgumentMustBeZero) {
  IErrorInfo* info = nullptr;
  EXPECT_EQ(SetErrorInfo(1, nullptr), E_INVALIDARG);
  EXPECT_EQ(GetErrorInfo(1, &info), E_INVALIDARG);
  // A null place for the result is refused even though the reserved argument is right.
  EXPECT_EQ(GetErrorInfo(0, nullptr), E_INVALIDARG);
}

}  // namespace
