// Message formatting, the framework exception and its HRESULTs.
#include <gtest/gtest.h>

#include <thread>

#include "adapters/framework/errors.h"
#include "adapters/framework/frwexception.h"
#include "adapters/framework/messages.h"
#include "adapters/framework/tests/test_helpers.h"

using frwtest::A;

namespace {

// Each row is formatted with the same three arguments, so a row differs from the others only in
// its format text.
TEST(FormatMessageTest, InsertsAndEscapes) {
  struct Case {
    const char16_t* format;
    std::string expected;
  } cases[] = {
      {u"Cannot locate artifact %1", "Cannot locate artifact Folder"},
      {u"%2!u! -> %2!d!", "4294967295 -> -1"},
      {u"0x%3!x!: %1", "0x80004005: Folder"},
      {u"%3!08X!", "80004005"},
      {u"%1!d!", "Folder"},  // a text asked for as a number stays a text
      {u"%1 -%n%1", "Folder -\nFolder"},
      {u"100%% %. %!", "100% . !"},
      // On purpose a faulty insert stays as written rather than emptying the text.
      {u"%4 and %9", "%4 and %9"},  // no such insert: the placeholder stays
      {u"%1!u", "%1!u"},            // an unclosed type stays too
      {u"before%0after", "before"},
      {u"", ""},
  };
  for (const Case& c : cases) {
    // %1 is the text, %2 has all 32 bits set and reads as 4294967295 under u but -1 under d, and
    // %3 prints as 80004005 in hex. Nothing stands behind %4 or %9.
    EXPECT_EQ(A(FRWFormatMessage(c.format, "Folder", 0xFFFFFFFFu, 0x80004005u)), c.expected) << A(c.format);
  }
  // Here the first insert is a number, and a zero must print as "0" rather than count as a missing
  // argument.
  EXPECT_EQ(A(FRWFormatMessage(u"%1!u! -> %2!u!", 0u, static_cast<unsigned>(-1))), "0 -> 4294967295");
  EXPECT_EQ(A(FRWFormatMessage(u"%1 -%n%2", "a", "b")), "a -\nb");
}

TEST(FormatMessageTest, FrameworkMessagesWithoutAnAdapter) {
  EXPECT_EQ(A(FRWFormatResourceMessage(kFRWMsgCannotLocate, "Folder")), "Cannot locate artifact Folder");
  // Loading alone leaves the inserts unfilled; an unknown number, as below, gives an empty text
  // and no error.
  EXPECT_EQ(A(FRWLoadMessage(kFRWMsgWithContext)), "%1 -\n%2");
  EXPECT_EQ(A(FRWLoadMessage(4711)), "");
}

TEST(FormattedMessageTest, KeepsItsNarrowForm) {
  FRWFormattedMessage line(u"%1 has %2!u! items", u"Ordner \u00e4", 3);
  EXPECT_STREQ(line.Ansi(), "Ordner \xc3\xa4 has 3 items");
  // Two char pointers compared with EXPECT_EQ are compared by address: the second call must return
  // the same buffer, not an equal text.
  EXPECT_EQ(line.Ansi(), line.Ansi());
  EXPECT_STREQ(FRWFormattedMessage(nullptr).Ansi(), "");
}

TEST(FRWExceptionTest, HResultsOfMessageNumbers) {
  // The message number is added to 0x80048000: 515 is 0x203, which gives 0x80048203.
  EXPECT_EQ(FRWHResultFromMessageId(515), static_cast<HRESULT>(0x80048203));
  EXPECT_EQ(FRWHResultFromMessageId(518), static_cast<HRESULT>(0x80048206));
  EXPECT_EQ(FRWHResultFromMessageId(105), static_cast<HRESULT>(0x80048069));
}

TEST(FRWExceptionTest, WithCodeReplacesOnlyTheComErrorCode) {
  FRWException wrapped = FRWException::FromComError(_com_error(E_POINTER));
  EXPECT_EQ(wrapped.GetCode(), kFRWMsgComError);
  EXPECT_EQ(std::string(wrapped.GetMessageText()), "Internal COM error. 0x80004003: ");
  wrapped.WithCode(kFRWMsgCannotLocate, "Folder");
  EXPECT_EQ(wrapped.GetCode(), kFRWMsgCannotLocate);
  EXPECT_EQ(A(wrapped.GetMessage()), "Cannot locate artifact Folder -\nInternal COM error. 0x80004003: ");
  // The code is no longer kFRWMsgComError, so this call only puts its text in front of the
  // message.
  wrapped.WithCode(kFRWMsgGenericError);
  EXPECT_EQ(wrapped.GetCode(), kFRWMsgCannotLocate);  // the first replacement stays
  EXPECT_EQ(A(wrapped.GetMessage()).rfind("Generic error occurred -\nCannot locate artifact Folder -\n", 0), 0u);

  FRWException other(kFRWMsgTypeRegistration);
  // The static form works on a copy, so the exception passed in keeps its message.
  FRWException copy = FRWException::WithCode(other, kFRWMsgGenericError);
  EXPECT_EQ(copy.GetCode(), kFRWMsgTypeRegistration);
  EXPECT_EQ(A(copy.GetMessage()), "Generic error occurred -\nError during type registration occurred");
  EXPECT_EQ(A(other.GetMessage()), "Error during type registration occurred");
}

TEST(FRWExceptionTest, CopiesShareTheTextAcrossThreads) {
  const char* narrow = nullptr;
  {
    FRWException original(kFRWMsgAbstractType, "CItem");
    FRWException copy(original);
    // The temporary copy dies inside the thread, yet its pointer stays usable because the text is
    // shared with the copies still alive. The join must come before narrow is read.
    std::thread other([&] { narrow = FRWException(copy).GetMessageText(); });
    other.join();
    EXPECT_EQ(original.GetMessageText(), narrow);  // made once, kept
    EXPECT_STREQ(copy.GetMessageText(), "Cannot create instance of abstract type CItem");
    FRWException survivor(copy);
    // Reformatting gives this one exception a new text; copies taken earlier keep the old one.
    original.Reformat(kFRWMsgGenericError);
    EXPECT_STREQ(original.GetMessageText(), "Generic error occurred");
    EXPECT_STREQ(survivor.GetMessageText(), "Cannot create instance of abstract type CItem");
  }
}

}  // namespace
