#include "wordops/commandmarkfields.h"

#include <string>

#include "wordops/wordhelpers.h"
#include "wordops/wordmoves.h"
#include "base/settings.h"
#include "base/stringfunctions.h"
#include "platform/word/om/application.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/docprops.h"
#include "platform/word/om/document.h"
#include "platform/word/om/fields.h"
#include "platform/word/om/font.h"
#include "platform/word/om/selection.h"
#include "platform/word/om/windows.h"

using namespace vorm::wordops;

namespace {

constexpr LONG kCommentsField = 19;
constexpr LONG kEmptyField = -1;
constexpr LONG kCommentsProperty = 5;
constexpr LONG kLightYellow = 0x99FFFF;
constexpr LONG kPink = 0xFF00FF;
// The language of the blanks showing adds: Word's "do not proof".
constexpr LONG kAddedBlankLanguage = 1024;

const char* const kMarkers[] = {"[OPEN",    "[DISPLAY", "[ENDDISP", "[MASTER", "[ENDMAST", "[REPEAT",
                                "[ENDREP",  "[LIMIT",   "[ENDLIM",  "[LINK",   "[ENDLINK"};

bool HoldsMarker(const VormString& code) {
  for (const char* marker : kMarkers)
    if (code.str().find(marker) != std::string::npos) return true;
  return false;
}

// A field of ours: a COMMENTS field whose code holds a command marker.
bool IsCommandMarkField(const Word::FieldPtr& field) {
  return field->GetType() == kCommentsField && HoldsMarker(Text(field->GetCode()->GetText()));
}

bool AddSpaceAfterAnnotation() {
  return SameName(EnvironmentVariable("AddSpaceAfterAnnotation").getValue(), "TRUE");
}

void PutStartEnd(const Word::SelectionPtr& sel, LONG start, LONG end) {
  sel->PutStart(start);
  sel->PutEnd(end);
}

// Inserts the field after the mark at r (the selection collapsed at r + 1);
// returns how many positions were inserted.
LONG ShowField(const Word::SelectionPtr& sel, const Word::CommentPtr& comment, LONG index, LONG r) {
  const std::string code = "COMMENTS  [" + Text(comment->GetInitial()).str() + std::to_string(index) + "]";
  // Whether the text already goes on with a blank.
  const LONG a = sel->GetStart(), b = sel->GetEnd();
  PutStartEnd(sel, b, b + 1);
  const bool notBlank = !SameName(GetSelectionText(), " ");
  PutStartEnd(sel, a, b);
  PutStartEnd(sel, a, b);

  _variant_t type = Long(kEmptyField), text(code.c_str()), preserve(true);
  sel->GetFields()->Add(sel->GetRange(), &type, &text, &preserve);
  LONG k = sel->GetEnd() - r - 1;
  // A placeholder after the field lets the field be selected whole.
  sel->TypeText("x");
  MoveSelectionLeftBy(1, 1, false);
  MoveSelectionLeftBy(1, 1, true);
  Word::FontPtr font = sel->GetFont();
  font->GetShading()->PutBackgroundPatternColor(kLightYellow);
  font->PutColor(kPink);
  font->PutItalic(0);
  font->PutUnderline(0);
  font->PutBold(0);
  font->PutSize(8.0f);
  // Shown whatever the text beside the mark is: the mark itself is hidden.
  font->PutHidden(0);
  MoveSelectionRightBy(1, 2, false);
  if (notBlank && AddSpaceAfterAnnotation()) {
    if (sel->GetFont()->GetColor() == kPink) sel->GetFont()->Reset();
    sel->TypeText(" ");
    // The blank is marked as ours (not to be proofed), so hiding takes it
    // and never a blank the author typed after the mark.
    MoveSelectionLeftBy(1, 1, true);
    sel->PutLanguageID(kAddedBlankLanguage);
    sel->GetFont()->PutHidden(0);
    MoveSelectionLeftBy(1, 1, false);
    ++k;
  }
  sel->TypeBackspace();
  return k;
}

// Removes the field directly after the mark at r, with the blank shown
// after it; keeps s and e on their text.
void HideField(const Word::SelectionPtr& sel, LONG r, LONG& s, LONG& e) {
  MoveSelectionRightBy(1, 1, true);
  const LONG f = sel->GetEnd();
  const LONG w = f - (r + 1);
  Word::FieldsPtr fields = sel->GetFields();
  if (fields->GetCount() < 1) return;
  Word::FieldPtr field = fields->Item(1);
  if (!IsCommandMarkField(field)) return;
  field->Delete();
  for (LONG* p : {&s, &e}) {
    if (*p > r + 1) *p = *p < f ? r + 1 : *p - w;
  }
  // The blank showing added after the field goes with it, whatever the mark;
  // a blank of the author's stays.
  MoveSelectionRightBy(1, 1, true);
  if (SameName(Text(sel->GetText()), " ") && sel->GetLanguageID() == kAddedBlankLanguage) {
    sel->PutEnd(sel->GetStart());
    _variant_t character = Long(1), one = Long(1);
    sel->Delete(&character, &one);
    if (s >= r + 2) --s;
    if (e >= r + 2) --e;
  }
}

}  // namespace

