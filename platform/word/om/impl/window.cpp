/*
 * Answers automation calls on document windows: the collection that finds a window by caption or
 * number, the window itself, and the view, pane and zoom objects handed out from it. Those smaller
 * objects are made new for a request and hold a reference to the CWindow, where the settings live,
 * so two views of one window read the same values. Bodies run inside Safely, so a failure thrown
 * by Fail or doc() comes back as an HRESULT. The window points to its document without owning it;
 * disconnect() clears that pointer, after which doc() fails.
 */
#include "platform/word/om/impl/interfaces.h"
#include "platform/word/om/impl/window.h"

#include "platform/word/om/impl/application.h"
#include "platform/word/om/impl/range.h"

namespace vorm::word::om {

namespace {

// Holds no percentage of its own: it reads and writes the window's field, so a Zoom object fetched
// earlier shows a value set later through another one.
class CZoom : public Object<CZoom, Word::Zoom> {
 public:
  explicit CZoom(CWindow* w) : window_(w) {}
  static const atl::DispMember* DispatchTable();
  HRESULT get_Percentage(LONG* v) override {
    return Safely([&] { Out(v) = window_->zoom; });
  }
  HRESULT put_Percentage(LONG v) override {
    return Safely([&] {
      // Both ends are allowed: 10 and 500 are stored, 9 and 501 fail. The check comes before the
      // assignment, so a refused value leaves the old zoom in place.
      if (v < 10 || v > 500) Fail(E_INVALIDARG, "Value out of range: the zoom is 10 to 500 percent");
      window_->zoom = v;
    });
  }

 private:
  Ref<CWindow> window_;
};

const atl::DispMember* CZoom::DispatchTable() {
  using namespace atl;
  // A getter and its setter share one name and one id, which makes them a single property to
  // late-bound callers. Id 0 is COM's default member. The empty entry ends the table.
  static const DispMember table[] = {DispGet<CZoom, &Word::Zoom::get_Percentage>("Percentage", 0),
                                     DispPut<CZoom, &Word::Zoom::put_Percentage>("Percentage", 0),
                                     {}};
  return table;
}

class CView : public Object<CView, Word::View> {
 public:
  explicit CView(CWindow* w) : window_(w) {}
  static const atl::DispMember* DispatchTable();

// Generates the getter and setter of one boolean view setting. The bare doc() call is there for
// its failure: without it a flag could still be read or set after the document closed. Any nonzero
// VARIANT_BOOL counts as true, not just VARIANT_TRUE (-1).
#define VORM_VIEW_FLAG(Name, field)                                 \
  HRESULT get_##Name(VARIANT_BOOL* v) override {                    \
    return Safely([&] {                                                \
      window_->doc();                                               \
      Out(v) = Bool(window_->field);                                \
    });                                                             \
  }                                                                 \
  HRESULT put_##Name(VARIANT_BOOL v) override {                     \
    return Safely([&] {                                                \
      window_->doc();                                               \
      window_->field = v != VARIANT_FALSE;                          \
    });                                                             \
  }
  VORM_VIEW_FLAG(ShowFieldCodes, showFieldCodes)
  VORM_VIEW_FLAG(ShowAll, showAll)
  VORM_VIEW_FLAG(ShowHiddenText, showHiddenText)
#undef VORM_VIEW_FLAG

  HRESULT get_Type(LONG* v) override {
    return Safely([&] {
      window_->doc();
      Out(v) = window_->viewType;
    });
  }
  HRESULT put_Type(LONG v) override {
    return Safely([&] {
      window_->doc();
      // Only 1 to 7 pass; 0 or 8 fails before the assignment and the window keeps its view type.
      if (v < 1 || v > 7) Fail(E_INVALIDARG, "Value out of range: view type " + std::to_string(v));
      window_->viewType = v;
    });
  }
  HRESULT get_SplitSpecial(LONG* v) override {
    return Safely([&] {
      window_->doc();
      Out(v) = window_->commentsPane() ? Word::wdPaneComments : Word::wdPaneNone;
    });
  }
  // Opens or closes the comments pane, which also moves the selection between stories. Asking for
  // the state the window is already in changes nothing, because both window methods return early;
  // any other pane number is refused.
  HRESULT put_SplitSpecial(LONG v) override {
    return Safely([&] {
      window_->doc();
      if (v == Word::wdPaneComments) window_->openCommentsPane();
      else if (v == Word::wdPaneNone) window_->closeCommentsPane();
      else Fail(kErrBadParameter, "Bad parameter: the pane " + std::to_string(v) + " is not available");
    });
  }
  HRESULT get_Zoom(Word::Zoom** v) override {
    return Safely([&] { Give(v, New<CZoom>(window_.get())); });
  }
  HRESULT get_PositionedSetting(LONG* v) override {
    return Safely([&] { Out(v) = window_->positionedSetting; });
  }
  HRESULT put_PositionedSetting(LONG v) override {
    return Safely([&] { window_->positionedSetting = v; });
  }

