// Comment and Comments: the comments of a document or of a range, their
// marks, texts, initials and authors.
#include "platform/word/om/impl/interfaces.h"
#include "platform/word/om/comments.h"

#include <cstring>
#include <string>
#include <string_view>

#include "platform/word/om/impl/make.h"
#include "platform/word/om/impl/range.h"
#include "platform/word/om/reportsteps.h"

namespace vorm::word::om {

namespace {

class CComment : public Object<CComment, Word::Comment> {
 public:
  CComment(CDocument* doc, ObjectId id) : doc_(doc), id_(id) {}
  static const atl::DispMember* DispatchTable();

  Document& model() {
    if (!doc_->isOpen()) FailDeleted();
    return doc_->model();
  }
  CommentInfo info() { return model().comment(id_); }
  HRESULT get_Range(Word::Range** v) override {
    return Safely([&] {
      const auto [start, end] = model().commentText(id_);
      Give(v, NewRange(doc_.get(), Story::Comments, start, end));
    });
  }
  HRESULT get_Reference(Word::Range** v) override {
    return Safely([&] {
      const int32_t reference = model().commentReference(id_);
      Give(v, NewRange(doc_.get(), Story::Main, reference, reference + 1));
    });
  }
  HRESULT get_Scope(Word::Range** v) override {
    return Safely([&] {
      const CommentInfo c = info();
      Give(v, NewRange(doc_.get(), Story::Main, c.scopeStart, c.scopeEnd));
    });
  }
  HRESULT get_Initial(BSTR* v) override {
    return Safely([&] { Out(v) = NewBstr(info().initials); });
  }
  HRESULT put_Initial(BSTR v) override {
    return Safely([&] {
      info();
      doc_->model().setCommentInitials(id_, Utf8(v));
    });
  }
  HRESULT get_Author(BSTR* v) override {
    return Safely([&] { Out(v) = NewBstr(info().author); });
  }
  HRESULT put_Author(BSTR v) override {
    return Safely([&] {
      info();
      doc_->model().setCommentAuthor(id_, Utf8(v));
    });
  }
  HRESULT get_Index(LONG* v) override {
    return Safely([&] { Out(v) = info().index; });
  }
  HRESULT raw_Delete() override {
    return Safely([&] {
      info();
      doc_->deleteComment(id_);
    });
  }

 private:
  Ref<CDocument> doc_;
  ObjectId id_;
};

const atl::DispMember* CComment::DispatchTable() {
  using namespace atl;
  using C = Word::Comment;
  static const DispMember table[] = {
      DispGet<CComment, &C::get_Range>("Range", 1),         DispGet<CComment, &C::get_Reference>("Reference", 2),
      DispGet<CComment, &C::get_Scope>("Scope", 3),         DispGet<CComment, &C::get_Initial>("Initial", 4),
      DispPut<CComment, &C::put_Initial>("Initial", 4),     DispGet<CComment, &C::get_Author>("Author", 5),
      DispPut<CComment, &C::put_Author>("Author", 5),       DispGet<CComment, &C::get_Index>("Index", 6),
      DispMethod<CComment, &C::raw_Delete>("Delete", 7),    {}};
  return table;
}

// Whether [start, end) of the comments story, read as a range's Text reads
// it, starts with one of `letters`: its first character alone, or the whole
// text when that reads as nothing.
bool StartsWithOneOf(const Document& m, int32_t start, int32_t end, const TextOptions& options, const char* letters) {
  if (start >= end) return false;
  std::string text = m.text(Story::Comments, start, start + 1, options);
  if (text.empty()) text = m.text(Story::Comments, start, end, options);
  // A letter is ASCII: the first byte of any other character never matches.
  return !text.empty() && text[0] != '\0' && std::strchr(letters, text[0]) != nullptr;
}

// The comments collection also answers ICommentTextWriter.
class CComments : public Object<CComments, Word::Comments>, public ICommentTextWriter {
 public:
  explicit CComments(Span span) : span_(std::move(span)) {}
  static const atl::DispMember* DispatchTable();

  VORM_BEGIN_INTERFACE_TABLE(CComments)
  VORM_INTERFACE(Word::Comments)
  VORM_INTERFACE2(IDispatch, Word::Comments)
  VORM_INTERFACE(ISupportErrorInfo)
  VORM_INTERFACE_FUNCTION(ICommentTextWriter::iid, (&AnswerReportStep<CComments, ICommentTextWriter>))
  VORM_END_INTERFACE_TABLE()

  HRESULT ReplaceTextStartingWith(LONG index, const char* letters, const char* text, LONG length) override {
    bool replaced = false;
    const HRESULT hr = Safely([&] {
      if (!letters || !text || length < 0) Fail(E_INVALIDARG, "a comment's new text needs its letters and text");
      CDocument& d = span_.doc();
      const auto [start, end] = d.model().commentText(commentAt(index));
      if (!StartsWithOneOf(d.model(), start, end, d.viewTextOptions(), letters)) return;
      CodePageChars(std::string_view(text, static_cast<size_t>(length)), chars_);
      d.replaceText(Story::Comments, start, end, chars_);
      replaced = true;
    });
    if (FAILED(hr)) return hr;
    return replaced ? S_OK : S_FALSE;
  }

  // The comments whose marks lie in the span: the first one's number and how many.
  std::pair<int32_t, int32_t> extent() {
    const Document& m = span_.doc().model();
    if (span_.story() != Story::Main) return {0, 0};
    if (span_.whole()) return {0, m.commentCount()};
    const int32_t first = m.commentsBefore(span_.start());
    return {first, m.commentsBefore(span_.end()) - first};
  }
  HRESULT get_Count(LONG* v) override {
    return Safely([&] { Out(v) = extent().second; });
  }
  HRESULT raw_Item(LONG index, Word::Comment** v) override {
    return Safely([&] { Give(v, NewComment(&span_.doc(), commentAt(index))); });
  }
  HRESULT raw_Add(Word::Range* range, VARIANT* text, Word::Comment** v) override {
    return Safely([&] {
      CDocument& d = span_.doc();
      const SpanArg r = RangeOf(range, d, "Range");
      if (r.story != Story::Main) Fail(kErrNotAvailable, "This method or property is not available: comments go into the main text.");
      Give(v, NewComment(&d, d.addComment(r.start, r.end, TextArg(text, "", "Text"))));
    });
  }

 private:
  // The comment of number `index` (from 1) in the collection.
  ObjectId commentAt(LONG index) {
    const auto [first, count] = extent();
    if (index < 1 || index > count) Fail(kErrNoSuchMember, "The requested member of the collection does not exist.");
    return span_.doc().model().commentAt(first + index);
  }

  Span span_;
  std::u32string chars_;
};

const atl::DispMember* CComments::DispatchTable() {
  using namespace atl;
  using C = Word::Comments;
  static const DispMember table[] = {DispGet<CComments, &C::get_Count>("Count", 1),
                                     DispMethodResult<CComments, &C::raw_Item>("Item", 0, "Index"),
                                     DispMethodResult<CComments, &C::raw_Add>("Add", 2, "Range,Text", 1),
                                     {}};
  return table;
}

}  // namespace

Word::Comments* NewComments(Span span) { return New<CComments>(std::move(span)); }
Word::Comment* NewComment(CDocument* doc, ObjectId id) { return New<CComment>(doc, id); }

}  // namespace vorm::word::om
