// Windows and views, the status bar, the add-in list, the application's
// settings and options, WordBasic commands by name, and the cell selection
// built on them. The add-in list and the WordBasic object come from the
// host program; here a small stand-in extension gives them.
#include <map>

#include "addin/word/tests/word_support.h"
#include "addin/word/wordapplication.h"
#include "addin/word/wordbasic.h"
#include "addin/word/wordextras.h"
#include "addin/word/wordselection.h"
#include "addin/word/wordtableinfo.h"
#include "addin/word/wordviews.h"
#include "addin/word/wordwindows.h"
#include "platform/mfc/oledispatch.h"
#include "platform/word/model/document.h"
#include "platform/word/om/application.h"

using namespace addintest;

namespace {

// An object answering members by name with handlers.
class NamedMembers : public IDispatch {
 public:
  using Handler = std::function<HRESULT(DISPPARAMS* params, VARIANT* result, EXCEPINFO* info)>;
  // Name and handler go in at the same index of both vectors, and that index is what ties them
  // together. A name added twice keeps answering with its first handler, since the lookup runs
  // from the front.
  void Add(const std::string& name, Handler handler) {
    names_.push_back(name);
    handlers_.push_back(std::move(handler));
  }
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (riid == uuidof<IUnknown>() || riid == uuidof<IDispatch>()) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  // Counts only and never deletes, because the fixture owns these objects as members or through
  // unique_ptr. The count is kept so that a test can check that references balance.
  ULONG Release() override { return --refs_; }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // Only names[0] is looked up, and case matters. The id is the index plus one: the first name
  // added gets 1, the second 2, so 0 is never given out.
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
    const std::string wanted = static_cast<const char*>(_bstr_t(names[0]));
    for (size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == wanted) {
        ids[0] = static_cast<DISPID>(i + 1);
        return S_OK;
      }
    ids[0] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  // The call flags are ignored, so a member answers alike as a method or a property. Id 2 runs
  // handlers_[1]. Testing id < 1 first keeps a negative id, such as DISPID_UNKNOWN, from reaching
  // the cast to size_t.
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info, UINT*) override {
    if (id < 1 || static_cast<size_t>(id) > handlers_.size()) return DISP_E_MEMBERNOTFOUND;
    return handlers_[id - 1](params, result, info);
  }
  ULONG refs() const { return refs_; }

 private:
  std::vector<std::string> names_;
  std::vector<Handler> handlers_;
  // One reference stands for the owner, so a count of 1 means that callers have released
  // everything they took.
  ULONG refs_ = 1;
};

// The AddRef pays for the reference the result VARIANT carries, which its receiver releases when
// clearing it. Without it each call would leave the object's count one lower.
HRESULT Give(VARIANT* result, IDispatch* object) {
  object->AddRef();
  result->vt = VT_DISPATCH;
  result->pdispVal = object;
  return S_OK;
}

// The host's extension: AddIns and WordBasic.
class HostMembers : public vorm::word::om::ApplicationExtension {
 public:
  HRESULT QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  IDispatch* Members() override { return &members; }
  NamedMembers members, addIns, wordBasic;
  // Slot i - 1 holds add-in number i; a null slot is still counted, but asking for it fails.
  std::vector<std::unique_ptr<NamedMembers>> items;
};