 private:
  Ref<CWindow> window_;
};

const atl::DispMember* CView::DispatchTable() {
  using namespace atl;
  using V = Word::View;
  static const DispMember table[] = {
      DispGet<CView, &V::get_ShowFieldCodes>("ShowFieldCodes", 1),
      DispPut<CView, &V::put_ShowFieldCodes>("ShowFieldCodes", 1),
      DispGet<CView, &V::get_ShowAll>("ShowAll", 2),
      DispPut<CView, &V::put_ShowAll>("ShowAll", 2),
      DispGet<CView, &V::get_ShowHiddenText>("ShowHiddenText", 3),
      DispPut<CView, &V::put_ShowHiddenText>("ShowHiddenText", 3),
      DispGet<CView, &V::get_Type>("Type", 4),
      DispPut<CView, &V::put_Type>("Type", 4),
      DispGet<CView, &V::get_SplitSpecial>("SplitSpecial", 5),
      DispPut<CView, &V::put_SplitSpecial>("SplitSpecial", 5),
      DispGet<CView, &V::get_Zoom>("Zoom", 6),
      DispGet<CView, &V::get_PositionedSetting>("PositionedSetting", 7),
      DispPut<CView, &V::put_PositionedSetting>("PositionedSetting", 7),
      {}};
  return table;
}

// Whether this is the comments pane is fixed at construction and does not follow the window. A
// pane fetched while comments were shown still accepts Close after they are gone, and that call
// then does nothing.
class CPane : public Object<CPane, Word::Pane> {
 public:
  CPane(CWindow* w, bool comments) : window_(w), comments_(comments) {}
  static const atl::DispMember* DispatchTable();
  HRESULT get_View(Word::View** v) override {
    return Safely([&] {
      window_->doc();
      Give(v, New<CView>(window_.get()));
    });
  }
  HRESULT raw_Close() override {
    return Safely([&] {
      window_->doc();
      if (!comments_) Fail(kErrNotAvailable, "This method or property is not available: the main pane cannot be closed.");
      window_->closeCommentsPane();
    });
  }

 private:
  Ref<CWindow> window_;
  bool comments_;
};

const atl::DispMember* CPane::DispatchTable() {
  using namespace atl;
  static const DispMember table[] = {DispGet<CPane, &Word::Pane::get_View>("View", 1),
                                     DispMethod<CPane, &Word::Pane::raw_Close>("Close", 2),
                                     {}};
  return table;
}

// With `only` null the collection covers the application's documents; otherwise it is limited to
// that document's window.
class CWindows : public Object<CWindows, Word::Windows> {
 public:
  CWindows(CApplication* app, CDocument* only) : app_(app), only_(only) {}
  static const atl::DispMember* DispatchTable();

  // Built afresh on each call, so Count and Item follow documents being opened and closed, and a
  // number can mean another window later. The pointers are borrowed; use them within the call and
  // do not store them.
  std::vector<CWindow*> list() {
    std::vector<CWindow*> out;
    for (const auto& d : app_->documents())
      if (!only_ || d.get() == only_.get()) out.push_back(&d->window());
    return out;
  }
  HRESULT get_Count(LONG* v) override {
    return Safely([&] { Out(v) = static_cast<LONG>(list().size()); });
  }
  HRESULT raw_Item(VARIANT* index, Word::Window** w) override {
    return Safely([&] {
      const auto all = list();
      CWindow* found = nullptr;
      VARIANT value;
      VariantInit(&value);
      // Resolves a by-reference argument into a plain value, so a caller passing a reference to a
      // string still reaches the VT_BSTR branch. The copy is owned here and needs VariantClear.
      VariantCopyInd(&value, index ? index : Missing());
      if (value.vt == VT_BSTR) {
        const std::string caption = Utf8(value.bstrVal);
        for (CWindow* c : all) {
          BSTR b = nullptr;
          // The comparison is exact, including case, and the first match in document order wins.
          // Going through get_Caption means a window without a caption of its own is found by its
          // document's name.
          if (SUCCEEDED(c->get_Caption(&b)) && Utf8(b) == caption) found = c;
          SysFreeString(b);
          if (found) break;
        }
      } else {
        const LONG i = LongArg(&value, 0, "Index");
        // Numbers are 1-based: with two windows, 2 gives all[1] and 3 finds nothing. The lower
        // bound matters because 0 would pass the size test and then index before the first
        // element.
        if (i >= 1 && static_cast<size_t>(i) <= all.size()) found = all[static_cast<size_t>(i - 1)];
      }
      VariantClear(&value);
      if (!found) Fail(kErrNoSuchMember, "The requested member of the collection does not exist.");
      Give(w, static_cast<Word::Window*>(Share<CWindow>(found)));
    });
  }

