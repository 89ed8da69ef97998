/*
 * Tests the clipboard's data formats, ownership and errors. The fixture opens and empties the
 * clipboard for a new window before each test, so a test can set data at once. Data goes in as
 * global memory blocks made by Block or Text and is read back as raw bytes by Bytes.
 */
#include "platform/win/clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "platform/win/lasterror.h"
#include "platform/win/memory.h"
#include "platform/win/tests/window_fixture.h"

using vorm::testing::WindowTest;

namespace {

// The block is the caller's until SetClipboardData accepts it.
HGLOBAL Block(const void* bytes, size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  std::memcpy(GlobalLock(block), bytes, size);
  GlobalUnlock(block);
  return block;
}

// The extra byte copies the terminator, which text formats need.
HGLOBAL Text(const std::string& text) { return Block(text.c_str(), text.size() + 1); }

// Copies the whole block, zeros included, so the text checks cut the result at its first zero with
// c_str().
std::string Bytes(HANDLE data) {
  auto block = static_cast<HGLOBAL>(data);
  const char* p = static_cast<const char*>(GlobalLock(block));
  std::string out(p, GlobalSize(block));
  GlobalUnlock(block);
  return out;
}

// Emptying the opened clipboard makes owner_ its owner, which the ownership checks rely on.
// TearDown closes the clipboard while that window still exists.
class ClipboardTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    owner_ = TopLevel("Owner");
    ASSERT_TRUE(OpenClipboard(owner_));
    ASSERT_TRUE(EmptyClipboard());
  }
  void TearDown() override {
    CloseClipboard();
    DestroyWindow(owner_);
    WindowTest::TearDown();
  }
  HWND owner_ = nullptr;
};

}  // namespace

TEST_F(ClipboardTest, TextIsOfferedInBothForms) {
  ASSERT_NE(SetClipboardData(CF_TEXT, Text("caf\xC3\xA9 \xF0\x9F\x98\x80")), nullptr);  // "café 😀"
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  std::string wide = Bytes(GetClipboardData(CF_UNICODETEXT));
  // Seven UTF-16 units, as the emoji takes a surrogate pair; with the terminator, 16 bytes are
  // compared. The block itself may be larger.
  std::u16string expected = u"caf\u00E9 \U0001F600";
  ASSERT_GE(wide.size(), (expected.size() + 1) * 2);
  EXPECT_EQ(std::memcmp(wide.data(), expected.c_str(), (expected.size() + 1) * 2), 0);

  std::u16string back = u"\u00C4rger";
  EmptyClipboard();
  // Now the other way: wide text is set and narrow text is read.
  SetClipboardData(CF_UNICODETEXT, Block(back.c_str(), (back.size() + 1) * 2));
  EXPECT_EQ(std::string(Bytes(GetClipboardData(CF_TEXT)).c_str()), "\xC3\x84rger");
}

TEST_F(ClipboardTest, FormatsAreListedInTheOrderSetAndReplaced) {
  UINT html = vorm::win::HtmlClipboardFormat();
  UINT rich = vorm::win::RichFragmentClipboardFormat();
  // Registered formats have numbers from 0xC000 up, apart from the predefined ones.
  EXPECT_GE(html, 0xC000u);
  EXPECT_NE(html, rich);
  EXPECT_EQ(RegisterClipboardFormatA("html format"), html);  // names ignore case
  char name[64] = {};
  EXPECT_EQ(GetClipboardFormatNameA(rich, name, sizeof name), static_cast<int>(std::strlen("Vorm Rich Fragment")));
  EXPECT_STREQ(name, "Vorm Rich Fragment");
  // A predefined format has no registered name, so the length is 0.
  EXPECT_EQ(GetClipboardFormatNameA(CF_TEXT, name, sizeof name), 0);

  // Zeros at both ends show that the data is kept by size and not cut like a string.
  const unsigned char fragment[] = {0x00, 0x01, 0xFF, 0x00};
  SetClipboardData(rich, Block(fragment, sizeof fragment));
  SetClipboardData(html, Text("<b>x</b>"));
  SetClipboardData(CF_TEXT, Text("x"));
  SetClipboardData(html, Text("<i>y</i>"));  // replaces, keeps its place
  std::vector<UINT> formats;
  // Passing 0 starts the listing and each format leads to the next. The end is also 0, so the last
  // error must tell it from a failure.
  for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) formats.push_back(f);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  // CF_UNICODETEXT was never set: it is offered because of CF_TEXT, listed after it and counted,
  // which makes four.
  EXPECT_EQ(formats, (std::vector<UINT>{rich, html, CF_TEXT, CF_UNICODETEXT}));
  EXPECT_EQ(CountClipboardFormats(), 4);
  EXPECT_EQ(Bytes(GetClipboardData(rich)), std::string(reinterpret_cast<const char*>(fragment), sizeof fragment));
  EXPECT_EQ(std::string(Bytes(GetClipboardData(html)).c_str()), "<i>y</i>");
  EXPECT_EQ(GetClipboardOwner(), owner_);
}

TEST_F(ClipboardTest, EmptyingForgetsEverythingAndTellsTheFormerOwner) {
  SetClipboardData(CF_TEXT, Text("x"));
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));  // asked without opening
  HWND other = TopLevel("Other");
  ASSERT_TRUE(OpenClipboard(other));
  ASSERT_TRUE(EmptyClipboard());
  // The message goes to the window that owned the data, once, when another window empties the
  // clipboard.
  EXPECT_EQ(Log().Of(WM_DESTROYCLIPBOARD, owner_).size(), 1u);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  EXPECT_EQ(GetClipboardOwner(), other);
  DestroyWindow(other);
}

TEST_F(ClipboardTest, ErrorsAsThePlatform) {
  // Closes what SetUp opened, so that the calls below meet a closed clipboard.
  ASSERT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
  HGLOBAL block = Text("x");
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
  GlobalFree(block);  // not taken: still the caller's
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));

  // Opened again for the checks below, and for TearDown to close.
  ASSERT_TRUE(OpenClipboard(owner_));
  BOOL opened = TRUE;
  // opened starts as TRUE, so the check passes only if the other thread's call really failed.
  std::thread([&] { opened = OpenClipboard(nullptr); }).join();
  EXPECT_FALSE(opened);  // held by this thread
  EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);  // no delayed rendering
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}
