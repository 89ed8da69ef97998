/*
 * Gives automation clients a document's bookmarks and hyperlinks as collections and items that
 * look their data up again on each call. A bookmark item holds a name and a hyperlink item a field
 * id, so edits made in between are seen. Locate turns a bookmark name into a position, and
 * LinkTargets reads a link's addresses out of its field code. A closed document is refused before
 * its model is used. The interface methods run their bodies inside Safely, so what Fail and the
 * helpers throw reaches the caller as an HRESULT.
 */
#include <cctype>

#include "platform/word/om/impl/interfaces.h"
#include "platform/word/om/bookmarks.h"
#include "platform/word/om/hyperlinks.h"
#include "platform/word/om/impl/make.h"
#include "platform/word/om/impl/range.h"
#include "platform/word/om/impl/window.h"

namespace vorm::word::om {

namespace {

// Ignores case, so \SEL matches \Sel. The sizes are compared first because std::equal reads b for
// as long as a lasts, and the casts keep negative chars out of tolower, where they would be
// undefined.
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Where a bookmark stands: one of ours, or a built-in one the word processor
// works out from the document and its selection.
std::optional<BookmarkInfo> Locate(CDocument& d, const std::string& name) {
  Document& m = d.model();
  if (!name.empty() && name[0] == '\\') {
    BookmarkInfo b;
    b.name = name;
    const int32_t len = m.length(Story::Main);
    CSelection& sel = d.window().selection();
    // Sets no position: the result rests on BookmarkInfo's default story, start and end.
    if (SameName(name, "\\StartOfDoc")) return b;
    if (SameName(name, "\\EndOfDoc")) {
      // An empty span before the last position: a main story of length 10 gives 9 to 9.
      b.start = b.end = len - 1;
      return b;
    }
    if (SameName(name, "\\Sel")) {
      b.story = sel.spanStory();
      b.start = sel.spanStart();
      b.end = sel.spanEnd();
      return b;
    }
    if (SameName(name, "\\Para")) {
      const auto p = m.paragraphRange(sel.spanStory(), sel.spanStart());
      b.story = sel.spanStory();
      b.start = p.first;
      b.end = p.second;
      return b;
    }
    if (SameName(name, "\\Cell")) {
      // Outside a table the name does not resolve, so Exists answers false and Item fails.
      if (!m.tableContaining(sel.spanStory(), sel.spanStart())) return std::nullopt;
      const CellInfo c = m.cellAt(sel.spanStory(), sel.spanStart());
      b.story = sel.spanStory();
      // At a row's end the span is the one position before rowEnd, so a rowEnd of 20 gives 19 to
      // 20. Inside a cell it runs one past c.end: start 5 and end 8 give 5 to 9.
      b.start = c.atRowEnd ? c.rowEnd - 1 : c.start;
      b.end = c.atRowEnd ? c.rowEnd : c.end + 1;
      return b;
    }
    // Other names with a leading backslash are not looked up among the model's bookmarks.
    return std::nullopt;
  }
  if (!m.bookmarkExists(name)) return std::nullopt;
  return m.bookmark(name);
}

class CBookmark : public Object<CBookmark, Word::Bookmark> {
 public:
  CBookmark(CDocument* doc, std::string name) : doc_(doc), name_(std::move(name)) {}
  static const atl::DispMember* DispatchTable();

