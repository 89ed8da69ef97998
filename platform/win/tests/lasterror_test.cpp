/*
 * Checks the text lookup for Win32 error codes and HRESULTs, and that each thread has a last error
 * of its own. SystemText is the yardstick: it fetches the full text into a roomy buffer, and other
 * tests compare their allocated, exactly sized or width-masked results with it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>

#include "platform/win/lasterror.h"

namespace {

constexpr DWORD kSystem = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;

// An empty string stands for a failed lookup. On success the length excludes the closing zero, so
// the string holds exactly the text.
std::string SystemText(DWORD code) {
  char buffer[256];
  DWORD length = FormatMessageA(kSystem, nullptr, code, 0, buffer, sizeof buffer, nullptr);
  return length ? std::string(buffer, length) : std::string();
}

TEST(FormatMessageTest, SystemCodesAndHresultsHaveTheirOwnLineEndedTexts) {
  const DWORD codes[] = {ERROR_SUCCESS,
                         ERROR_FILE_NOT_FOUND,
                         ERROR_PATH_NOT_FOUND,
                         ERROR_ACCESS_DENIED,
                         ERROR_MOD_NOT_FOUND,
                         ERROR_PROC_NOT_FOUND,
                         ERROR_ENVVAR_NOT_FOUND,
                         ERROR_MR_MID_NOT_FOUND,
                         static_cast<DWORD>(E_FAIL),
                         static_cast<DWORD>(E_NOINTERFACE),
                         static_cast<DWORD>(REGDB_E_CLASSNOTREG),
                         static_cast<DWORD>(DISP_E_MEMBERNOTFOUND),
                         static_cast<DWORD>(CO_E_NOTINITIALIZED),
                         static_cast<DWORD>(STG_E_FILENOTFOUND)};
  std::set<std::string> seen;
  for (DWORD code : codes) {
    SCOPED_TRACE(code);
    const std::string text = SystemText(code);
    ASSERT_GT(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(text.find('%'), std::string::npos);  // nothing left to insert
    // insert reports false for a text already seen, so one catch-all text for several codes would
    // fail here.
    EXPECT_TRUE(seen.insert(text).second) << "two codes share the text " << text;
  }
}

TEST(FormatMessageTest, Win32HresultHasTheTextOfItsCode) {
  // HRESULT_FROM_WIN32 puts the code in the low 16 bits under 0x8007: code 2 becomes 0x80070002
  // and must give the text of 2.
  EXPECT_EQ(SystemText(static_cast<DWORD>(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))), SystemText(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(SystemText(static_cast<DWORD>(E_ACCESSDENIED)), SystemText(ERROR_ACCESS_DENIED));
  EXPECT_EQ(SystemText(static_cast<DWORD>(E_OUTOFMEMORY)), SystemText(ERROR_OUTOFMEMORY));
}

TEST(FormatMessageTest, CodeWithoutTextFailsWithMessageNotFound) {
  const DWORD codes[] = {99999u, 0x12345678u, static_cast<DWORD>(CONNECT_E_NOCONNECTION),
                         static_cast<DWORD>(HRESULT_FROM_WIN32(99999))};
  for (DWORD code : codes) {
    SCOPED_TRACE(code);
    char buffer[256] = "untouched";
    // Cleared first, so the error read below must come from this call and not from an earlier one.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(FormatMessageA(kSystem, nullptr, code, 0, buffer, sizeof buffer, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
    EXPECT_STREQ(buffer, "untouched");
  }
}

TEST(FormatMessageTest, AllocatedBufferIsFreedWithLocalFree) {
  char* text = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is really the address of a pointer,
  // hence the cast, and the size is only a minimum, so 0 will do. The caller owns the memory and
  // frees it with LocalFree, which returns null on success.
  DWORD length = FormatMessageA(kSystem | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, ERROR_ACCESS_DENIED, 0,
                                reinterpret_cast<LPSTR>(&text), 0, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), SystemText(ERROR_ACCESS_DENIED));
  EXPECT_EQ(length, std::strlen(text));
  EXPECT_EQ(LocalFree(reinterpret_cast<HLOCAL>(text)), nullptr);
}

TEST(FormatMessageTest, BufferMustHoldTextAndZero) {
  const std::string text = SystemText(ERROR_FILE_NOT_FOUND);
  std::string buffer(text.size() + 1, 'x');
  // One byte too few: the size covers the text but not its zero. The second call gives one more
  // and succeeds, yet returns the length without the zero.
  EXPECT_EQ(FormatMessageA(kSystem, nullptr, ERROR_FILE_NOT_FOUND, 0, buffer.data(),
                           static_cast<DWORD>(text.size()), nullptr),
            0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(FormatMessageA(kSystem, nullptr, ERROR_FILE_NOT_FOUND, 0, buffer.data(),
                           static_cast<DWORD>(text.size() + 1), nullptr),
            text.size());
  EXPECT_STREQ(buffer.c_str(), text.c_str());
}

TEST(FormatMessageTest, MaxWidthMaskDropsTheLineEnd) {
  char buffer[256];
  DWORD length = FormatMessageA(kSystem | FORMAT_MESSAGE_MAX_WIDTH_MASK, nullptr, ERROR_FILE_NOT_FOUND, 0, buffer,
                                sizeof buffer, nullptr);
  EXPECT_EQ(std::string(buffer, length) + "\r\n", SystemText(ERROR_FILE_NOT_FOUND));
}

TEST(FormatMessageTest, OnlySystemTextsAreServed) {
  char buffer[64];
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_STRING, "text", 0, 0, buffer, sizeof buffer, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(LastErrorTest, IsKeptPerThread) {
  SetLastError(ERROR_ACCESS_DENIED);
  DWORD other = 0;
  // The new thread starts with ERROR_SUCCESS although this one has set a code, and the code it
  // sets itself does not come back here.
  std::thread([&] {
    other = GetLastError();
    SetLastError(ERROR_FILE_NOT_FOUND);
  }).join();
  EXPECT_EQ(other, static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

}  // namespace
