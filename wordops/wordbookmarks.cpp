/*
 * Reads and sets table borders, and adds bookmarks and hyperlinks, through the object model of the
 * connected application. Each call starts afresh from the current selection and keeps nothing for
 * the next. The border functions share one lookup of the table and quietly return when there is
 * none.
 */
#include "wordops/wordbookmarks.h"

#include "wordops/wordhelpers.h"
#include "platform/word/om/application.h"
#include "platform/word/om/bookmarks.h"
#include "platform/word/om/borders.h"
#include "platform/word/om/document.h"
#include "platform/word/om/hyperlinks.h"
#include "platform/word/om/selection.h"
#include "platform/word/om/tables.h"

using namespace vorm::wordops;

namespace {

// Word's answer for a property with mixed values; a line style must be below it for the width to
// be read.
constexpr LONG kUndefined = 9999999;

// The borders of the selection's first table, or null without one.
Word::BordersPtr TableBorders() {
  Word::TablesPtr tables = CurrentWordApplication()->GetSelection()->GetTables();
  if (CountOrZero([&] { return tables->GetCount(); }) < 1) return nullptr;
  return tables->Item(1)->GetBorders();
}

}  // namespace

void GetTableBorderWidths(short& top, short& left, short& bottom, short& right, short& horizontal, short& vertical,
                          short& colour) {
  Word::BordersPtr borders = TableBorders();
  if (!borders) return;
  // Each pair ties a border index to its output: -6 goes to vertical and -5 to horizontal,
  // although the parameters name horizontal first.
  const std::pair<LONG, short*> sides[] = {{-1, &top}, {-2, &left}, {-3, &bottom}, {-4, &right}, {-6, &vertical},
                                           {-5, &horizontal}};
  for (const auto& [which, out] : sides) {
    Word::BorderPtr border = borders->Item(which);
    if (border->GetLineStyle() < kUndefined) *out = static_cast<short>(border->GetLineWidth());
  }
  colour = static_cast<short>(borders->GetOutsideColorIndex());
}

// The two unnamed parameters keep the argument list in step with GetTableBorderWidths.
void SetTableBorderWidths(short top, short left, short bottom, short right, short, short, short colour) {
  Word::BordersPtr borders = TableBorders();
  if (!borders) return;
  borders->Item(-1)->PutLineWidth(top);
  borders->Item(-2)->PutLineWidth(left);
  borders->Item(-3)->PutLineWidth(bottom);
  borders->Item(-4)->PutLineWidth(right);
  borders->PutOutsideColorIndex(colour);
}

void AddBookmarkAtSelection(const char* name) {
  Word::_ApplicationPtr app = CurrentWordApplication();
  Word::BookmarksPtr bookmarks = app->GetActiveDocument()->GetBookmarks();
  Word::RangePtr range = app->GetSelection()->GetRange();
  const _bstr_t bookmark(name ? name : "");
  // An existing bookmark keeps its old range; it is not moved to the selection.
  if (bookmarks->Exists(bookmark) != VARIANT_FALSE) return;
  _variant_t where(static_cast<IUnknown*>(range.GetInterfacePtr()));
  bookmarks->Add(bookmark, &where);
}

void InsertHyperlinkAtSelection(const VormString& subAddress, const VormString& address) {
  Word::_ApplicationPtr app = CurrentWordApplication();
  Word::HyperlinksPtr links = app->GetActiveDocument()->GetHyperlinks();
  Word::RangePtr anchor = app->GetSelection()->GetRange();
  _variant_t to(address.c_str()), sub(subAddress.c_str());
  links->Add(anchor, &to, &sub);
}