  // Locates the bookmark anew, so an item for \Sel follows the selection while a client holds it.
  // Callers need no test of the result: a closed document or a name that no longer resolves ends
  // in FailDeleted.
  BookmarkInfo info() {
    if (!doc_->isOpen()) FailDeleted();
    auto b = Locate(*doc_, name_);
    if (!b) FailDeleted();
    return *b;
  }
  HRESULT get_Name(BSTR* v) override {
    return Safely([&] { Out(v) = NewBstr(info().name); });
  }
  HRESULT get_Range(Word::Range** v) override {
    return Safely([&] {
      const BookmarkInfo b = info();
      Give(v, NewRange(doc_.get(), b.story, b.start, b.end));
    });
  }
  HRESULT get_Start(LONG* v) override {
    return Safely([&] { Out(v) = info().start; });
  }
  HRESULT get_End(LONG* v) override {
    return Safely([&] { Out(v) = info().end; });
  }
  HRESULT raw_Select() override {
    return Safely([&] {
      // Copied before the pane and the selection change, because \Sel, \Para and \Cell are derived
      // from that selection.
      const BookmarkInfo b = info();
      CWindow& w = doc_->window();
      if (b.story == Story::Comments) w.openCommentsPane();
      else w.closeCommentsPane();
      w.selection().place(b.story, b.start, b.end);
    });
  }
  HRESULT raw_Delete() override {
    return Safely([&] {
      // Called for its checks alone: a bookmark already gone fails here and does not reach
      // deleteBookmark.
      info();
      if (name_[0] == '\\') Fail(kErrNotAvailable, "This method or property is not available: " + name_ + " is built in.");
      doc_->model().deleteBookmark(name_);
    });
  }

 private:
  // The document may be closed while this is still held, hence the isOpen test in info.
  Ref<CDocument> doc_;
  std::string name_;
};

const atl::DispMember* CBookmark::DispatchTable() {
  using namespace atl;
  using B = Word::Bookmark;
  // Built on the first call; the empty entry ends it. Name has id 0, COM's DISPID_VALUE, which
  // makes it the default member.
  static const DispMember table[] = {
      DispGet<CBookmark, &B::get_Name>("Name", 0),     DispGet<CBookmark, &B::get_Range>("Range", 1),
      DispGet<CBookmark, &B::get_Start>("Start", 2),   DispGet<CBookmark, &B::get_End>("End", 3),
      DispMethod<CBookmark, &B::raw_Select>("Select", 4), DispMethod<CBookmark, &B::raw_Delete>("Delete", 5),
      {}};
  return table;
}

class CBookmarks : public Object<CBookmarks, Word::Bookmarks> {
 public:
  explicit CBookmarks(CDocument* doc) : doc_(doc) {}
  static const atl::DispMember* DispatchTable();

  CDocument& doc() {
    if (!doc_->isOpen()) FailDeleted();
    return *doc_;
  }
  HRESULT get_Count(LONG* v) override {
    return Safely([&] { Out(v) = static_cast<LONG>(doc().model().bookmarks().size()); });
  }
  HRESULT raw_Item(VARIANT* index, Word::Bookmark** v) override {
    return Safely([&] {
      CDocument& d = doc();
      VARIANT value;
      VariantInit(&value);
      // VariantCopyInd follows VT_BYREF, so a string passed by reference still shows as VT_BSTR.
      // The copy owns its string, so both branches clear it.
      VariantCopyInd(&value, index ? index : Missing());
      std::string name;
      if (value.vt == VT_BSTR) {
        name = Utf8(value.bstrVal);
        VariantClear(&value);
        // Tested now so that an unknown name fails here and not at the item's first use. Built-in
        // names pass too.
        if (!Locate(d, name)) Fail(kErrNoSuchMember, "The requested member of the collection does not exist.");
      } else {
        VariantClear(&value);
        const LONG i = LongArg(index, 0, "Index");
        const auto all = d.model().bookmarks();
        // Numbers run from 1: with three bookmarks 1 to 3 are taken, 0 and 4 fail. The item keeps
        // the name found there, so it stays with its bookmark when the numbering shifts.
        if (i < 1 || static_cast<size_t>(i) > all.size())
          Fail(kErrNoSuchMember, "The requested member of the collection does not exist.");
        name = all[static_cast<size_t>(i - 1)].name;
      }
      Give(v, New<CBookmark>(&d, name));
    });
  }
  HRESULT raw_Add(BSTR Name, VARIANT* range, Word::Bookmark** v) override {
    return Safely([&] {
      CDocument& d = doc();
      const std::string name = Utf8(Name);
      SpanArg r;
      // Without a range the current selection is marked, in whichever story it stands.
      if (IsMissing(range)) {
        CSelection& sel = d.window().selection();
        r = {sel.spanStory(), sel.spanStart(), sel.spanEnd()};
      } else {
        r = RangeOf(ObjectArg(range), d, "Range");
      }
      try {
        d.model().addBookmark(name, r.story, r.start, r.end);
      } catch (const WordError& e) {
        // Only InvalidOperation is reported as a bad name; other model errors go on to Safely
        // unchanged.
        if (e.kind() == WordError::Kind::InvalidOperation) Fail(kErrBadParameter, "Bad bookmark name: " + std::string(e.what()));
        throw;
      }
      Give(v, New<CBookmark>(&d, name));
    });
  }
  HRESULT raw_Exists(BSTR Name, VARIANT_BOOL* v) override {
    // For some names the answer changes with the selection: \Cell exists only while the selection
    // starts in a table.
    return Safely([&] { Out(v) = Bool(Locate(doc(), Utf8(Name)).has_value()); });
  }

