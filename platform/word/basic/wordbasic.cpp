/*
 * Answers late-bound WordBasic calls by passing them to the application's object model. A
 * command's name is looked up in a static dispatch table, and its method runs its body inside a
 * guard that turns a thrown error into a failed HRESULT with a description. Bodies may therefore
 * throw freely, but code outside the guard may not rely on that. The application pointer must be
 * set by init() before a command runs, since both commands reach the document or selection through
 * it.
 */
#include "platform/word/basic/wordbasic.h"

#include <limits>
#include <string>
#include <tuple>

#include "platform/com/atl/dispatch.h"
#include "platform/com/atl/error.h"
#include "platform/com/atl/guard.h"
#include "platform/com/atl/object.h"
#include "platform/com/atl/objectroot.h"
#include "platform/word/om/application.h"
#include "platform/word/om/bookmarks.h"
#include "platform/word/om/document.h"
#include "platform/word/om/impl/application.h"
#include "platform/word/om/impl/range.h"
#include "platform/word/om/impl/window.h"
#include "platform/word/om/selection.h"
#include "platform/word/om/styles.h"

namespace vorm::word::basic {

namespace {

// The interface its errors are reported for (it has no early-bound one).
constexpr IID IID_WordBasic = VORM_GUID("{4D1C1A92-6C43-4B57-9E1E-2F0B7C3E5A11}");

class CWordBasic : public atl::ObjectRoot, public atl::DispatchImpl<CWordBasic, IDispatch> {
 public:
  VORM_BEGIN_INTERFACE_TABLE(CWordBasic)
  VORM_INTERFACE(IDispatch)
  VORM_END_INTERFACE_TABLE()

  void init(Word::_Application* app) { app_ = app; }

  static const atl::DispMember* DispatchTable() {
    using namespace atl;
    // Static because callers keep only a pointer to it. No length goes with that pointer, so the
    // empty entry stays last and new members go before it.
    static const DispMember table[] = {
        DispMethod<CWordBasic, &CWordBasic::EditGoto>("WW7_EditGoto", 1, "Destination"),
        DispGet<CWordBasic, &CWordBasic::StyleName>("StyleName$", 2),
        {}};
    return table;
  }

  // Goes to a bookmark or a target: "\StartOfDoc", "\EndOfDoc", "\Cell" and
  // other built-in bookmarks, "t+" the next table, "t-" the previous one
  // (staying put when there is none).
  HRESULT EditGoto(BSTR destination) {
    return Guard([&] {
      const std::string target = om::Utf8(destination);
      om::CApplication& app = Impl();
      om::CSelection& sel = app.active().window().selection();
      if (target == "t+" || target == "t-" || target == "T+" || target == "T-") {
        GotoTable(sel, target[1] == '+');
        return;
      }
      Word::BookmarksPtr bookmarks = app_->GetActiveDocument()->GetBookmarks();
      // A name with a leading backslash skips the existence test and is left for Item() to resolve
      // or refuse.
      if (!bookmarks->Exists(destination) && (target.empty() || target[0] != '\\'))
        throw Error(om::WordErrorCode(5101), "This bookmark does not exist: " + target);
      _variant_t index(destination);
      Word::BookmarkPtr b = bookmarks->Item(&index);
      b->Select();
    });
  }

  HRESULT StyleName(BSTR* name) {
    return Guard([&] {
      if (!name) throw Error(E_POINTER, "a result pointer is null");
      Impl().active();
      // The style comes as a variant; when it holds no object, the answer is an empty string and
      // not an error.
      _variant_t style = app_->GetSelection()->GetStyle();
      std::string text;
      if (style.vt == VT_DISPATCH && style.pdispVal) {
        Word::StylePtr s(style.pdispVal);
        if (s) text = om::Utf8(static_cast<BSTR>(s->GetNameLocal()));
      }
      *name = om::NewBstr(text);
    });
  }

 private:
  struct WbError {
    HRESULT hr;
    std::string what;
  };
  static WbError Error(HRESULT hr, const std::string& what) { return WbError{hr, what}; }

  om::CApplication& Impl() {
    // A null pointer and an application of another implementation both give null here. The throw
    // needs a guard around the caller.
    auto* app = dynamic_cast<om::CApplication*>(app_.GetInterfacePtr());
    if (!app) throw Error(E_POINTER, "WordBasic has no application");
    return *app;
  }

  void GotoTable(om::CSelection& sel, bool forward) {
    Document& m = sel.spanDoc().model();
    const Story story = sel.spanStory();
    const int32_t pos = sel.spanStart();
    const ObjectId current = m.tableContaining(story, pos);
    int32_t best = -1;
    for (ObjectId id : m.tablesIn(story, 0, m.length(story))) {
      if (id == current) continue;
      const int32_t start = m.table(id).start;
      // Keeps the nearest start on the wanted side, whatever order the tables come in. With tables
      // at 10, 50 and 90 and the position at 60 inside the second, forward gives 90 and backward
      // 10, because the current table is skipped.
      if (forward ? start > pos && (best < 0 || start < best) : start < pos && start > best) best = start;
    }
    if (best >= 0) sel.place(story, best, best);
  }

  static atl::ErrorAnswer AnswerWbError(const WbError& error) { return {error.hr, error.what}; }

  // WordBasic's failures, for the guard around its commands: its own, a
  // failed call into the object model, and anything else as "Command failed".
  struct WordBasicErrors {
    using Rows = std::tuple<atl::Catch<WbError, &AnswerWbError>, atl::Catch<_com_error, &atl::AnswerComError>>;
    static constexpr HRESULT kFailure = om::kErrCommandFailed;
    static constexpr const char* kOutOfMemory = "Out of memory.";
    static HRESULT Report(HRESULT hr, const std::string& text, REFIID iid) {
      return atl::ReportError(CLSID_NULL, text, iid, hr);
    }
  };

  template <class F>
  HRESULT Guard(F&& body) {
    // Bodies return nothing, so reaching their end, or an early return as after GotoTable(),
    // counts as S_OK.
    return atl::Guard<WordBasicErrors>(IID_WordBasic, [&] {
      body();
      return S_OK;
    });
  }

  Word::_ApplicationPtr app_;
};

}  // namespace

IDispatch* NewWordBasic(Word::_Application* application) {
  auto* p = new atl::ComObject<CWordBasic>();
  p->init(application);
  IDispatch* d = static_cast<IDispatch*>(p);
  // This reference belongs to the caller, who must release it.
  d->AddRef();
  return d;
}

}  // namespace vorm::word::basic