 private:
  Ref<CApplication> app_;
  Ref<CDocument> only_;
};

const atl::DispMember* CWindows::DispatchTable() {
  using namespace atl;
  // Item has id 0, COM's default member, so a script can index the collection without naming Item.
  static const DispMember table[] = {DispGet<CWindows, &Word::Windows::get_Count>("Count", 1),
                                     DispMethodResult<CWindows, &Word::Windows::raw_Item>("Item", 0, "Index"),
                                     {}};
  return table;
}

}  // namespace

Word::Windows* NewWindows(CApplication* app, CDocument* only) { return New<CWindows>(app, only); }

// ---- window ----

CWindow::CWindow(CDocument* doc) : doc_(doc) { selection_ = Ref<CSelection>(New<CSelection>(this, doc), false); }

CWindow::~CWindow() { disconnect(); }

// Clears what depends on the document before dropping the pointer to it. The selection is told
// separately because callers may still hold it from get_Selection. Running it twice is harmless,
// which the destructor relies on when the document closed earlier.
void CWindow::disconnect() {
  mainSelection_.reset();
  if (selection_) {
    selection_->disconnect();
    selection_ = Ref<CSelection>();
  }
  doc_ = nullptr;
}

// The gate for members that need an open document. Some call it and ignore the result, just to
// fail when the pointer is cleared or the document is no longer open.
CDocument& CWindow::doc() {
  if (!doc_ || !doc_->isOpen()) FailDeleted();
  return *doc_;
}

CSelection& CWindow::selection() {
  if (!selection_) FailDeleted();
  return *selection_;
}

void CWindow::openCommentsPane() {
  if (commentsPane_) return;
  CDocument& d = doc();
  CSelection& sel = selection();
  // Must be taken before sel.place below, which overwrites the span that closing the pane has to
  // restore.
  mainSelection_ = std::make_unique<Anchor>(&d, Story::Main, sel.spanStart(), sel.spanEnd());
  // The comments pane shows the comment at (or after) the selection.
  Document& m = d.model();
  int32_t pos = 0;
  if (m.commentCount() > 0) {
    // Comments are numbered from 1 here. With 3 comments and 1 before the selection, k is 2, the
    // next one; with all 3 before it, min(4, 3) falls back to the last. Without comments the
    // position stays 0.
    const int32_t k = std::min(m.commentsBefore(sel.spanStart()) + 1, m.commentCount());
    pos = m.comment(m.commentAt(k)).textStart;
  }
  commentsPane_ = true;
  sel.place(Story::Comments, pos, pos);
}

void CWindow::closeCommentsPane() {
  if (!commentsPane_) return;
  commentsPane_ = false;
  CSelection& sel = selection();
  // Reads the anchor's positions now, at closing, and copies them out before reset() destroys it.
  // Without an anchor the selection goes to the start of the main text.
  const int32_t s = mainSelection_ ? mainSelection_->start : 0, e = mainSelection_ ? mainSelection_->end : 0;
  mainSelection_.reset();
  sel.place(Story::Main, s, e);
}

// Finds this window's document by pointer in the application's list and steps from there, without
// wrapping round at the ends.
CWindow* CWindow::neighbour(int step) {
  CApplication& app = doc().app();
  const auto& docs = app.documents();
  for (size_t i = 0; i < docs.size(); ++i) {
    if (docs[i].get() != doc_) continue;
    // Signed arithmetic lets the step before the first document be -1 and fail the range test; an
    // unsigned index would wrap to a huge number.
    const long j = static_cast<long>(i) + step;
    if (j < 0 || j >= static_cast<long>(docs.size())) return nullptr;
    return &docs[static_cast<size_t>(j)]->window();
  }
  return nullptr;
}

