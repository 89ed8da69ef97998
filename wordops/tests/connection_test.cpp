// The connection to the word processor: attaching and detaching its
// application, and what every kind of operation does before the add-in is
// connected.
#include "base/messageids.h"
#include "wordops/tests/word_support.h"
#include "wordops/wordapplication.h"
#include "wordops/wordcommentmarks.h"
#include "wordops/wordcursor.h"
#include "wordops/worddocstate.h"
#include "wordops/worddocuments.h"
#include "wordops/wordfields.h"
#include "wordops/wordformat.h"
#include "wordops/wordmoves.h"
#include "wordops/wordpictures.h"
#include "wordops/wordproperties.h"
#include "wordops/wordselection.h"
#include "wordops/wordviews.h"
#include "wordops/wordwindows.h"
#include "platform/com/atl/module.h"
#include "platform/testsupport/word_session.h"
#include "platform/word/om/application.h"

using namespace addintest;

namespace {

// An object that is not the word processor's application.
class Stranger : public IDispatch {
 public:
  // The answer is what QueryInterface gives for every interface other than IUnknown and IDispatch,
  // so a test can choose between "no such interface" and a genuine failure.
  explicit Stranger(HRESULT answer) : answer_(answer) {}
  HRESULT QueryInterface(REFIID riid, void** out) override {
    *out = nullptr;
    // These two are granted whatever the answer is, so the object passes as an automation object
    // and is found out only when asked for something more specific.
    if (riid == uuidof<IUnknown>() || riid == uuidof<IDispatch>()) {
      *out = this;
      // The reference is counted before the pointer is handed out, as COM requires; the caller's
      // later Release balances it.
      AddRef();
      return S_OK;
    }
    return answer_;
  }
  ULONG AddRef() override { return ++refs_; }
  // Counts down without deleting, because the tests keep these objects on the stack, where
  // reaching zero must not free them.
  ULONG Release() override { return --refs_; }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  ULONG refs() const { return refs_; }

 private:
  HRESULT answer_;
  // Starts at one for the test's own hold on the object, so a count of 1 after a call means that
  // every reference taken during it was given back.
  ULONG refs_ = 1;
};

class ConnectionTest : public ::testing::Test {
 protected:
  // Runs after the test body's local pointers are destroyed, so only the add-in's own reference
  // can still be left. Detaching raises when nothing is attached, which is how some tests end;
  // that error is dropped here so that the lock count is still checked.
  void TearDown() override {
    try {
      DetachWordApplication();
    } catch (const _com_error&) {
    }
    EXPECT_EQ(vorm::atl::ThisModule().LockCount(), 0);
  }
};

}  // namespace

TEST_F(ConnectionTest, AttachingKeepsTheApplicationUntilDetached) {
  _ApplicationPtr app = vorm::testing::NewWordApplication();
  ASSERT_TRUE(app);
  EXPECT_TRUE(AttachWordApplication(IDispatchPtr(app)));
  _ApplicationPtr copy;
  GetApplicationPtr(copy);
  EXPECT_TRUE(copy == app);
  // Both of the test's references have to go. If either stayed, the application would live on
  // through the test and the next lookup would prove nothing about the add-in's reference.
  copy = nullptr;
  app = nullptr;  // the add-in's reference keeps it alive
  GetApplicationPtr(copy);
  ASSERT_TRUE(copy);
  EXPECT_EQ(std::string(copy->GetName()), "Microsoft Word");
  copy = nullptr;
  DetachWordApplication();
  GetApplicationPtr(copy);
  EXPECT_FALSE(copy);
  // The first detach has already emptied the held pointer, so a second one raises E_POINTER
  // instead of passing quietly.
  EXPECT_EQ(Catch([] { DetachWordApplication(); }).hr, E_POINTER) << "detaching twice";
}