 private:
  Ref<CDocument> doc_;
};

const atl::DispMember* CBookmarks::DispatchTable() {
  using namespace atl;
  using B = Word::Bookmarks;
  static const DispMember table[] = {DispGet<CBookmarks, &B::get_Count>("Count", 1),
                                     DispMethodResult<CBookmarks, &B::raw_Item>("Item", 0, "Index"),
                                     DispMethodResult<CBookmarks, &B::raw_Add>("Add", 2, "Name,Range", 1),
                                     DispMethodResult<CBookmarks, &B::raw_Exists>("Exists", 3, "Name"),
                                     {}};
  return table;
}

// ---- hyperlinks ----

// The address and sub-address of a HYPERLINK field's code.
std::pair<std::string, std::string> LinkTargets(const std::string& code) {
  // HYPERLINK "C:\\a b" \l "top" gives the address C:\a b and the sub-address top. Quotes keep the
  // space inside the token, a doubled backslash becomes one, and \l sends the next token to sub.
  // Once address is filled, further plain tokens are dropped.
  std::string address, sub;
  size_t i = code.find_first_not_of(' ');
  i = code.find(' ', i);  // after the keyword
  bool nextIsSub = false;
  while (i != std::string::npos && i < code.size()) {
    while (i < code.size() && code[i] == ' ') ++i;
    if (i >= code.size()) break;
    std::string token;
    if (code[i] == '"') {
      ++i;
      while (i < code.size() && code[i] != '"') {
        if (code[i] == '\\' && i + 1 < code.size() && code[i + 1] == '\\') ++i;
        token += code[i++];
      }
      // Steps over the closing quote. If the code ends without one, i passes the end and the loop
      // stops.
      ++i;
    } else {
      while (i < code.size() && code[i] != ' ') token += code[i++];
      if (token == "\\l") {
        nextIsSub = true;
        continue;
      }
      if (!token.empty() && token[0] == '\\') continue;
    }
    if (nextIsSub) sub = token, nextIsSub = false;
    else if (address.empty()) address = token;
  }
  return {address, sub};
}

class CHyperlink : public Object<CHyperlink, Word::Hyperlink> {
 public:
  CHyperlink(CDocument* doc, ObjectId field) : doc_(doc), field_(field) {}
  static const atl::DispMember* DispatchTable();
  FieldInfo info() {
    if (!doc_->isOpen()) FailDeleted();
    return doc_->model().field(field_);
  }
  HRESULT get_Address(BSTR* v) override {
    return Safely([&] { Out(v) = NewBstr(LinkTargets(info().code).first); });
  }
  HRESULT get_SubAddress(BSTR* v) override {
    return Safely([&] { Out(v) = NewBstr(LinkTargets(info().code).second); });
  }
  HRESULT get_Range(Word::Range** v) override {
    return Safely([&] {
      const FieldInfo f = info();
      // Covers the field's result, the text shown in the document, and not its code.
      Give(v, NewRange(doc_.get(), f.story, f.resultStart, f.resultEnd, 0));
    });
  }
  HRESULT raw_Delete() override {
    return Safely([&] {
      info();
      doc_->unlinkField(field_);
    });
  }