bool HasCommandMarkFields() {
  Word::_ApplicationPtr app = CurrentWordApplication();
  Word::SelectionPtr sel = app->GetSelection();
  const LONG s = sel->GetStart(), e = sel->GetEnd();
  Word::FieldsPtr fields = app->GetActiveDocument()->GetFields();
  const LONG n = fields->GetCount();
  bool hit = false;
  for (LONG i = 1; i <= n && !hit; ++i) hit = IsCommandMarkField(fields->Item(i));
  sel->PutStart(s);
  sel->PutEnd(e);
  return hit;
}

void ShowCommandMarkFields(bool show) {
  Word::_ApplicationPtr app = CurrentWordApplication();
  Word::SelectionPtr sel = app->GetSelection();
  LONG s = sel->GetStart(), e = sel->GetEnd();
  Word::_DocumentPtr doc = app->GetActiveDocument();
  Word::CommentsPtr comments = doc->GetComments();
  const LONG n = comments->GetCount();
  Office::DocumentPropertiesPtr properties(doc->GetBuiltInDocumentProperties());
  if (!properties) _com_issue_error(E_NOINTERFACE);
  Office::DocumentPropertyPtr summary = properties->GetItem(Long(kCommentsProperty));
  const VormString savedSummary = VariantText(summary->GetValue());
  if (n != 0 && show && HasCommandMarkFields()) return;

  // Hidden text is shown while the fields and blanks are looked for, so
  // that the text read beside a mark is what stands there whatever the
  // view shows (a blank an earlier showing left hidden is found too).
  Word::ViewPtr view = app->GetActiveWindow()->GetView();
  const bool hiddenShown = view->GetShowHiddenText() != VARIANT_FALSE;
  if (!hiddenShown) view->PutShowHiddenText(VARIANT_TRUE);
  auto restoreSummary = [&] {
    if (!hiddenShown) view->PutShowHiddenText(VARIANT_FALSE);
    summary->PutValue(0, _variant_t(savedSummary.c_str()));
  };
  UndoOnFailure(
      [&] {
        for (LONG i = 1; i <= n; ++i) {
          Word::CommentPtr comment = comments->Item(i);
          const LONG r = comment->GetReference()->GetStart();
          PutStartEnd(sel, r + 1, r + 1);
          if (show) {
            const LONG k = ShowField(sel, comment, i, r);
            if (s > r) s += k;
            if (e > r) e += k;
          } else {
            HideField(sel, r, s, e);
          }
        }
      },
      restoreSummary);
  restoreSummary();
  for (int i = 0; i < 3; ++i) PutStartEnd(Selection(), s, e);
}