class ExtendedWordTest : public WordTest {
 protected:
  // The base set-up comes first because the extension is registered on its `app`. The handlers
  // capture `this` and read host.items when called, so add-ins added later in a test are seen.
  void SetUp() override {
    WordTest::SetUp();
    host.members.Add("AddIns", [this](DISPPARAMS*, VARIANT* r, EXCEPINFO*) { return Give(r, &host.addIns); });
    host.members.Add("WordBasic", [this](DISPPARAMS*, VARIANT* r, EXCEPINFO*) { return Give(r, &host.wordBasic); });
    host.addIns.Add("Count", [this](DISPPARAMS*, VARIANT* r, EXCEPINFO*) {
      r->vt = VT_I4;
      r->lVal = static_cast<LONG>(host.items.size());
      return S_OK;
    });
    // Positions count from 1. With the items portal.dot, null and Vorm.DOT, Count gives 3, Item(2)
    // answers DISP_E_BADINDEX and Item(3) gives items[2]. The argument is read as a LONG without a
    // look at its type.
    host.addIns.Add("Item", [this](DISPPARAMS* p, VARIANT* r, EXCEPINFO*) {
      const LONG i = p->rgvarg[0].lVal;
      if (i < 1 || static_cast<size_t>(i) > host.items.size() || !host.items[i - 1]) return DISP_E_BADINDEX;
      return Give(r, host.items[i - 1].get());
    });
    ASSERT_EQ(vorm::word::om::SetApplicationExtension(app, &host), S_OK);
  }
  // The extension is withdrawn while `app` still exists, so the application no longer points at
  // `host` when the fixture is destroyed.
  void TearDown() override {
    vorm::word::om::SetApplicationExtension(app, nullptr);
    WordTest::TearDown();
  }
  void AddIn(const char* name) {
    if (!name) {
      host.items.push_back(nullptr);  // one Word cannot give
      return;
    }
    auto item = std::make_unique<NamedMembers>();
    // The handler outlives this call, so it captures its own copy of the text rather than the
    // caller's pointer.
    const std::string n = name;
    item->Add("Name", [n](DISPPARAMS*, VARIANT* r, EXCEPINFO*) {
      r->vt = VT_BSTR;
      // The receiver of the result frees this BSTR; copy() gives it one of its own, as the
      // temporary _bstr_t frees its string at the end of the statement.
      r->bstrVal = _bstr_t(n.c_str()).copy();
      return S_OK;
    });
    host.items.push_back(std::move(item));
  }
  HostMembers host;
};

// DISP_E_EXCEPTION tells the caller of Invoke to look in the EXCEPINFO for the failure. The
// description is a fresh BSTR that passes to that caller.
HRESULT WordBasicError(EXCEPINFO* info, WORD code, const char* text) {
  info->wCode = code;
  info->bstrDescription = _bstr_t(text).copy();
  return DISP_E_EXCEPTION;
}

}  // namespace

TEST_F(WordTest, WindowsAndTheirCaptions) {
  _DocumentPtr report = NewDocument("report");
  report->GetActiveWindow()->PutCaption("Report.doc [Compatibility Mode]");
  _DocumentPtr other = NewDocument("other");
  other->GetActiveWindow()->PutCaption("Other.doc");
  EXPECT_EQ(GetActiveWindowCaption(), "Other.doc");
  EXPECT_EQ(GetWindowCount(), 2);
  EXPECT_EQ(ActivateWindowByCaption("report.DOC"), 1) << "the caption without Word's suffix, any case";
  EXPECT_EQ(GetActiveWindowCaption(), "Report.doc [Compatibility Mode]");
  EXPECT_EQ(ActivateWindowByCaption("Other.doc"), 1);
  // The whole caption must match, apart from the suffix: "Report" is only the beginning of
  // "Report.doc" and finds nothing.
  EXPECT_EQ(ActivateWindowByCaption("Report"), 0);
  EXPECT_EQ(GetActiveWindowCaption(), "Other.doc") << "nothing activated";

  report->Activate();
  ActivateNextWindow();
  EXPECT_EQ(GetActiveWindowCaption(), "Other.doc");
  other->Close(&_variant_t(0).GetVARIANT());
  report->Activate();
  EXPECT_NO_THROW(ActivateNextWindow()) << "a single window";
  EXPECT_EQ(GetActiveWindowCaption(), "Report.doc [Compatibility Mode]");
  report->PutSaved(VARIANT_TRUE);  // nothing to ask about
  CloseActiveDocumentWindow();
  EXPECT_EQ(GetWindowCount(), 0);
}

