// Our word processor's steps for the report generator: the selection's
// one-step writing of a value in place of its placeholder
// (ISelectionValueWriter), a comment's text replaced through its
// collection (ICommentTextWriter), and the template's text up to a value
// pasted with the value in its placeholder's place (ITemplateCopyWriter),
// and a table block's row added and shown (IReportRowWriter). Where a step
// is taken, the document, the
// selection and the ranges that follow the text end as Word's members leave
// them when the generator does the same with them; where it is declined
// nothing changes.
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/word/om/reportsteps.h"
#include "platform/word/tests/om_support.h"

using namespace omtest;

namespace omvaluewriting {

// "Hello big world." is 0..16 (its mark at 16), "Second line" 17..28.
const char* kText = "Hello big world.\rSecond line";

struct Case {
  const char* what;
  int start, end;  // the selection
  int before, after;
  std::string text;
  bool tracked;
  HRESULT expected;
};

// What the generator does through Word's members: the value inserted at the
// cursor, then the placeholder and the rest behind the value deleted.
void WriteInFourSteps(const SelectionPtr& sel, const Case& c) {
  _variant_t toEnd(0);
  const int p = static_cast<int>(sel->GetStart());
  sel->Collapse(&toEnd);
  sel->InsertAfter(_bstr_t(c.text.c_str()));
  sel->Collapse(&toEnd);
  const int g = static_cast<int>(sel->GetStart());
  sel->SetRange(p - c.before, p);
  sel->Delete();
  if (c.after > 0) {
    sel->SetRange(g - c.before, g - c.before + c.after);
    sel->Delete();
  }
  sel->SetRange(g - c.before, g - c.before);
}

HRESULT WriteInOneStep(const SelectionPtr& sel, const Case& c) {
  vorm::word::om::ISelectionValueWriter* writer = nullptr;
  EXPECT_EQ(sel->QueryInterface(&writer), S_OK);
  if (!writer) return E_NOINTERFACE;
  const HRESULT hr = writer->ReplaceAroundInsertionPoint(c.before, c.after, c.text.data(), static_cast<LONG>(c.text.size()));
  writer->Release();
  return hr;
}

struct Outcome {
  std::string text;
  LONG selStart, selEnd, watchStart, watchEnd;
  bool operator==(const Outcome&) const = default;
};

class OmValueWriting : public OmTest {
 protected:
  // Runs `write` on a new document with a range watching "world." and
  // "Second" and says how the document ends.
  template <class Write>
  Outcome Run(const Case& c, Write&& write) {
    _DocumentPtr doc = NewDocument(kText);
    if (c.tracked) doc->PutTrackRevisions(VARIANT_TRUE);
    _variant_t a(10), b(23);
    RangePtr watch = doc->Range(&a, &b);
    Select(c.start, c.end);
    write(Sel());
    Outcome o{MainText(doc), Sel()->GetStart(), Sel()->GetEnd(), watch->GetStart(), watch->GetEnd()};
    _variant_t discard(0);
    doc->Close(&discard);
    return o;
  }
};

TEST_F(OmValueWriting, EndsAsWordsMembersLeaveItOrChangesNothing) {
  const Case cases[] = {
      {"a placeholder inside a paragraph's text", 9, 9, 3, 0, "BIG", false, S_OK},
      {"with a rest behind it", 9, 9, 3, 7, "x", false, S_OK},
      {"the paragraph's head", 2, 2, 2, 0, "he", false, S_OK},
      {"text of the process code page beyond ASCII", 9, 9, 3, 0, "\xE2\x82\xAC\xC3\xBC", false, S_OK},
      {"text cut at a zero byte", 9, 9, 3, 0, std::string("ab\0cd", 5), false, S_OK},
      {"a selection that holds text", 9, 10, 3, 0, "x", false, S_FALSE},
      {"a placeholder across a paragraph mark", 18, 18, 3, 0, "x", false, S_FALSE},
      {"a paragraph mark in the text", 9, 9, 3, 0, "a\rb", false, S_FALSE},
      {"revisions tracked", 9, 9, 3, 0, "x", true, S_FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HRESULT hr = E_FAIL;
    const Outcome once = Run(c, [&](const SelectionPtr& sel) { hr = WriteInOneStep(sel, c); });
    EXPECT_EQ(hr, c.expected);
    if (hr == S_OK) {
      const Outcome steps = Run(c, [&](const SelectionPtr& sel) { WriteInFourSteps(sel, c); });
      EXPECT_EQ(once.text, steps.text);
      EXPECT_EQ(once.selStart, steps.selStart);
      EXPECT_EQ(once.selEnd, steps.selEnd);
      EXPECT_EQ(once.watchStart, steps.watchStart);
      EXPECT_EQ(once.watchEnd, steps.watchEnd);
    } else {
      const Outcome untouched = Run(c, [](const SelectionPtr&) {});
      EXPECT_EQ(once, untouched);
    }
  }
}

TEST_F(OmValueWriting, PositionsOutsideTheStoryAreLeftToWordsMembers) {
  // A placeholder said to reach before the story's start is not written:
  // the members the generator falls back on raise what is wrong.
  _DocumentPtr doc = NewDocument(kText);
  const std::string before = MainText(doc);
  Select(2, 2);
  const Case c{"", 2, 2, 5, 0, "x", false, S_FALSE};
  EXPECT_EQ(WriteInOneStep(Sel(), c), S_FALSE);
  EXPECT_EQ(MainText(doc), before);
}

// Written at a position behind the selection, the value leaves the text as
// the selection's own step does there and the selection where it stood; a
// selection that reaches into the stretch would move, so the step declines.
TEST_F(OmValueWriting, AtAPositionBehindTheSelectionTheSelectionStays) {
  struct At {
    const char* what;
    int selStart, selEnd;
    HRESULT expected;
  } cases[] = {
      {"an insertion point before the stretch", 2, 2, S_OK},
      {"a selection that ends where the stretch starts", 0, 6, S_OK},
      {"a selection that reaches into the stretch", 0, 7, S_FALSE},
      {"a selection behind the stretch", 20, 20, S_FALSE},
  };
  const Case value{"", 9, 9, 3, 1, "BIG", false, S_OK};
  const Outcome inPlace = Run(value, [&](const SelectionPtr& sel) { EXPECT_EQ(WriteInOneStep(sel, value), S_OK); });
  for (const At& c : cases) {
    SCOPED_TRACE(c.what);
    _DocumentPtr doc = NewDocument(kText);
    const std::string before = MainText(doc);
    Select(c.selStart, c.selEnd);
    vorm::word::om::ISelectionValueWriter* writer = nullptr;
    ASSERT_EQ(Sel()->QueryInterface(&writer), S_OK);
    LONG end = -1;
    EXPECT_EQ(writer->ReplaceAroundPosition(9, 3, 1, "BIG", 3, &end), c.expected);
    writer->Release();
    EXPECT_EQ(MainText(doc), c.expected == S_OK ? inPlace.text : before);
    if (c.expected == S_OK) {
      EXPECT_EQ(end, inPlace.selStart);
    }
    EXPECT_EQ(Sel()->GetStart(), c.selStart);
    EXPECT_EQ(Sel()->GetEnd(), c.selEnd);
    _variant_t discard(0);
    doc->Close(&discard);
  }
}

// The comments' texts: "Rlink", "Qquery", "Xother", "hRidden" with its
// first letter hidden (and hidden text not shown).
class OmCommentTexts : public OmTest {
 protected:
  _DocumentPtr Sample() {
    _DocumentPtr doc = NewDocument("one two three four five");
    for (const auto& [at, text] : {std::pair{3, "Rlink"}, {7, "Qquery"}, {13, "Xother"}, {18, "hRidden"}}) {
      _variant_t t(text);
      doc->GetComments()->Add(doc->Range(&I(at).GetVARIANT(), &I(at).GetVARIANT()), &t);
    }
    RangePtr hidden = doc->GetComments()->Item(4)->GetRange();
    hidden->PutEnd(hidden->GetStart() + 1);
    hidden->GetFont()->PutHidden(1);
    // Hidden text reads as nothing.
    ViewPtr view = app->GetActiveWindow()->GetView();
    view->PutShowAll(VARIANT_FALSE);
    view->PutShowHiddenText(VARIANT_FALSE);
    return doc;
  }
  // What the generator does through Word's members: the text is read from
  // its range, its first letter alone unless that reads as nothing.
  static bool ReplaceThroughRange(const CommentsPtr& comments, LONG index, const char* text) {
    RangePtr range = comments->Item(index)->GetRange();
    const LONG start = range->GetStart(), end = range->GetEnd();
    if (start >= end) return false;
    range->PutEnd(start + 1);
    std::string first = ShowText(range->GetText());
    range->PutEnd(end);
    if (first.empty()) first = ShowText(range->GetText());
    if (first.empty() || (first[0] != 'R' && first[0] != 'Q')) return false;
    range->PutText(_bstr_t(text));
    return true;
  }
  static std::vector<std::string> Texts(const _DocumentPtr& doc) {
    std::vector<std::string> texts;
    CommentsPtr comments = doc->GetComments();
    for (LONG i = 1; i <= comments->GetCount(); ++i) texts.push_back(ShowText(comments->Item(i)->GetRange()->GetText()));
    return texts;
  }
};

TEST_F(OmCommentTexts, ATextGoesIntoACommentThatStartsWithALetterAsThroughItsRange) {
  const char* text = "Folvan|File(Path='\xC3\xA9t\xC3\xA9')|Record(Key='K1')";
  _DocumentPtr once = Sample();
  _DocumentPtr twice = Sample();
  CommentsPtr onceComments = once->GetComments();
  vorm::word::om::ICommentTextWriter* writer = nullptr;
  ASSERT_EQ(onceComments->QueryInterface(&writer), S_OK);
  for (LONG i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    const HRESULT hr = writer->ReplaceTextStartingWith(i, "RQ", text, static_cast<LONG>(std::strlen(text)));
    EXPECT_EQ(hr == S_OK, ReplaceThroughRange(twice->GetComments(), i, text));
    EXPECT_EQ(hr == S_OK, i != 3);
  }
  EXPECT_EQ(Texts(once), Texts(twice));
  EXPECT_EQ(MainText(once), MainText(twice));
  // Past the collection's end, as Item says.
  EXPECT_EQ(writer->ReplaceTextStartingWith(5, "RQ", text, 1), vorm::word::om::kErrNoSuchMember);
  writer->Release();
}

// Going through the comments in turn, with comments added, deleted and
// edited between the steps: each step ends as through the comment's range.
TEST_F(OmCommentTexts, StepsInTurnFollowCommentsAddedDeletedAndEditedBetweenThem) {
  const char* text = "Rfolvan|Record(Key='K1')";
  struct Step {
    std::function<void(const _DocumentPtr&)> edit;  // made on both documents before the step
    LONG index;
    const char* what;
  };
  const auto add = [](LONG at, const char* t) {
    return [at, t](const _DocumentPtr& doc) {
      _variant_t value(t);
      doc->GetComments()->Add(doc->Range(&I(at).GetVARIANT(), &I(at).GetVARIANT()), &value);
    };
  };
  const Step steps[] = {
      {[](const _DocumentPtr& doc) {
         // A letter in the middle of the second text bold: a text of three pieces.
         RangePtr middle = doc->GetComments()->Item(2)->GetRange();
         middle->PutStart(middle->GetStart() + 2);
         middle->PutEnd(middle->GetStart() + 1);
         middle->GetFont()->PutBold(1);
       },
       1, "the first"},
      {[](const _DocumentPtr&) {}, 2, "the next one, of three pieces"},
      {[](const _DocumentPtr&) {}, 3, "the one after it, which starts otherwise"},
      {[](const _DocumentPtr&) {}, 4, "and the one after that"},
      {[](const _DocumentPtr&) {}, 1, "back to the first"},
      {[](const _DocumentPtr&) {}, 2, "the next one"},
      {add(0, "Qbefore"), 3, "a comment added before the next one"},
      {[](const _DocumentPtr& doc) { doc->GetComments()->Item(4)->GetRange()->PutText(_bstr_t("Qedited")); }, 4,
       "the next one edited"},
      {[](const _DocumentPtr&) {}, 5, "a hidden first letter"},
      {[](const _DocumentPtr&) {}, 1, "back to the first"},
      {[](const _DocumentPtr&) {}, 2, "and on"},
      {[](const _DocumentPtr& doc) { doc->GetComments()->Item(3)->Delete(); }, 3, "the next one deleted"},
      {add(0, "Xbefore"), 4, "one that starts otherwise added before"},
      {[](const _DocumentPtr&) {}, 1, "a first one that starts otherwise"},
      {[](const _DocumentPtr&) {}, 2, "the one after it"},
      {[](const _DocumentPtr&) {}, 3, "and on again"},
  };
  _DocumentPtr once = Sample();
  _DocumentPtr twice = Sample();
  CommentsPtr onceComments = once->GetComments();
  vorm::word::om::ICommentTextWriter* writer = nullptr;
  ASSERT_EQ(onceComments->QueryInterface(&writer), S_OK);
  for (const Step& step : steps) {
    step.edit(once);
    step.edit(twice);
    const HRESULT hr = writer->ReplaceTextStartingWith(step.index, "RQ", text, static_cast<LONG>(std::strlen(text)));
    EXPECT_EQ(hr == S_OK, ReplaceThroughRange(twice->GetComments(), step.index, text)) << step.what;
    EXPECT_EQ(Texts(once), Texts(twice)) << step.what;
  }
  writer->Release();
}

// The template "Name: X.", whose "X" is a value's placeholder behind its
// command's comment mark, and an empty paragraph behind it where the report
// goes: "Name: " 0..5, the mark 6, "X" 7, "." 8, marks at 9 and 10.
class OmTemplateCopies : public OmTest {
 protected:
  static constexpr int kReport = 10;
  _DocumentPtr Template() {
    _DocumentPtr doc = NewDocument("Name: X.\r");
    _variant_t text("DISPLAY");
    doc->GetComments()->Add(doc->Range(&I(6).GetVARIANT(), &I(6).GetVARIANT()), &text);
    doc->Range(&I(7).GetVARIANT(), &I(8).GetVARIANT())->GetFont()->PutBold(-1);
    return doc;
  }
  static HRESULT PasteInOneStep(const SelectionPtr& sel, int start, int end, int position, const std::string& text,
                                LONG& written) {
    vorm::word::om::ITemplateCopyWriter* writer = nullptr;
    EXPECT_EQ(sel->QueryInterface(&writer), S_OK);
    if (!writer) return E_NOINTERFACE;
    const HRESULT hr =
        writer->PasteWithValue(start, end, 2, position, text.data(), static_cast<LONG>(text.size()), &written);
    writer->Release();
    return hr;
  }
  // What the generator does through Word's members: the whole stretch
  // copied and pasted, the value inserted behind it, the placeholder and
  // its mark deleted; where the value ends.
  int PasteInSteps(int start, int end, const std::string& text) {
    Select(start, end);
    Sel()->Copy();
    Select(kReport, kReport);
    Sel()->Paste();
    const int pasted = static_cast<int>(Sel()->GetStart());
    Sel()->InsertAfter(_bstr_t(text.c_str()));
    const int valueEnd = pasted + static_cast<int>(text.size());
    Select(pasted - 2, pasted);
    Sel()->Delete();
    return valueEnd - 2;
  }
  struct Case {
    const char* what;
    int start, end, position;
    std::string text;
    bool tracked;
    HRESULT expected;
  };
  // Runs the case's step on a template and, where it is taken, Word's
  // members on another, and compares how the two end.
  void Check(const Case& c) {
    _DocumentPtr once = Template();
    if (c.tracked) once->PutTrackRevisions(VARIANT_TRUE);
    const Outcome before = Read(once);
    Select(0, 0);
    LONG written = -1;
    EXPECT_EQ(PasteInOneStep(Sel(), c.start, c.end, c.position, c.text, written), c.expected);
    // The selection stays where it stood.
    EXPECT_EQ(Sel()->GetStart(), 0);
    EXPECT_EQ(Sel()->GetEnd(), 0);
    const Outcome oneStep = Read(once);
    _variant_t discard(0);
    once->Close(&discard);
    if (c.expected != S_OK) {
      EXPECT_EQ(oneStep, before);
      return;
    }
    _DocumentPtr steps = Template();
    EXPECT_EQ(written, PasteInSteps(c.start, c.end, c.text));
    EXPECT_EQ(oneStep, Read(steps));
    steps->Close(&discard);
  }
  struct Outcome {
    std::string text;
    LONG comments;
    std::vector<int> bold;  // per position of the main text
    bool operator==(const Outcome&) const = default;
  };
  Outcome Read(const _DocumentPtr& doc) {
    Outcome o{MainText(doc), doc->GetComments()->GetCount(), {}};
    const int length = static_cast<int>(doc->GetContent()->GetEnd());
    for (int i = 0; i < length; ++i)
      o.bold.push_back(doc->Range(&I(i).GetVARIANT(), &I(i + 1).GetVARIANT())->GetFont()->GetBold());
    return o;
  }
};

TEST_F(OmTemplateCopies, EndsAsCopyingPastingAndWritingTheValueLeaveItOrChangesNothing) {
  const Case cases[] = {
      {"a stretch ending with its placeholder", 0, 8, kReport, "Value", false, S_OK},
      {"a stretch of the mark and the placeholder alone", 6, 8, kReport, "Value", false, S_OK},
      {"an empty value", 0, 8, kReport, "", false, S_OK},
      {"a value with a paragraph mark", 0, 8, kReport, "a\rb", false, S_FALSE},
      {"a stretch that does not end with a placeholder", 0, 9, kReport, "Value", false, S_FALSE},
      {"a position where no paragraph ends", 0, 8, kReport - 2, "Value", false, S_FALSE},
      {"revisions tracked", 0, 8, kReport, "Value", true, S_FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Raised raised = Catch([&] { Check(c); });
    EXPECT_EQ(raised.hr, S_OK) << raised.description;
  }
}

// Without a placeholder the whole stretch is pasted, as copying and pasting
// it leave the document; a text given with no placeholder is declined.
TEST_F(OmTemplateCopies, WithoutAPlaceholderTheWholeStretchIsPastedAsCopyingAndPastingLeaveIt) {
  struct Stretch {
    const char* what;
    int start, end;
    std::string text;
    HRESULT expected;
  };
  const Stretch stretches[] = {
      {"text alone", 0, 5, "", S_OK},
      {"text, a command's mark and a paragraph mark", 0, 10, "", S_OK},
      {"a text with no placeholder for it", 0, 5, "Value", S_FALSE},
  };
  _variant_t discard(0);
  for (const Stretch& c : stretches) {
    SCOPED_TRACE(c.what);
    _DocumentPtr once = Template();
    const Outcome before = Read(once);
    Select(0, 0);
    LONG written = -1;
    vorm::word::om::ITemplateCopyWriter* writer = nullptr;
    ASSERT_EQ(Sel()->QueryInterface(&writer), S_OK);
    EXPECT_EQ(writer->PasteWithValue(c.start, c.end, 0, kReport, c.text.data(), static_cast<LONG>(c.text.size()),
                                     &written),
              c.expected);
    writer->Release();
    EXPECT_EQ(Sel()->GetStart(), 0);
    const Outcome oneStep = Read(once);
    once->Close(&discard);
    if (c.expected != S_OK) {
      EXPECT_EQ(oneStep, before);
      continue;
    }
    _DocumentPtr steps = Template();
    Select(c.start, c.end);
    Sel()->Copy();
    Select(kReport, kReport);
    Sel()->Paste();
    EXPECT_EQ(written, Sel()->GetStart());
    EXPECT_EQ(oneStep, Read(steps));
    steps->Close(&discard);
  }
}

// The count of changes before a position grows with a change that reaches
// before it and stays with one behind it, so that what was read before the
// position may be kept while it stays.
TEST_F(OmTemplateCopies, ChangesBeforeAPositionCountOnlyChangesThatReachBeforeIt) {
  _DocumentPtr doc = Template();
  vorm::word::om::ITemplateCopyWriter* writer = nullptr;
  ASSERT_EQ(Sel()->QueryInterface(&writer), S_OK);
  const auto count = [&] {
    ULONGLONG n = 0;
    EXPECT_EQ(writer->ChangesBefore(kReport, &n), S_OK);
    return n;
  };
  Select(kReport, kReport);
  Sel()->InsertAfter(_bstr_t("report text"));
  const ULONGLONG first = count();
  EXPECT_EQ(count(), first);
  Select(kReport + 3, kReport + 3);
  Sel()->InsertAfter(_bstr_t("more"));
  Select(kReport + 5, kReport + 7);
  Sel()->Delete();
  EXPECT_EQ(count(), first);
  Select(2, 2);
  Sel()->InsertAfter(_bstr_t("t"));
  EXPECT_GT(count(), first);
  const ULONGLONG afterEdit = count();
  doc->Range(&I(0).GetVARIANT(), &I(1).GetVARIANT())->GetFont()->PutBold(-1);
  EXPECT_GT(count(), afterEdit);
  writer->Release();
  _variant_t discard(0);
  doc->Close(&discard);
}

}  // namespace omvaluewriting

namespace omreportrows {

// TableFile's table with its second row hidden and its third bold.
class OmReportRows : public OmTest {
 protected:
  _DocumentPtr OpenRows(const std::string& file) {
    _DocumentPtr doc = Open(file);
    RowsPtr rows = doc->GetTables()->Item(1)->GetRows();
    rows->Item(2)->GetRange()->GetFont()->PutHidden(-1);
    rows->Item(3)->GetRange()->GetFont()->PutBold(-1);
    // The window's selection: text is read as its view shows it.
    Select(0, 2);
    return doc;
  }
  struct Outcome {
    std::string text;
    LONG rows;
    std::vector<std::pair<int, int>> hiddenAndBold;  // per position of the main text
    bool operator==(const Outcome&) const = default;
    friend void PrintTo(const Outcome& o, std::ostream* out) {
      *out << ShowText(o.text) << ", " << o.rows << " rows, hidden and bold:";
      for (const auto& [hidden, bold] : o.hiddenAndBold) *out << " " << hidden << "/" << bold;
    }
  };
  Outcome Read(const _DocumentPtr& doc) {
    Outcome o{MainText(doc), doc->GetTables()->Item(1)->GetRows()->GetCount(), {}};
    const int length = static_cast<int>(doc->GetContent()->GetEnd());
    for (int i = 0; i < length; ++i) {
      FontPtr font = doc->Range(&I(i).GetVARIANT(), &I(i + 1).GetVARIANT())->GetFont();
      o.hiddenAndBold.emplace_back(font->GetHidden(), font->GetBold());
    }
    return o;
  }
  static HRESULT AppendInOneStep(const SelectionPtr& sel, int position, LONG& start) {
    vorm::word::om::IReportRowWriter* writer = nullptr;
    EXPECT_EQ(sel->QueryInterface(&writer), S_OK);
    if (!writer) return E_NOINTERFACE;
    const HRESULT hr = writer->AppendShownRow(position, &start);
    writer->Release();
    return hr;
  }
  // What the generator does through Word's members: the row added before
  // the next one (or at the end), then its text shown; where it starts.
  static LONG AppendInSteps(const _DocumentPtr& doc, int row) {
    TablePtr table = doc->GetTables()->Item(1);
    RowsPtr rows = table->GetRows();
    if (row < rows->GetCount()) {
      _variant_t before(static_cast<IDispatch*>(rows->Item(row + 1).GetInterfacePtr()));
      rows->Add(&before);
    } else {
      rows->Add();
    }
    RangePtr added = table->GetRows()->Item(row + 1)->GetRange();
    added->GetFont()->PutHidden(0);
    return added->GetStart();
  }
};

TEST_F(OmReportRows, AddsAndShowsARowAsWordsMembersDo) {
  const std::string file = TableFile();
  _variant_t discard(0);
  for (int row = 1; row <= 3; ++row) {
    SCOPED_TRACE(row);
    _DocumentPtr once = OpenRows(file);
    const int position = static_cast<int>(once->GetTables()->Item(1)->Cell(row, 2)->GetRange()->GetStart()) + 1;
    LONG start = -1;
    EXPECT_EQ(AppendInOneStep(Sel(), position, start), S_OK);
    // The selection stays where it stood.
    EXPECT_EQ(Sel()->GetStart(), 0);
    EXPECT_EQ(Sel()->GetEnd(), 2);
    const Outcome oneStep = Read(once);
    once->Close(&discard);
    _DocumentPtr steps = OpenRows(file);
    EXPECT_EQ(start, AppendInSteps(steps, row));
    EXPECT_EQ(oneStep, Read(steps));
    steps->Close(&discard);
  }
}

TEST_F(OmReportRows, APositionOutsideATableFailsAsTheSelectionsTablesDo) {
  _DocumentPtr doc = OpenRows(TableFile());
  const Outcome before = Read(doc);
  LONG start = -1;
  EXPECT_EQ(AppendInOneStep(Sel(), 1, start), vorm::word::om::kErrNoSuchMember);
  Select(1, 1);
  EXPECT_EQ(Catch([&] { Sel()->GetTables()->Item(1); }).hr, vorm::word::om::kErrNoSuchMember);
  EXPECT_TRUE(FAILED(AppendInOneStep(Sel(), static_cast<int>(doc->GetContent()->GetEnd()) + 5, start)));
  EXPECT_EQ(Read(doc), before);
  _variant_t discard(0);
  doc->Close(&discard);
}

}  // namespace omreportrows