 private:
  Ref<CDocument> doc_;
  ObjectId field_;
};

const atl::DispMember* CHyperlink::DispatchTable() {
  using namespace atl;
  using H = Word::Hyperlink;
  static const DispMember table[] = {
      DispGet<CHyperlink, &H::get_Address>("Address", 1), DispGet<CHyperlink, &H::get_SubAddress>("SubAddress", 2),
      DispGet<CHyperlink, &H::get_Range>("Range", 3),     DispMethod<CHyperlink, &H::raw_Delete>("Delete", 4),
      {}};
  return table;
}

class CHyperlinks : public Object<CHyperlinks, Word::Hyperlinks> {
 public:
  explicit CHyperlinks(CDocument* doc) : doc_(doc) {}
  static const atl::DispMember* DispatchTable();
  // Fields are numbered from 1. Nothing is cached, so a client looping over Item scans the main
  // story's fields again at each step, and removing a link moves the later ones down by one.
  std::vector<ObjectId> list() {
    if (!doc_->isOpen()) FailDeleted();
    const Document& m = doc_->model();
    std::vector<ObjectId> out;
    for (int32_t i = 1; i <= m.fieldCount(Story::Main); ++i) {
      const ObjectId id = m.fieldAt(Story::Main, i);
      if (Document::FieldTypeOf(m.field(id).code) == Word::wdFieldHyperlink) out.push_back(id);
    }
    return out;
  }
  HRESULT get_Count(LONG* v) override {
    return Safely([&] { Out(v) = static_cast<LONG>(list().size()); });
  }
  HRESULT raw_Item(VARIANT* index, Word::Hyperlink** v) override {
    return Safely([&] {
      const auto all = list();
      const LONG i = LongArg(index, 0, "Index");
      if (i < 1 || static_cast<size_t>(i) > all.size())
        Fail(kErrNoSuchMember, "The requested member of the collection does not exist.");
      Give(v, New<CHyperlink>(doc_.get(), all[static_cast<size_t>(i - 1)]));
    });
  }
  // The two unnamed parameters are ScreenTip and Target in the table below; they are accepted
  // without effect.
  HRESULT raw_Add(IDispatch* anchor, VARIANT* address, VARIANT* subAddress, VARIANT*, VARIANT* textToDisplay, VARIANT*,
                  Word::Hyperlink** v) override {
    return Safely([&] {
      if (!doc_->isOpen()) FailDeleted();
      CDocument& d = *doc_;
      SpanArg r = RangeOf(anchor, d, "Anchor");
      // list() scans the main story alone, so a link placed elsewhere would not show in this
      // collection.
      if (r.story != Story::Main) Fail(kErrNotAvailable, "This method or property is not available: hyperlinks go into the main text.");
      const std::string to = TextArg(address, "", "Address"), sub = TextArg(subAddress, "", "SubAddress");
      if (to.empty() && sub.empty()) Fail(kErrBadParameter, "Bad parameter: a hyperlink needs an address or a sub-address");
      // The new text may differ in length from the old, so the link must cover the span
      // replaceText returns. Replacing comes after the tests above, so a call they refuse leaves
      // the text as it was.
      if (!IsMissing(textToDisplay)) std::tie(r.start, r.end) = d.replaceText(r.story, r.start, r.end, TextArg(textToDisplay, "", "TextToDisplay"));
      Give(v, New<CHyperlink>(&d, d.addHyperlink(r.start, r.end, to, sub)));
    });
  }

 private:
  Ref<CDocument> doc_;
};

const atl::DispMember* CHyperlinks::DispatchTable() {
  using namespace atl;
  using H = Word::Hyperlinks;
  static const DispMember table[] = {
      DispGet<CHyperlinks, &H::get_Count>("Count", 1),
      DispMethodResult<CHyperlinks, &H::raw_Item>("Item", 0, "Index"),
      DispMethodResult<CHyperlinks, &H::raw_Add>("Add", 2, "Anchor,Address,SubAddress,ScreenTip,TextToDisplay,Target", 5),
      {}};
  return table;
}

}  // namespace

// The classes above are local to this source file; other code gets the collections through these
// two functions, as interface pointers.
Word::Bookmarks* NewBookmarks(CDocument* doc) { return New<CBookmarks>(doc); }
Word::Hyperlinks* NewHyperlinks(CDocument* doc) { return New<CHyperlinks>(doc); }

}  // namespace vorm::word::om