TEST_F(WordTest, ViewsOfTheActiveWindow) {
  EXPECT_NO_THROW(SetPrintLayoutView()) << "no window: nothing, and no failure";
  NewDocument("text");
  WindowPtr window = app->GetActiveWindow();
  SetPrintLayoutView();
  EXPECT_EQ(window->GetActivePane()->GetView()->GetType(), 3);
  SetNormalView();
  EXPECT_EQ(window->GetActivePane()->GetView()->GetType(), 1);
  ShowCommentsPane();
  EXPECT_EQ(window->GetView()->GetSplitSpecial(), 15);
  // SetNormalView has already put the view at 1 above, so it is moved to 3 here; otherwise the
  // next check could pass without the call doing anything.
  window->GetView()->PutType(3);
  SetNormalView();
  EXPECT_EQ(window->GetView()->GetType(), 1) << "the window's view while a pane is open";
  window->GetActivePane()->Close();

  // Any nonzero value turns the setting on, so 2 reads back as -1. The Show and View pairs work on
  // one setting: what either sets, the other's getter returns.
  SetShowFieldCodes(2);
  EXPECT_EQ(GetShowFieldCodes(), -1);
  EXPECT_EQ(GetViewFieldCodes(), -1);
  SetViewFieldCodes(0);
  EXPECT_EQ(GetShowFieldCodes(), 0);
  SetShowAll(-1);
  EXPECT_EQ(GetShowAll(), -1);
  SetDocumentMapShown(-1);
  EXPECT_EQ(GetDocumentMapShown(), -1);

  // The first argument says whether the percentage is applied at all: 1 with 150 sets it, while 0
  // with 5 leaves 150 in place.
  SetZoomPercentage(1, 150);
  EXPECT_EQ(GetZoomPercentage(), 150);
  SetZoomPercentage(0, 5);  // out of range, but never sent
  EXPECT_EQ(GetZoomPercentage(), 150);
}

TEST_F(WordTest, TheApplicationsSettings) {
  SetScreenUpdating(0);
  EXPECT_EQ(app->GetScreenUpdating(), VARIANT_FALSE);
  // Both setters end at the same ScreenUpdating property, so the second undoes the first.
  SetWordScreenUpdating(VARIANT_TRUE);
  EXPECT_EQ(app->GetScreenUpdating(), VARIANT_TRUE);
  EXPECT_EQ(IsWordVisible(), 0);
  app->PutVisible(VARIANT_TRUE);
  EXPECT_EQ(IsWordVisible(), 1) << "1, not Word's -1";
  NewDocument("x");
  EXPECT_EQ(IsPrintPreview(), 0);
  app->PutPrintPreview(VARIANT_TRUE);
  EXPECT_EQ(IsPrintPreview(), 1);
  EXPECT_EQ(GetApplicationName(), "Microsoft Word");
  EXPECT_FALSE(GetApplicationVersion().isEmpty());
  SetUserInitials("REPEAT");
  EXPECT_EQ(GetUserInitials(), "REPEAT");
  SetStatusBarText("Generating...");
  EXPECT_EQ(std::string(app->GetStatusBar()), "Generating...");
}

TEST_F(WordTest, WordsOptions) {
  SetSaveInterval(0);
  EXPECT_EQ(GetSaveInterval(), 0);
  // The option getters hand back Word's own -1 for true, unlike IsWordVisible, which turns it into
  // 1.
  SetSavePropertiesPrompt(-1);
  EXPECT_EQ(GetSavePropertiesPrompt(), -1);
  SetSmartCutPaste(0);
  EXPECT_EQ(GetSmartCutPaste(), 0);
  SetPagination(0);
  EXPECT_EQ(app->GetOptions()->GetPagination(), VARIANT_FALSE);
  SetBackgroundSave(0);
  EXPECT_EQ(app->GetOptions()->GetBackgroundSave(), VARIANT_FALSE);
  // The value found at the start is kept so that the last checks can show it restored through the
  // setter.
  const short was = GetWordOption93();
  SetWordOption94(0);
  EXPECT_EQ(GetWordOption93(), 0);
  SetWordOption94(was);
  EXPECT_EQ(GetWordOption93(), was);
  EXPECT_EQ(app->GetOptions()->GetPositionedFlag(), was) << "the option at slots 93 and 94";
}

TEST_F(ExtendedWordTest, AddInsAreFoundByNameAnyCase) {
  AddIn("portal.dot");
  // The null entry sits between the two real ones, so the search must get past a failing Item(2)
  // to reach the match at Item(3).
  AddIn(nullptr);
  AddIn("Vorm.DOT");
  EXPECT_EQ(IsAddInListed("vorm.dot"), 1) << "past an add-in Word cannot give";
  EXPECT_EQ(IsAddInListed("helmsway.dot"), 0);
  EXPECT_EQ(host.addIns.refs(), 1u) << "every object let go";
}

