// Ranges and the selection: both are stretches of a story with the same
// members (RangeBase); the selection adds the keyboard's moves and typing
// and belongs to a window. Internal to the object model.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/word/om/impl/document.h"
#include "platform/word/om/range.h"
#include "platform/word/om/reportsteps.h"
#include "platform/word/om/selection.h"

namespace vorm::word::om {

class CWindow;

// What fonts, borders, finds and units work on.
class TextSpan {
 public:
  virtual CDocument& spanDoc() = 0;
  virtual Story spanStory() = 0;
  virtual int32_t spanStart() = 0;
  virtual int32_t spanEnd() = 0;
  // Moves the span; the selection stretches over fields it would hold in part.
  virtual void place(Story story, int32_t start, int32_t end) = 0;
  // The COM object behind the span, for holding it.
  virtual IUnknown* spanObject() = 0;
  virtual bool isSelection() const { return false; }
  // Text mode: -1 as the view shows, 0 results, 1 codes.
  virtual int codeMode() const { return -1; }
  // A span of its own over the same text, for the collections of the range.
  Span copySpan() { return Span(&spanDoc(), spanStory(), spanStart(), spanEnd()); }

 protected:
  ~TextSpan() = default;
};

template <class T, class Itf>
class RangeBase : public Object<T, Itf>, public TextSpan {
 public:
  using Object<T, Itf>::Safely;

  HRESULT get_Start(LONG* v) override;
  HRESULT put_Start(LONG v) override;
  HRESULT get_End(LONG* v) override;
  HRESULT put_End(LONG v) override;
  HRESULT raw_SetRange(LONG start, LONG end) override;
  HRESULT raw_Collapse(VARIANT* direction) override;
  HRESULT get_Text(BSTR* v) override;
  HRESULT put_Text(BSTR v) override;
  HRESULT get_Font(Word::Font** v) override;
  HRESULT put_Font(Word::Font* v) override;
  HRESULT get_Fields(Word::Fields** v) override;
  HRESULT get_Comments(Word::Comments** v) override;
  HRESULT get_InlineShapes(Word::InlineShapes** v) override;
  HRESULT get_Tables(Word::Tables** v) override;
  HRESULT get_Cells(Word::Cells** v) override;
  HRESULT get_Rows(Word::Rows** v) override;
  HRESULT get_Borders(Word::Borders** v) override;
  HRESULT get_ListFormat(Word::ListFormat** v) override;
  HRESULT get_Find(Word::Find** v) override;
  HRESULT get_Document(Word::_Document** v) override;
  HRESULT get_StoryType(LONG* v) override;
  HRESULT get_Information(LONG type, VARIANT* v) override;
  HRESULT raw_Move(VARIANT* unit, VARIANT* count, LONG* moved) override;
  HRESULT raw_MoveStart(VARIANT* unit, VARIANT* count, LONG* moved) override;
  HRESULT raw_MoveEnd(VARIANT* unit, VARIANT* count, LONG* moved) override;
  HRESULT raw_StartOf(VARIANT* unit, VARIANT* extend, LONG* moved) override;
  HRESULT raw_EndOf(VARIANT* unit, VARIANT* extend, LONG* moved) override;
  HRESULT raw_Expand(VARIANT* unit, LONG* added) override;
  HRESULT raw_Delete(VARIANT* unit, VARIANT* count, LONG* deleted) override;
  HRESULT raw_InsertAfter(BSTR text) override;
  HRESULT raw_InsertBefore(BSTR text) override;
  HRESULT raw_Copy() override;
  HRESULT raw_Cut() override;
  HRESULT raw_Paste() override;
  HRESULT raw_WholeStory() override;
  HRESULT raw_Select() override;
  HRESULT get_LanguageID(LONG* v) override;
  HRESULT put_LanguageID(LONG v) override;
  HRESULT get_BookmarkID(LONG* v) override;
  HRESULT get_Style(VARIANT* v) override;
  HRESULT put_Style(VARIANT* v) override;
  HRESULT get_FormattedText(Word::Range** v) override;
  HRESULT put_FormattedText(Word::Range* v) override;

  IUnknown* spanObject() override { return static_cast<Itf*>(this); }

 protected:
  // Deletes what the span holds and leaves it empty at the start; returns that start.
  int32_t clear();
};

class CRange : public RangeBase<CRange, Word::Range> {
 public:
  CRange(CDocument* doc, Story story, int32_t start, int32_t end, int codes);
  static const atl::DispMember* DispatchTable();

  CDocument& spanDoc() override;
  Story spanStory() override { return anchor_.story; }
  int32_t spanStart() override { return anchor_.start; }
  int32_t spanEnd() override { return anchor_.end; }
  void place(Story story, int32_t start, int32_t end) override;
  int codeMode() const override { return codes_; }

