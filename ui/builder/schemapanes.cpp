// The schema list pane and the edit pane of the command builder.
#include "ui/builder/schemapanes.h"

#include <algorithm>

#include "platform/mfc/dialogtemplate.h"
#include "ui/builder/commandtreeview.h"

namespace vorm::builder {

namespace {

constexpr int kImageWidth = 16;
// The number of images by which the image list grows, not a size in pixels.
constexpr int kImageGrowth = 6;
constexpr UINT kListImages = 142;
// White is the mask colour: white pixels of the bitmap are drawn transparent.
constexpr COLORREF kTransparent = 0xFFFFFF;
constexpr int kMargin = 5;
constexpr int kColumnPadding = 50;

void RegisterPaneForms() {
  // Both pane constructors call this function; the static's initializer runs once, so each
  // template is registered a single time.
  static const bool registered = [] {
    vorm::mfc::DialogTemplates::Register(kListFormTemplate, [](vorm::mfc::DialogTemplate& t) {
      t.style = WS_CHILD;
      t.rect = {0, 0, 300, 400};
      t.List(kListControlId, {0, kMargin, 300, 390}, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    });
    vorm::mfc::DialogTemplates::Register(kEditFormTemplate, [](vorm::mfc::DialogTemplate& t) {
      t.style = WS_CHILD;
      t.rect = {0, 0, 300, 100};
      t.Edit(kEditControlId, {kMargin, kMargin, 295, 95}, ES_MULTILINE | ES_AUTOVSCROLL);
    });
    return true;
  }();
  (void)registered;
}

}  // namespace

TVListFormView::TVListFormView() : CFormView(kListFormTemplate) { RegisterPaneForms(); }

// Image indexes do not follow the kind numbers: a class is kind 0 but image 1. A new kind needs
// its own case here, otherwise it gets -1.
int TVListFormView::imageOf(int kind) {
  switch (kind) {
    case kEntryClass: return 1;
    case kEntryAttribute: return 0;
    case kEntryManyRelation: return 2;
    case kEntrySingleRelation: return 6;
    case kEntryGoBack: return 7;
    default: return -1;
  }
}

bool TVListFormView::initView() {
  // The handle tests here and on the next line allow repeated calls: the control is attached and
  // the images are loaded only the first time.
  if (list_.GetSafeHwnd() == nullptr) list_.SubclassDlgItem(kListControlId, this);
  if (images_.GetSafeHandle() == nullptr) images_.Create(kListImages, kImageWidth, kImageGrowth, kTransparent);
  list_.SetImageList(&images_, LVSIL_SMALL);
  return clear();
}

bool TVListFormView::clear() {
  entryCount_ = 0;
  // The pointer belongs to the model, which may free its entries on the next fill, so it is
  // dropped together with the rows.
  selectedEntry_ = nullptr;
  list_.DeleteAllItems();
  list_.DeleteColumn(0);
  CRect client;
  list_.GetClientRect(&client);
  // InsertColumn returns the new column's index, so 0 means success.
  return list_.InsertColumn(0, "", LVCFMT_LEFT, client.Width()) == 0;
}

bool TVListFormView::addEntry(const SchemaListEntry* entry) {
  if (entry == nullptr) return false;
  // The row stores the entry's address, not a copy, so the entry must live as long as the row. The
  // image goes in with the text and the data.
  const int row = list_.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, entryCount_, entry->text.c_str(), 0, 0,
                                   imageOf(entry->kind), reinterpret_cast<LPARAM>(entry));
  if (row < 0) return false;
  // Counted only after a successful insertion, so the next row is again placed at the end.
  ++entryCount_;
  return true;
}

void TVListFormView::fitColumn(int width) {
  // A negative width asks for a fit to the widest of heading and rows. Only text is measured, so
  // the padding must also leave room for the icon.
  if (width < 0) {
    width = list_.GetStringWidth(heading_.c_str());
    for (int row = 0; row < list_.GetItemCount(); ++row)
      width = std::max(width, list_.GetStringWidth(list_.GetItemText(row, 0).c_str()));
    width += kColumnPadding;
  }
  list_.SetColumnWidth(0, static_cast<int>(static_cast<short>(width)));
}

void TVListFormView::setHeading(const VormString& text) {
  // The copy is what fitColumn measures, so the heading should be set before the column is fitted.
  heading_ = text;
  LVCOLUMNA column{};
  column.mask = LVCF_TEXT;
  column.pszText = const_cast<LPSTR>(heading_.c_str());
  list_.SetColumn(0, &column);
}

void TVListFormView::enableUpdates(bool enable) { FreezePane(*this, list_, enable, frozen_); }

void TVListFormView::post(UINT command) {
  // Posted, not sent: the list's notification handler returns before the frame acts on the
  // command.
  if (frame_ != nullptr && ::IsWindow(frame_->GetSafeHwnd())) frame_->PostMessage(WM_COMMAND, command, 0);
}

void TVListFormView::OnSize(UINT type, int cx, int cy) {
  CFormView::OnSize(type, cx, cy);
  ShowScrollBar(SB_BOTH, FALSE);
  // A size message can arrive before initView has attached the list control.
  if (list_.GetSafeHwnd() != nullptr) list_.MoveWindow(0, kMargin, cx, cy - 2 * kMargin);
}

BOOL TVListFormView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (CFormView::OnNotify(wParam, lParam, result)) return TRUE;
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header == nullptr || header->hwndFrom != list_.GetSafeHwnd()) return FALSE;
  switch (header->code) {
    case LVN_ITEMCHANGED: {
      auto* change = reinterpret_cast<NMLISTVIEW*>(lParam);
      // A row that loses focus or selection is reported too. Only one whose new state has either
      // flag counts, and a negative index names no single row.
      if ((change->uNewState & (LVIS_FOCUSED | LVIS_SELECTED)) != 0 && change->iItem >= 0) {
        selectedEntry_ = reinterpret_cast<const SchemaListEntry*>(list_.GetItemData(change->iItem));
        post(kCmdListEntryChosen);
      }
      return TRUE;
    }
    case NM_DBLCLK:
      // With rows present but none selected, the double click hit empty space.
      if (list_.GetItemCount() > 0 && list_.GetSelectedCount() == 0) post(kCmdListEmptyDoubleClick);
      return TRUE;
    case LVN_KEYDOWN:
      if (result != nullptr) *result = 1;
      return TRUE;
    default:
      return FALSE;
  }
}

TVEditFormView::TVEditFormView() : CFormView(kEditFormTemplate) { RegisterPaneForms(); }

void TVEditFormView::OnSize(UINT type, int cx, int cy) {
  CFormView::OnSize(type, cx, cy);
  ShowScrollBar(SB_BOTH, FALSE);
  CWnd* edit = GetDlgItem(kEditControlId);
  // The limit of 10 is twice the margin, so width and height stay positive: at 11 the edit control
  // is 1 wide.
  if (edit != nullptr && cx > 10 && cy > 10) edit->MoveWindow(kMargin, kMargin, cx - 2 * kMargin, cy - 2 * kMargin);
}

}  // namespace vorm::builder