TEST_F(ConnectionTest, AnObjectThatIsNotTheApplicationLeavesTheAddInUnconnected) {
  _ApplicationPtr app = vorm::testing::NewWordApplication();
  ASSERT_TRUE(app);
  AttachWordApplication(IDispatchPtr(app));

  Stranger notWord(E_NOINTERFACE);
  // The result is true although nothing usable was attached, so callers can't take it as proof of
  // a connection; GetApplicationPtr tells that. E_NOINTERFACE becomes an empty pointer here, not
  // an error.
  EXPECT_TRUE(AttachWordApplication(IDispatchPtr(&notWord)));
  _ApplicationPtr held;
  GetApplicationPtr(held);
  EXPECT_FALSE(held) << "the earlier application is let go";
  EXPECT_EQ(notWord.refs(), 1u) << "the argument's reference is released";

  // Attached again so that there is an application to lose; otherwise the empty pointer seen after
  // the failure would only be left over from the step before.
  AttachWordApplication(IDispatchPtr(app));
  // Any failure other than E_NOINTERFACE is expected to come out as a COM error carrying the same
  // code.
  Stranger broken(E_OUTOFMEMORY);
  EXPECT_EQ(Catch([&] { AttachWordApplication(IDispatchPtr(&broken)); }).hr, E_OUTOFMEMORY);
  GetApplicationPtr(held);
  EXPECT_FALSE(held) << "cleared before the failure is raised";

  AttachWordApplication(IDispatchPtr(app));
  // Attaching null raises nothing and lets go of the application attached just before, without a
  // call to DetachWordApplication.
  AttachWordApplication(nullptr);
  GetApplicationPtr(held);
  EXPECT_FALSE(held);
}

// Nothing is attached in this test, so each call meets the empty application pointer. The
// operations fall into two groups, and callers depend on which one an operation belongs to: those
// that raise E_POINTER and those that answer a default.
TEST_F(ConnectionTest, BeforeConnectionOperationsRaiseThePointerErrorOrAnswerTheirDefault) {
  struct Raising {
    const char* what;
    std::function<void()> call;
  };
  const std::vector<Raising> raising = {
      {"cursor position", [] { GetCursorPosition(); }},
      {"collapse", [] { CollapseSelectionToStart(); }},
      {"hidden comment", [] { InsertHiddenComment("C:x"); }},
      {"comment text", [] { GetCommentTextAtSelection(); }},
      {"document comments", [] { Word::CommentsPtr c; GetActiveDocumentComments(c); }},
      {"comments in a range", [] { Word::CommentsPtr c; GetCommentsInRange(c, 0, 5); }},
      {"move", [] { MoveSelectionRightBy(1, 1, false); }},
      {"first mark", [] { GetFirstCommentStart(); }},
      {"full name", [] { GetActiveDocumentFullName(); }},
      {"open", [] { OpenWordDocument("x.docx", false); }},
      {"custom property", [] { GetCustomDocumentProperty("x"); }},
      {"fields", [] { UpdateDocumentFields(1); }},
      {"caption", [] { GetActiveWindowCaption(); }},
      {"font", [] { GetSelectionFont(); }},
      {"unit", [] { MeasurementUnitText(); }},
      {"visible", [] { IsWordVisible(); }},
      {"dirty", [] { IsActiveDocumentDirty(); }},
      {"picture size", [] { float w, h; GetInlinePictureSize(w, h); }},
      {"field at the cursor", [] { LONG end; bool at; SelectFieldAtCursor(0, end, at); }},
  };
  // Each entry is caught on its own, so one wrong answer doesn't stop the rest, and the label
  // tells which operation it was.
  for (const auto& r : raising) EXPECT_EQ(Catch(r.call).hr, E_POINTER) << r.what;

  EXPECT_FALSE(SetSelectionStartEnd(0, 1));
  EXPECT_EQ(GetSelectionText(), "");
  EXPECT_EQ(GetActiveDocumentName(true), "");
  EXPECT_EQ(GetAttachedTemplateName(), "");
  // No comment found is -1, which can't be mistaken for a mark at position 0.
  EXPECT_EQ(FirstCommentPosition(0, 5), -1);
  EXPECT_EQ(CountDocumentShapes(), 0);
  EXPECT_NO_THROW(SetPrintLayoutView());
  // Saving under a name reports the missing connection in its status and doesn't raise, unlike
  // opening the same file name above.
  EXPECT_EQ(SaveActiveDocumentAs("x.docx", 0).getCode(), kStatusServerError);
  EXPECT_FALSE(SaveActiveDocumentUnderItsName());
  SummaryInfoRecord record;
  EXPECT_FALSE(OpenDocumentSummaryFromWord("x.docx", record));
}