 private:
  Ref<CDocument> doc_;
  Anchor anchor_;
  int codes_;
};

// The selection also answers ISelectionValueWriter, the generator's one-step
// writing of a value in place of its placeholder, ITemplateCopyWriter, its
// copy of the template's text up to a value with the value, and
// IReportRowWriter, the row it adds for each block of a table section.
class CSelection : public RangeBase<CSelection, Word::Selection>,
                   public ISelectionValueWriter,
                   public ITemplateCopyWriter,
                   public IReportRowWriter {
 public:
  CSelection(CWindow* window, CDocument* doc);
  static const atl::DispMember* DispatchTable();

  VORM_BEGIN_INTERFACE_TABLE(CSelection)
  VORM_INTERFACE(Word::Selection)
  VORM_INTERFACE2(IDispatch, Word::Selection)
  VORM_INTERFACE(ISupportErrorInfo)
  VORM_INTERFACE_FUNCTION(ISelectionValueWriter::iid, (&AnswerReportStep<CSelection, ISelectionValueWriter>))
  VORM_INTERFACE_FUNCTION(ITemplateCopyWriter::iid, (&AnswerReportStep<CSelection, ITemplateCopyWriter>))
  VORM_INTERFACE_FUNCTION(IReportRowWriter::iid, (&AnswerReportStep<CSelection, IReportRowWriter>))
  VORM_END_INTERFACE_TABLE()

  CDocument& spanDoc() override;
  Story spanStory() override;
  int32_t spanStart() override;
  int32_t spanEnd() override;
  void place(Story story, int32_t start, int32_t end) override;
  bool isSelection() const override { return true; }

  // The window closed: the selection no longer works.
  void disconnect();
  // What typing at the insertion point is formatted with, set through the
  // selection's font; dropped when the selection moves.
  CharacterFormat& pending() { return pending_; }
  bool hasPending() const { return pendingAt_ >= 0; }
  void notePending();

  HRESULT get_Range(Word::Range** v) override;
  HRESULT raw_MoveLeft(VARIANT* unit, VARIANT* count, VARIANT* extend, LONG* moved) override;
  HRESULT raw_MoveRight(VARIANT* unit, VARIANT* count, VARIANT* extend, LONG* moved) override;
  HRESULT raw_MoveUp(VARIANT* unit, VARIANT* count, VARIANT* extend, LONG* moved) override;
  HRESULT raw_MoveDown(VARIANT* unit, VARIANT* count, VARIANT* extend, LONG* moved) override;
  HRESULT raw_HomeKey(VARIANT* unit, VARIANT* extend, LONG* moved) override;
  HRESULT raw_EndKey(VARIANT* unit, VARIANT* extend, LONG* moved) override;
  HRESULT raw_TypeText(BSTR text) override;
  HRESULT raw_TypeParagraph() override;
  HRESULT raw_TypeBackspace() override;
  HRESULT raw_RtlPara() override;
  HRESULT raw_PreviousField(Word::Field** field) override;
  HRESULT raw_NextField(Word::Field** field) override;

  // ISelectionValueWriter.
  HRESULT ReplaceAroundInsertionPoint(LONG before, LONG after, const char* text, LONG length) override;
  HRESULT ReplaceAroundPosition(LONG position, LONG before, LONG after, const char* text, LONG length,
                                LONG* end) override;
  // ITemplateCopyWriter.
  HRESULT PasteWithValue(LONG start, LONG end, LONG placeholder, LONG position, const char* text, LONG length,
                         LONG* written) override;
  HRESULT ChangesBefore(LONG position, ULONGLONG* changes) override;
  HRESULT HandOnBookmarksBefore(LONG boundary) override;
  // IReportRowWriter.
  HRESULT AppendShownRow(LONG position, LONG* rowStart) override;

 private:
  // Moves by `count` units left (negative) or right; an insertion point
  // unless extending. Returns the units moved.
  LONG moveHorizontally(int unit, LONG count, bool extend);
  LONG moveVertically(int unit, LONG count, bool extend);
  // Sets the selection from its fixed end and a moved active end.
  void extendTo(int32_t activePos);
  void typeText(const std::string& text);
  // Forgets the format that typing at the insertion point was to take.
  void dropPending() {
    pendingAt_ = -1;
    pending_ = CharacterFormat{};
  }
  // Both members of ISelectionValueWriter: the text put in place of
  // [position - before, position + after) of `story` in one step; where it
  // ends, or nothing when the model declined.
  std::optional<int32_t> writeAround(Story story, LONG position, LONG before, LONG after, const char* text,
                                     LONG length);
  Anchor& anchor();

  CWindow* window_;
  Ref<CDocument> doc_;
  std::unique_ptr<Anchor> anchor_;
  bool activeAtStart_ = false;
  CharacterFormat pending_;
  int32_t pendingAt_ = -1;
  Story pendingStory_ = Story::Main;
  std::u32string chars_;
};

// A new range object of the document, counted for the caller.
Word::Range* NewRange(CDocument* doc, Story story, int32_t start, int32_t end, int codes = -1);

}  // namespace vorm::word::om
