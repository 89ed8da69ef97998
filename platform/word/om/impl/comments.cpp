// Comment and Comments: the comments of a document or of a range, their
// marks, texts, initials and authors.
#include "platform/word/om/impl/interfaces.h"
#include "platform/word/om/comments.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
    return Safely([&] { Out(v) = NewBstr(model().commentInitials(id_)); });
  }
  HRESULT put_Initial(BSTR v) override {
    return Safely([&] {
      info();
      doc_->model().setCommentInitials(id_, Utf8(v));
    });
  }
  HRESULT get_Author(BSTR* v) override {
    return Safely([&] { Out(v) = NewBstr(model().commentAuthor(id_)); });
  }
  HRESULT put_Author(BSTR v) override {
    return Safely([&] {
      info();
      doc_->model().setCommentAuthor(id_, Utf8(v));
    });
  }
  HRESULT get_Index(LONG* v) override {
    return Safely([&] { Out(v) = model().commentIndex(id_); });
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

// Whether a comment's text, read as its range's Text reads it, starts with
// one of `letters`: its first character alone, or the whole text when that
// reads as nothing. A first character a piece of text holds is taken as it
// stands; any other is read as text.
bool StartsWithOneOf(const Document& m, const CommentStep& step, const TextOptions& options, const char* letters) {
  const int32_t start = step.textStart, end = step.textEnd;
  if (start >= end) return false;
  // A letter is ASCII: no other character ever matches.
  const auto isLetter = [&](char32_t first) { return first != 0 && first < 0x80 && std::strchr(letters, static_cast<char>(first)); };
  if (step.first) return isLetter(step.first);
  std::string text = m.text(Story::Comments, start, start + 1, options);
  if (text.empty()) text = m.text(Story::Comments, start, end, options);
  return !text.empty() && isLetter(static_cast<unsigned char>(text[0]));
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
      const TextOptions options = d.viewTextOptions();
      const auto [id, knownStart] = stepTo(index);
      const CommentStep step = d.model().commentStep(id, options, knownStart);
      int32_t end = step.textEnd;
      if (StartsWithOneOf(d.model(), step, options, letters)) {
        CodePageChars(std::string_view(text, static_cast<size_t>(length)), chars_);
        end = d.replaceText(Story::Comments, step.textStart, step.textEnd, chars_).second;
        replaced = true;
      }
      // The next comment's text begins behind this one's paragraph mark and its own mark.
      stepped_ = {index + 1, step.next, end + 2, d.model().changeCount()};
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
  // The number in the document of comment `index` (from 1) of the collection.
  int32_t numberOf(LONG index) {
    const auto [first, count] = extent();
    if (index < 1 || index > count) Fail(kErrNoSuchMember, "The requested member of the collection does not exist.");
    return first + index;
  }
  ObjectId commentAt(LONG index) { return span_.doc().model().commentAt(numberOf(index)); }
  // The same for a caller going through the comments in turn, with where
  // its text begins (-1 where that is not known): the comment after the
  // last one it asked for is known while the document has not changed
  // since but by that step.
  std::pair<ObjectId, int32_t> stepTo(LONG index) {
    const int32_t number = numberOf(index);
    const Document& m = span_.doc().model();
    if (index == stepped_.index && stepped_.id && stepped_.changes == m.changeCount())
      return {stepped_.id, stepped_.textStart};
    return {m.commentAt(number), -1};
  }

  // The comment after the last one a step asked for: its number, id, where
  // its text begins and the document's count of changes when it was found.
  struct Stepped {
    LONG index = 0;
    ObjectId id = 0;
    int32_t textStart = -1;
    uint64_t changes = 0;
  };

  Span span_;
  std::u32string chars_;
  Stepped stepped_;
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

// A kept comment as it was when the collection was asked for it.
class CKeptComment : public Object<CKeptComment, Word::KeptComment> {
 public:
  explicit CKeptComment(KeptCommentInfo info) : info_(std::move(info)) {}
  static const atl::DispMember* DispatchTable() {
    using namespace atl;
    using C = Word::KeptComment;
    static const DispMember table[] = {DispGet<CKeptComment, &C::get_StoryType>("StoryType", 1),
                                       DispGet<CKeptComment, &C::get_Initial>("Initial", 2),
                                       DispGet<CKeptComment, &C::get_Author>("Author", 3),
                                       DispGet<CKeptComment, &C::get_Text>("Text", 4),
                                       {}};
    return table;
  }
  HRESULT get_StoryType(LONG* v) override {
    return Safely([&] { Out(v) = info_.storyType; });
  }
  HRESULT get_Initial(BSTR* v) override {
    return Safely([&] { Out(v) = NewBstr(info_.initials); });
  }
  HRESULT get_Author(BSTR* v) override {
    return Safely([&] { Out(v) = NewBstr(info_.author); });
  }
  HRESULT get_Text(BSTR* v) override {
    return Safely([&] { Out(v) = NewBstr(info_.text); });
  }

 private:
  KeptCommentInfo info_;
};

class CKeptComments : public Object<CKeptComments, Word::KeptComments> {
 public:
  explicit CKeptComments(CDocument* doc) : doc_(doc) {}
  static const atl::DispMember* DispatchTable() {
    using namespace atl;
    using C = Word::KeptComments;
    static const DispMember table[] = {DispGet<CKeptComments, &C::get_Count>("Count", 1),
                                       DispMethodResult<CKeptComments, &C::raw_Item>("Item", 0, "Index"),
                                       {}};
    return table;
  }
  std::vector<KeptCommentInfo> list() {
    if (!doc_->isOpen()) FailDeleted();
    return doc_->model().keptComments();
  }
  HRESULT get_Count(LONG* v) override {
    return Safely([&] { Out(v) = static_cast<LONG>(list().size()); });
  }
  HRESULT raw_Item(LONG index, Word::KeptComment** v) override {
    return Safely([&] {
      std::vector<KeptCommentInfo> all = list();
      if (index < 1 || static_cast<size_t>(index) > all.size())
        Fail(kErrNoSuchMember, "The requested member of the collection does not exist.");
      Give(v, New<CKeptComment>(std::move(all[static_cast<size_t>(index - 1)])));
    });
  }

 private:
  Ref<CDocument> doc_;
};

}  // namespace

Word::Comments* NewComments(Span span) { return New<CComments>(std::move(span)); }
Word::KeptComments* NewKeptComments(CDocument* doc) { return New<CKeptComments>(doc); }
Word::Comment* NewComment(CDocument* doc, ObjectId id) { return New<CComment>(doc, id); }

}  // namespace vorm::word::om