TEST_F(ExtendedWordTest, WordBasicByName) {
  NewDocument("text");
  std::vector<std::string> targets;
  // The handler refers to locals of this test, so it must not be called once the test body has
  // ended. It records the target before deciding whether to fail. DISPPARAMS holds arguments last
  // first, which makes no difference here with a single one.
  host.wordBasic.Add("WW7_EditGoto", [&](DISPPARAMS* p, VARIANT*, EXCEPINFO* info) -> HRESULT {
    const std::string target = static_cast<const char*>(_bstr_t(p->rgvarg[0].bstrVal));
    targets.push_back(target);
    if (target == "missing") return WordBasicError(info, 448, "Named argument not found");
    return S_OK;
  });
  host.wordBasic.Add("StyleName$", [](DISPPARAMS*, VARIANT* r, EXCEPINFO*) -> HRESULT {
    r->vt = VT_BSTR;
    r->bstrVal = _bstr_t("Heading 1").copy();
    return S_OK;
  });
  WordBasicEditGoto("\\EndOfDoc");
  EXPECT_EQ(targets, std::vector<std::string>{"\\EndOfDoc"});
  EXPECT_EQ(WordBasicStyleName(), "Heading 1");
  try {
    WordBasicEditGoto("missing");
    ADD_FAILURE() << "no exception";
  } catch (const COleDispatchException& e) {
    // Code and text are those the handler put into the EXCEPINFO, carried unchanged into the
    // exception.
    EXPECT_EQ(e.m_wCode, 448);
    EXPECT_EQ(e.m_strDescription, "Named argument not found");
  }
  EXPECT_EQ(host.wordBasic.refs(), 1u) << "the WordBasic object is let go after each call";
}

// No StyleName$ handler is added here, so the lookup of the name itself fails with
// DISP_E_UNKNOWNNAME and no handler runs to fill an EXCEPINFO.
TEST_F(ExtendedWordTest, ANameWordBasicDoesNotKnowFailsTheCall) {
  EXPECT_THROW(WordBasicStyleName(), COleException);
  vorm::word::om::SetApplicationExtension(app, nullptr);
  EXPECT_NE(Catch([] { WordBasicEditGoto("\\Cell"); }).hr, S_OK) << "no WordBasic object at all";
}

TEST_F(ExtendedWordTest, SelectingTheCurrentCell) {
  _DocumentPtr doc = OpenBuilt([](vorm::word::Document& d) {
    d.insertText(vorm::word::Story::Main, 0, "Before\rAfter");
    // "Before" and its paragraph mark take positions 0 to 6, so 7 is the start of "After", where
    // the 2 by 2 table goes in.
    d.addTable(vorm::word::Story::Main, 7, 2, 2);
  });
  TablePtr table = doc->GetTables()->Item(1);
  // Plays Word's part for the \Cell bookmark by selecting cell (1, 2) outright, wherever the
  // selection is. The test must therefore keep its insertion point in that cell.
  host.wordBasic.Add("WW7_EditGoto", [&](DISPPARAMS* p, VARIANT*, EXCEPINFO*) -> HRESULT {
    EXPECT_EQ(std::string(static_cast<const char*>(_bstr_t(p->rgvarg[0].bstrVal))), "\\Cell");
    table->Cell(1, 2)->Select();
    return S_OK;
  });
  // Read before the text goes in. InsertBefore adds "ab" at this start, so cellStart + 1 is an
  // insertion point between the two letters.
  const LONG cellStart = table->Cell(1, 2)->GetRange()->GetStart();
  table->Cell(1, 2)->GetRange()->InsertBefore("ab");
  Select(cellStart + 1, cellStart + 1);
  SelectCurrentCell();
  // Selects the cell directly to learn where a plain cell selection ends. The insertion point is
  // then put back and the call repeated, so the two ends can be compared.
  table->Cell(1, 2)->Select();
  const LONG selectedEnd = Sel()->GetEnd();
  Select(cellStart + 1, cellStart + 1);
  SelectCurrentCell();
  EXPECT_EQ(Sel()->GetStart(), cellStart);
  EXPECT_EQ(Sel()->GetEnd(), selectedEnd + 1) << "one character more than the cell";
}