HRESULT CWindow::get_Caption(BSTR* v) {
  // Until a caption is set, the document's name is looked up on each call, so a changed name shows
  // at once. A caption that was set takes precedence, even an empty one.
  return Safely([&] { Out(v) = NewBstr(caption_ ? *caption_ : doc().name()); });
}

HRESULT CWindow::put_Caption(BSTR v) {
  return Safely([&] {
    doc();
    caption_ = Utf8(v);
  });
}

HRESULT CWindow::get_Active(VARIANT_BOOL* v) {
  return Safely([&] { Out(v) = Bool(doc().app().activeOrNull() == doc_); });
}

HRESULT CWindow::raw_Activate() {
  return Safely([&] { doc().app().activate(&doc()); });
}

HRESULT CWindow::raw_Close(VARIANT* SaveChanges, VARIANT* RouteDocument) {
  return Safely([&] {
    // Holds a reference for the length of the call, so that closing cannot free the document while
    // its own raw_Close is still running.
    Ref<CDocument> d(&doc());
    const HRESULT hr = d->raw_Close(SaveChanges, Missing(), RouteDocument);
    // Keeps the document's error code but reports it with a message about the window.
    if (FAILED(hr)) throw Failure(hr, "Command failed: the window could not be closed.");
  });
}

HRESULT CWindow::get_Next(Word::Window** v) {
  return Safely([&] { Give(v, static_cast<Word::Window*>(Share<CWindow>(neighbour(1)))); });
}

HRESULT CWindow::get_Previous(Word::Window** v) {
  return Safely([&] { Give(v, static_cast<Word::Window*>(Share<CWindow>(neighbour(-1)))); });
}

HRESULT CWindow::get_DocumentMap(VARIANT_BOOL* v) {
  return Safely([&] {
    doc();
    Out(v) = Bool(documentMap);
  });
}

HRESULT CWindow::put_DocumentMap(VARIANT_BOOL v) {
  return Safely([&] {
    doc();
    documentMap = v != VARIANT_FALSE;
  });
}

HRESULT CWindow::get_View(Word::View** v) {
  return Safely([&] {
    doc();
    Give(v, New<CView>(this));
  });
}

// Tells the new pane which kind it is from the window's state at this moment, which decides
// whether its Close is allowed.
HRESULT CWindow::get_ActivePane(Word::Pane** v) {
  return Safely([&] {
    doc();
    Give(v, New<CPane>(this, commentsPane_));
  });
}

// Hands out the window's one selection object, shared between callers, unlike the view and pane,
// which are new each time.
HRESULT CWindow::get_Selection(Word::Selection** v) {
  return Safely([&] {
    doc();
    Give(v, static_cast<Word::Selection*>(selection_.share()));
  });
}

HRESULT CWindow::get_Document(Word::_Document** v) {
  return Safely([&] { Give(v, static_cast<Word::_Document*>(Share<CDocument>(&doc()))); });
}

// Counts from 1 in document order, the same numbering Item uses in a Windows collection that is
// not limited to one document.
HRESULT CWindow::get_Index(LONG* v) {
  return Safely([&] {
    const auto& docs = doc().app().documents();
    for (size_t i = 0; i < docs.size(); ++i)
      if (docs[i].get() == doc_) Out(v) = static_cast<LONG>(i + 1);
  });
}

const atl::DispMember* CWindow::DispatchTable() {
  using namespace atl;
  using W = Word::Window;
  static const DispMember table[] = {
      DispGet<CWindow, &W::get_Caption>("Caption", 1),
      DispPut<CWindow, &W::put_Caption>("Caption", 1),
      DispGet<CWindow, &W::get_Active>("Active", 2),
      DispMethod<CWindow, &W::raw_Activate>("Activate", 3),
      DispMethod<CWindow, &W::raw_Close>("Close", 4, "SaveChanges,RouteDocument", 2),
      DispGet<CWindow, &W::get_Next>("Next", 5),
      DispGet<CWindow, &W::get_Previous>("Previous", 6),
      DispGet<CWindow, &W::get_DocumentMap>("DocumentMap", 7),
      DispPut<CWindow, &W::put_DocumentMap>("DocumentMap", 7),
      DispGet<CWindow, &W::get_View>("View", 8),
      DispGet<CWindow, &W::get_ActivePane>("ActivePane", 9),
      DispGet<CWindow, &W::get_Selection>("Selection", 10),
      DispGet<CWindow, &W::get_Document>("Document", 11),
      DispGet<CWindow, &W::get_Index>("Index", 12),
      {}};
  return table;
}

}  // namespace vorm::word::om
